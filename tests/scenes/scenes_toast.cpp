// A toast with a three-line message over the top of a pane, fully slid in.
#include "scene_registry.h"

#include "runtime/ManualScheduler.h"
#include "runtime/Task.h"
#include "support/overlay_scaffold.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/kelvanto_toast.h"

namespace kelvanto::scenes {
namespace {

using namespace std::chrono_literals;

class ToastScene : public juce::Component {
public:
    ToastScene()
    {
        addAndMakeVisible(pane_);
        pane_.setBounds(0, 0, 375, 300);
        // The pane is visible and has its bounds before the toast is shown on its page, and the
        // toast runs on the scene's own clock.
        KelvantoToast::showToast(&pane_.page,
                                 "You are offline. Internet connection is required to edit your profile, change your "
                                 "picture or sign out.",
                                 clock_);
        // 25 steps of 16 ms are 400 ms of the manual clock. Each step moves the time and then runs
        // a frame, so the slide goes forward as it would on a screen instead of in one jump.
        for (int i = 0; i < 25; ++i) {
            clock_.advance(16ms);
            clock_.frame();
        }
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(Theme::pageBackground);
        drawStyledLine(g, "The page below the toast", text_themes::textTheme.headline5, {16.0f, 220.0f, 343.0f, 30.0f},
                       juce::Justification::centredLeft);
    }

private:
    // Must stay above `pane_`, which is constructed with it.
    runtime::ManualScheduler clock_;
    testing::OverlayScaffold pane_{clock_};
};

const SceneRegistrar toast({"toast", 375, 300, [] { return std::make_unique<ToastScene>(); }});

}  // namespace
}  // namespace kelvanto::scenes
