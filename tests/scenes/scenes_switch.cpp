// Segmented switches at the kit settings' width: two options (second selected) and three options
// (first selected).
#include "scene_registry.h"
#include "scene_views.h"

#include "widgets/kelvanto_switch.h"

namespace kelvanto::scenes {
namespace {

class SwitchScene : public juce::Component {
public:
    SwitchScene()
    {
        for (auto* control : {&handedness_, &level_})
            addAndMakeVisible(*control);
        handedness_.setBounds(switchSceneBounds(0));
        level_.setBounds(switchSceneBounds(1));
    }

private:
    KelvantoSwitch handedness_{{"Left-handed", "Right-handed"}, 1, [](int) {}};
    KelvantoSwitch level_{{"Basic", "Moderate", "Challenging"}, 0, [](int) {}};
};

const SceneRegistrar switches({"switch", 375, 140, [] { return std::make_unique<SwitchScene>(); }});

}  // namespace

juce::Rectangle<int> switchSceneBounds(int index)
{
    return {32, 24 + 64 * index, 311, 40};
}

}  // namespace kelvanto::scenes
