#pragma once
// The app's pictures, all embedded: SVG sources under assets/images/ and pictures drawn by code,
// looked up by the asset keys the screens write. Every key resolves from this table only; a key
// never reaches the file system.

#include "utils/images/embedded_files.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <variant>
#include <vector>

namespace kelvanto {

class AssetBundle {
public:
    // The app-wide bundle with every embedded SVG and the built-in art. Message thread only.
    static AssetBundle& shared();

    // A bundle of the given SVG sources ("<folder>/<name>.svg", as in embedded_files.h), without
    // the built-in art; the app's sources when none are given.
    AssetBundle();
    explicit AssetBundle(std::span<const embedded::EmbeddedFile> svgSources);
    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // Logical keys as the screens write them, e.g. "assets/images/tabs/free-play-tab.png",
    // "assets/images/tabs/3.0x/free-play-tab.png", "assets/SampleLibraries/Standard/Kick/image.png".
    // scale = pixels per logical point (1, 2, 3 ...). A key with a scale folder falls back to the
    // next lower scale folder, down to the key without one. Unknown or refused keys give a neutral
    // placeholder (logged once per key).
    juce::Image getImage(const juce::String& key, float scale);
    // True only for keys that resolve without placeholder.
    bool contains(const juce::String& key) const;
    // Size in points (the placeholder's for keys that do not resolve).
    juce::Rectangle<float> logicalBounds(const juce::String& key) const;

    using Painter = std::function<void(juce::Graphics&, juce::Rectangle<float> area)>;
    // A picture drawn by code: rasterised once per scale and cached. Registering a key again
    // replaces it.
    void registerPainted(const juce::String& key, juce::Rectangle<float> logicalSize, Painter painter);

    // An animation drawn by code ("...webp" keys): frameCount frames of logicalSize.
    using FramePainter = std::function<void(juce::Graphics&, juce::Rectangle<float> area, int frame)>;
    void registerAnimation(const juce::String& key, juce::Rectangle<float> logicalSize, int frameCount, FramePainter painter);
    // 0 when not an animation.
    int frameCount(const juce::String& key) const;
    // One frame of an animation; the placeholder for other keys or frames out of range.
    juce::Image getFrame(const juce::String& key, int frame, float scale);

    // Pictures drawn by code for keys whose names come from the web service (kit parts, presets):
    // a key under `prefix` that has no entry of its own, in any scale folder, is given one by
    // `factory` the first time it is looked up, from the key without its scale folder. A factory
    // that answers nothing leaves the key unknown.
    struct PaintedPicture {
        juce::Rectangle<float> size;
        Painter painter;
    };
    using PictureFactory = std::function<std::optional<PaintedPicture>(const juce::String& key)>;
    void registerPaintedFamily(const juce::String& prefix, PictureFactory factory);

    // The bytes of the pictures it holds made (frames not drawn yet take none).
    size_t heldPixelBytes() const;

    // Every key registered, without scale-folder variants (for tests and the asset scene).
    juce::StringArray keys() const;

    // The size of the placeholder, in points.
    static constexpr float placeholderSize = 24.0f;

private:
    struct SvgSource {
        const embedded::EmbeddedFile* file;
        mutable std::shared_ptr<juce::Drawable> drawable;  // parsed on first use
        mutable juce::Rectangle<float> size;
        mutable bool parseAttempted;
    };
    struct Painted {
        juce::Rectangle<float> size;
        Painter painter;
    };
    struct Animation {
        juce::Rectangle<float> size;
        int frameCount = 0;
        FramePainter painter;
    };
    using Entry = std::variant<SvgSource, Painted, Animation>;

    // The entry a key resolves to, with the key it was found under; null when none.
    const Entry* resolve(const juce::String& key, juce::String* foundKey = nullptr) const;
    juce::Rectangle<float> sizeOf(const Entry& entry) const;
    bool parseSvg(const SvgSource& source) const;
    juce::Image rasterise(const Entry& entry, int frame, float scale) const;
    // A frame whose pixels are painted when it is first drawn.
    static juce::Image paintedLater(const Animation& animation, int frame, float scale);
    static void paint(const Entry& entry, juce::Image& image, int frame, float scale);
    juce::Image placeholder(const juce::String& key, float scale);
    void forgetCachedImages(const juce::String& key);

    // A family's picture for a key, made and kept on first use; null when the families have none.
    const Entry* resolveFromFamilies(const juce::String& key) const;

    std::map<juce::String, Entry> entries_;
    std::vector<std::pair<juce::String, PictureFactory>> families_;
    mutable std::map<juce::String, Entry> familyEntries_;
    std::map<std::tuple<juce::String, int, int>, juce::Image> cache_;  // (key, frame, scale x 100)
    std::map<int, juce::Image> placeholders_;
    std::set<juce::String> loggedKeys_;
};

}  // namespace kelvanto
