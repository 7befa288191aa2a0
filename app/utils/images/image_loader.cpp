/*
 * Picks the packaged picture that suits a display's pixel ratio. The ratio selects a scale folder,
 * which goes into the asset key and also gives the scale the bundle is asked for. The component
 * overloads only find the ratio and the shared bundle, then hand over to the others.
 */
#include "utils/images/image_loader.h"

#include "runtime/Error.h"
#include "utils/images/asset_bundle.h"
#include "utils/platform/media_query_extension.h"

namespace kelvanto {
namespace {

// One slot for the whole process, holding an invalid image at first. drumHeadMask returns a
// reference to it, so a later load changes what holders of that reference see.
juce::Image& drumHeadMaskSlot()
{
    static juce::Image mask;
    return mask;
}

}  // namespace

runtime::Task<juce::Image> ImageLoader::loadImage(const juce::Component* context, const juce::String& folder,
                                                  const juce::String& name)
{
    return loadImage(MediaQueryExtension::devicePixelRatio(context), folder, name, AssetBundle::shared());
}

runtime::Task<juce::Image> ImageLoader::loadImage(double devicePixelRatio, const juce::String& folder, const juce::String& name,
                                                  AssetBundle& bundle)
{
    const auto scaleFolder = MediaQueryExtension::scaleFolder(devicePixelRatio);
    // No separator is added between scaleFolder and name, so scaleFolder has to bring its own.
    const auto key = "assets/images/" + folder + "/" + scaleFolder + name;
    if (!bundle.contains(key))
        throw runtime::Error(runtime::ErrorKind::file, ("The picture \"" + key + "\" is not in the app's assets").toStdString());
    co_return bundle.getImage(key, MediaQueryExtension::scaleOfFolder(scaleFolder));
}

runtime::Task<void> ImageLoader::loadDrumHeadImage(const juce::Component* context)
{
    return loadDrumHeadImage(MediaQueryExtension::devicePixelRatio(context), AssetBundle::shared());
}

runtime::Task<void> ImageLoader::loadDrumHeadImage(double devicePixelRatio, AssetBundle& bundle)
{
    // A failed load throws out of co_await before the assignment, so the previous mask stays.
    drumHeadMaskSlot() = co_await loadImage(devicePixelRatio, drumHeadFolder, drumHeadName, bundle);
}

const juce::Image& ImageLoader::drumHeadMask()
{
    return drumHeadMaskSlot();
}

}  // namespace kelvanto
