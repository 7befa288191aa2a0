#pragma once
// Named scenes: a screen or widget with fake holders at a given size and state, rendered offscreen
// to a picture. Each area adds its scenes with a file-scope SceneRegistrar in its own scene file.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace kelvanto::scenes {

struct Scene {
    juce::String name;
    int width = 0, height = 0;  // logical size of the picture
    std::function<std::unique_ptr<juce::Component>()> create;  // the component, with fake holders
};

struct SceneRegistrar {
    explicit SceneRegistrar(Scene scene);
};

// Every registered scene, sorted by name.
const std::vector<Scene>& allScenes();
const Scene* findScene(const juce::String& name);

// Renders the scene offscreen at `scale` pixels per point, with the app's look-and-feel and
// embedded fonts, over the page background.
juce::Image renderScene(const Scene& scene, float scale);

// A display name that no X server answers: programs that only render offscreen use it when DISPLAY
// is unset, instead of JUCE's fallback ":0".
inline constexpr const char* offscreenDisplay = ":offscreen";

// Writes a picture as PNG; false when the file cannot be written.
bool writePng(const juce::Image& image, const juce::File& file);

}  // namespace kelvanto::scenes
