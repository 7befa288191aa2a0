// The painters and effects of the UI kit: popover bubbles at index 0 and 1, the check-mark circle
// at 0, 0.5 and 1, inner shadows on a button and a switch track, and bullet rows.
#include "scene_registry.h"
#include "scene_views.h"

#include "utils/painters/checkmark_circle_painter.h"
#include "utils/painters/popover_painter.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/bullet_widget.h"
#include "widgets/inner_shadow.h"

namespace kelvanto::scenes {
namespace {

// Everything is placed at fixed coordinates in the constructor, with no resized(), so the layout
// fits the registered 720 x 420 and does not follow other sizes. The bounds are static so that the
// functions at the end can report them without an instance.
class PaintersScene : public juce::Component {
public:
    PaintersScene()
    {
        // The bubble's arrow rises above its area and its shadow spreads around it: the view has room.
        for (int index : {0, 1}) {
            // A reference to the member, not to a local: the painter lambda keeps it after the
            // loop, and popovers_ is declared before views_, so it outlives them.
            const auto& popover = popovers_[static_cast<size_t>(index)];
            // The view grows by the margin and the painter shrinks its area by the same amount, so
            // the bubble still lands on popoverBounds. For index 0 the view is {6, 16, 348, 138}
            // and the bubble sits at (14, 14) inside it, 320 x 110.
            addPainter(popoverBounds(index).expanded(popoverMargin), [&popover](juce::Graphics& g, juce::Rectangle<float> area) {
                popover.paint(g, area.reduced(static_cast<float>(popoverMargin)));
            });
        }
        for (int i = 0; i < 3; ++i) {
            const auto progress = checkmarkProgress[i];
            addPainter(checkmarkBounds(i), [progress](juce::Graphics& g, juce::Rectangle<float> area) {
                CheckmarkCirclePainter([progress] { return progress; }).paint(g, area);
            });
        }

        buttonFace_.setPainter([](juce::Graphics& g, juce::Rectangle<float> area) {
            g.setColour(Theme::white);
            // A radius of half the height gives the button fully round ends.
            g.fillRoundedRectangle(area, area.getHeight() / 2.0f);
            drawStyledLine(g, "Selected", text_themes::textTheme.button, area, juce::Justification::centred);
        });
        buttonShadow_.setChild(&buttonFace_);
        // Only the wrapper gets bounds here; sizing the face is left to InnerShadow.
        buttonShadow_.setBounds(buttonShadowBounds);
        addAndMakeVisible(buttonShadow_);

        trackFace_.setPainter([](juce::Graphics& g, juce::Rectangle<float> area) {
            g.setColour(Theme::switchTrack);
            g.fillRoundedRectangle(area, 8.0f);
        });
        trackShadow_.setChild(&trackFace_);
        trackShadow_.setBounds(trackShadowBounds);
        addAndMakeVisible(trackShadow_);

        const juce::StringArray rules{"At least 8 characters",
                                      "Upper and lower case letters, and at least one number or symbol, so that "
                                      "the password is hard to guess even for someone who knows you"};
        int y = 300;
        for (const auto& rule : rules) {
            auto bullet = std::make_unique<BulletWidget>(rule);
            bullet->setBounds(24, y, 420, bullet->heightForWidth(420));
            // Rows stack by their own height: a first row h high puts the second at 310 + h. The
            // height is asked for at 420, the width the row is given, so wrapped text fits.
            y = bullet->getBottom() + 10;
            addAndMakeVisible(*bullet);
            // Moving the pointer leaves the component where it is, so the child added above stays
            // valid, also when the vector grows.
            bullets_.push_back(std::move(bullet));
        }
    }

    static constexpr int popoverMargin = 14;
    // The bubble's own area in scene coordinates, without the margin. Index 1 gives {380, 30, 320,
    // 110}, which ends at 700 of the 720 width.
    static juce::Rectangle<int> popoverBounds(int index) { return {20 + 360 * index, 30, 320, 110}; }
    static juce::Rectangle<int> checkmarkBounds(int i) { return {24 + 90 * i, 180, 64, 64}; }
    static constexpr double checkmarkProgress[3] = {0.0, 0.5, 1.0};
    static inline const juce::Rectangle<int> buttonShadowBounds{320, 190, 160, 44};
    static inline const juce::Rectangle<int> trackShadowBounds{520, 190, 180, 44};

private:
    void addPainter(juce::Rectangle<int> bounds, PainterView::Painter painter)
    {
        auto view = std::make_unique<PainterView>(std::move(painter));
        view->setBounds(bounds);
        addAndMakeVisible(*view);
        views_.push_back(std::move(view));
    }

    std::array<PopoverPainter, 2> popovers_{PopoverPainter(0), PopoverPainter(1)};
    std::vector<std::unique_ptr<PainterView>> views_;
    PainterView buttonFace_;
    // The cast selects the withAlpha overload that takes 0 to 255, so 40 is about 16% opaque; a
    // float would be read as a 0 to 1 fraction. The face is declared first and so outlives the
    // wrapper that points to it.
    InnerShadow buttonShadow_{6.0f, juce::Colours::black.withAlpha(static_cast<juce::uint8>(40)), {0.0f, 3.0f}};
    PainterView trackFace_;
    // The colour is ARGB: black with alpha 0x10, about 6%.
    InnerShadow trackShadow_{6.0f, juce::Colour(0x10000000), {3.0f, 3.0f}};
    std::vector<std::unique_ptr<BulletWidget>> bullets_;
};

const SceneRegistrar painters({"painters", 720, 420, [] { return std::make_unique<PaintersScene>(); }});

}  // namespace

// PaintersScene has internal linkage, so these functions are how other source files get its
// coordinates.
juce::Rectangle<int> paintersScenePopoverBounds(int index)
{
    return PaintersScene::popoverBounds(index);
}
juce::Rectangle<int> paintersSceneCheckmarkBounds(int i)
{
    return PaintersScene::checkmarkBounds(i);
}
juce::Rectangle<int> paintersSceneButtonShadowBounds()
{
    return PaintersScene::buttonShadowBounds;
}

}  // namespace kelvanto::scenes
