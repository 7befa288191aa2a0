// Pull-to-refresh over a list: pulled past the arming point (left) and refreshing (right).
#include "scene_registry.h"
#include "scene_views.h"

#include "runtime/ManualScheduler.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/kelvanto_refresh_indicator.h"

namespace kelvanto::scenes {
namespace {

using namespace std::chrono_literals;

// Shows two refresh indicators side by side, each over its own list of drawn rows, frozen in
// different states. No mouse input is involved: the scene calls the indicators' controllers with
// the steps of a pull, leaves the left one in mid-pull, and ends the right one's scroll before
// stepping the manual clock. The registrar builds the scene on request, and refreshSceneBounds
// gives both the layout here and its callers the same rectangles.
class ListOfRows : public juce::Component {
public:
    ListOfRows() { setSize(331, 1200); }
    void paint(juce::Graphics& g) override
    {
        for (int row = 0; row * 64 < getHeight(); ++row) {
            const juce::Rectangle<float> area(0.0f, static_cast<float>(row * 64) + 4.0f, static_cast<float>(getWidth()), 56.0f);
            g.setColour(Theme::cardBackground);
            g.fillRoundedRectangle(area, 10.0f);
            drawStyledLine(g, "Practice session " + juce::String(row + 1), text_themes::textTheme.bodyText1,
                           area.reduced(16.0f, 0.0f), juce::Justification::centredLeft);
        }
    }
};

class RefreshScene : public juce::Component {
public:
    RefreshScene()
    {
        for (auto* indicator : {&armed_, &refreshing_})
            addAndMakeVisible(*indicator);
        armed_.setBounds(refreshSceneBounds(0));
        refreshing_.setBounds(refreshSceneBounds(1));

        // Read after setBounds, since the height is 0 before it. With 388 visible, the pull below
        // is 388 / 5 = 77.6, negative because it goes past the list's start.
        const auto visible = static_cast<double>(armed_.getHeight());
        armed_.controller().scrollStarted(true, 0.0, ScrollAxis::down);
        armed_.controller().overscrolled(-visible / 5.0, visible, ScrollAxis::down);

        refreshing_.controller().scrollStarted(true, 0.0, ScrollAxis::down);
        refreshing_.controller().overscrolled(-visible / 5.0, visible, ScrollAxis::down);
        refreshing_.controller().scrollEnded(ScrollAxis::down);
        // Thirty steps of 16 ms make 480 ms, with a frame run after each advance so that
        // animations move in small steps.
        for (int i = 0; i < 30; ++i) {
            clock_.advance(16ms);
            clock_.frame();
        }
    }

private:
    // The indicators are initialised from the clock and the lists, so these must stay declared
    // above them. neverDone_ is not completed anywhere in the scene, which keeps the right refresh
    // pending while the picture is drawn.
    runtime::ManualScheduler clock_;
    runtime::Completer<void> neverDone_;
    ListOfRows armedList_, refreshingList_;
    KelvantoRefreshIndicator armed_{armedList_, [] { return runtime::Task<void>(); }, clock_};
    KelvantoRefreshIndicator refreshing_{refreshingList_, [this] { return neverDone_.task(); }, clock_};
};

const SceneRegistrar refresh({"refresh", 750, 420, [] { return std::make_unique<RefreshScene>(); }});

}  // namespace

juce::Rectangle<int> refreshSceneBounds(int index)
{
    // Index 0 spans x 16 to 359 and index 1 spans 391 to 734, which leaves 16 at both sides of the
    // 750 wide scene.
    return {16 + 375 * index, 16, 343, 388};
}

}  // namespace kelvanto::scenes
