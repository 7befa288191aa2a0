#include "utils/images/animated_image_model.h"

#include "runtime/Error.h"
#include "utils/images/asset_bundle.h"
#include "utils/images/asset_key.h"
#include "utils/platform/platform_utils.h"

namespace kelvanto {

AnimatedImageModel::AnimatedImageModel()
    : AnimatedImageModel(AssetBundle::shared())
{
}

AnimatedImageModel::AnimatedImageModel(AssetBundle& bundle)
    : bundle_(bundle)
{
}

std::vector<AnimatedImageModel::FrameList>& AnimatedImageModel::list(ListKind kind)
{
    switch (kind) {
    case ListKind::highwayTensionRods:
        return highwayTensionRods_;
    case ListKind::courseTensionRods:
        return courseTensionRods_;
    case ListKind::drumKeys:
        break;
    }
    return drumKeys_;
}

runtime::Task<void> AnimatedImageModel::loadAnimatedModels(juce::String folder)
{
    if (PlatformUtils::isDesktop())
        folder = "2.0x/";
    std::vector<juce::String> highway, course, keys;
    for (int k = 1; k <= highwayTensionRodCount; ++k)
        highway.push_back("assets/images/highway/" + folder + "tension-rod-" + juce::String(k) + ".webp");
    for (int k = 1; k <= courseTensionRodCount; ++k)
        course.push_back("assets/images/courses/" + folder + "tension-rod-" + juce::String(k) + ".webp");
    for (const auto* name : drumKeyNames)
        keys.push_back("assets/images/courses/" + folder + "drum-key-" + name + ".webp");

    co_await loadMissing(ListKind::highwayTensionRods, std::move(highway));
    co_await loadMissing(ListKind::courseTensionRods, std::move(course));
    co_await loadMissing(ListKind::drumKeys, std::move(keys));
}

runtime::Task<void> AnimatedImageModel::loadMissing(ListKind kind, std::vector<juce::String> paths)
{
    for (size_t index = 0; index < paths.size(); ++index) {
        // Entry index+1 is loaded only when the list holds exactly the entries before it and no
        // other run is loading it; otherwise another run has it (or will append it after its own).
        if (list(kind).size() != index || loading_.count({kind, index}) != 0)
            continue;
        loading_.insert({kind, index});
        try {
            auto frames = co_await loadCodec(paths[index]);
            loading_.erase({kind, index});
            list(kind).push_back(std::move(frames));
        } catch (...) {
            loading_.erase({kind, index});
            throw;
        }
    }
}

runtime::Task<AnimatedImageModel::FrameList> AnimatedImageModel::loadCodec(juce::String assetPath)
{
    if (!bundle_.contains(assetPath))
        throw runtime::Error(runtime::ErrorKind::file,
                             ("The animation \"" + assetPath + "\" is not in the app's assets").toStdString());
    // Frames are made at the pixels per point of the path's scale folder.
    const auto scale = static_cast<float>(parseAssetKey(assetPath)->scaleFolder);
    const auto count = std::max(1, bundle_.frameCount(assetPath));
    FrameList frames;
    frames.reserve(static_cast<size_t>(count));
    for (int frame = 0; frame < count; ++frame) {
        // One frame at a time, so that the message thread keeps drawing while the frames are made.
        co_await runtime::delay(runtime::Milliseconds(0));
        frames.push_back(bundle_.getFrame(assetPath, frame, scale));
    }
    co_return frames;
}

}  // namespace kelvanto
