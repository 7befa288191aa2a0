/*
 * Keeps scenes in one name-sorted list filled by registrars, and draws a scene by snapshotting a
 * freshly created component over the page background.
 */
#include "scene_registry.h"

#include "utils/styles/kelvanto_look_and_feel.h"
#include "utils/styles/theme.h"

#include <algorithm>

namespace kelvanto::scenes {
namespace {

std::vector<Scene>& registry()
{
    // Built on first use, so file-scope registrars in other source files can add scenes whatever
    // the order of static initialisation.
    static std::vector<Scene> scenes;
    return scenes;
}

}  // namespace

SceneRegistrar::SceneRegistrar(Scene scene)
{
    auto& scenes = registry();
    // A duplicate name goes in before its equal, so findScene returns the one registered last.
    const auto position = std::lower_bound(scenes.begin(), scenes.end(), scene.name,
                                           [](const Scene& existing, const juce::String& name) { return existing.name < name; });
    scenes.insert(position, std::move(scene));
}

const std::vector<Scene>& allScenes()
{
    return registry();
}

const Scene* findScene(const juce::String& name)
{
    for (const auto& scene : registry())
        if (scene.name == name)
            return &scene;
    return nullptr;
}

juce::Image renderScene(const Scene& scene, float scale)
{
    // Declared before the component so that it is destroyed after it.
    ScopedAppLookAndFeel lookAndFeel;
    auto component = scene.create();
    component->setBounds(0, 0, scene.width, scene.height);
    const auto snapshot = component->createComponentSnapshot(component->getLocalBounds(), true, scale);

    // Sized from the snapshot, already in scaled pixels: 375 points at scale 2 give 750.
    juce::Image picture(juce::Image::ARGB, snapshot.getWidth(), snapshot.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g(picture);
    g.fillAll(Theme::pageBackground);
    g.drawImageAt(snapshot, 0, 0);
    return picture;
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    // FileOutputStream appends to an existing file, so the old picture must go first.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    if (!stream.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream(image, stream);
}

}  // namespace kelvanto::scenes
