#pragma once
// Asset keys as the screens write them: "<directory>/<scale folder>/<file>", where the scale folder
// ("2.0x", "3.0x") is optional. The bundle resolves a key with a scale folder by falling back to the
// next lower scale, down to the key without one.

#include <juce_core/juce_core.h>

#include <optional>

namespace kelvanto {

struct AssetKey {
    juce::String directory;  // "assets/images/tabs"
    int scaleFolder = 1;  // 1 without a scale folder, else 2 or 3
    juce::String fileName;  // "free-play-tab.png"

    // The key of this asset in the given scale folder (1: none).
    juce::String withScaleFolder(int scale) const;
    juce::String text() const { return withScaleFolder(scaleFolder); }
};

// Keys that may never reach any lookup: empty, containing "..", a backslash or a control
// character, or starting with "/". Such names can come from the database or the web service.
bool isRefusedAssetKey(const juce::String& key);

// The key split into its parts; none for a refused key.
std::optional<AssetKey> parseAssetKey(const juce::String& key);

// The keys to try for `key`, best first: the key itself, then the same file in each lower scale
// folder, then without a scale folder. Empty for a refused key.
juce::StringArray assetKeyCandidates(const juce::String& key);

}  // namespace kelvanto
