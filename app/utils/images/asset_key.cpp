/*
 * Splits asset keys into directory, scale folder and file name and builds from these parts the
 * list of keys a lookup tries, which stays empty for a refused key because the parser stops it
 * first.
 */
#include "utils/images/asset_key.h"

namespace kelvanto {
namespace {

// "2.0x" -> 2, "3.0x" -> 3; none for any other folder name.
std::optional<int> scaleOfFolder(const juce::String& folder)
{
    if (folder == "2.0x")
        return 2;
    if (folder == "3.0x")
        return 3;
    return std::nullopt;
}

}  // namespace

juce::String AssetKey::withScaleFolder(int scale) const
{
    auto key = directory.isEmpty() ? juce::String() : directory + "/";
    if (scale > 1)
        key << scale << ".0x/";
    return key + fileName;
}

bool isRefusedAssetKey(const juce::String& key)
{
    // The ".." test looks at the text alone, so a file name such as "a..b.png" is refused too.
    if (key.isEmpty() || key.startsWithChar('/') || key.contains("..") || key.containsChar('\\'))
        return true;
    for (auto c = key.getCharPointer(); !c.isEmpty(); ++c)
        if (*c < 0x20)
            return true;
    return false;
}

std::optional<AssetKey> parseAssetKey(const juce::String& key)
{
    if (isRefusedAssetKey(key))
        return std::nullopt;
    AssetKey parsed;
    const auto lastSlash = key.lastIndexOfChar('/');
    parsed.fileName = key.substring(lastSlash + 1);
    auto directory = lastSlash < 0 ? juce::String() : key.substring(0, lastSlash);
    const auto folderStart = directory.lastIndexOfChar('/') + 1;
    if (const auto scale = scaleOfFolder(directory.substring(folderStart))) {
        parsed.scaleFolder = *scale;
        // Drops the scale folder with the slash before it: "a/3.0x/b.png" leaves "a". For
        // "3.0x/b.png" folderStart is 0, and the lower bound of 0 gives an empty directory.
        directory = directory.substring(0, std::max(0, folderStart - 1));
    }
    parsed.directory = directory;
    return parsed;
}

juce::StringArray assetKeyCandidates(const juce::String& key)
{
    juce::StringArray candidates;
    const auto parsed = parseAssetKey(key);
    if (!parsed)
        return candidates;
    candidates.add(key);
    // For "a/3.0x/b.png" this adds "a/2.0x/b.png" and then "a/b.png"; without a scale folder the
    // loop does not run.
    for (int scale = parsed->scaleFolder - 1; scale >= 1; --scale)
        candidates.addIfNotAlreadyThere(parsed->withScaleFolder(scale));
    return candidates;
}

}  // namespace kelvanto
