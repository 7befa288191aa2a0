// Buttons: the seven styles (rows) in the three sizes, then disabled, loading and pressed.
#include "support/mouse_events.h"
#include "scene_registry.h"
#include "scene_views.h"

#include "widgets/kelvanto_button.h"

namespace kelvanto::scenes {
namespace {

// Fills a grid with real buttons, one row for each entry of this array and one column for each
// variant. Columns 0 to 2 change the size, 3 is disabled, 4 is loading and 5 is pressed. Cell
// positions come from buttonsSceneCell, which sits outside the unnamed namespace so that other
// code can find the same cells.
constexpr KelvantoButtonStyle styles[] = {KelvantoButtonStyle::primary,     KelvantoButtonStyle::primarySummary,
                                          KelvantoButtonStyle::secondary,   KelvantoButtonStyle::cancel,
                                          KelvantoButtonStyle::cancelLight, KelvantoButtonStyle::selected,
                                          KelvantoButtonStyle::notSelected};

class ButtonsScene : public juce::Component {
public:
    ButtonsScene()
    {
        for (int row = 0; row < static_cast<int>(std::size(styles)); ++row)
            for (int column = 0; column < buttonsSceneColumnCount; ++column) {
                KelvantoButton::Options options{"Continue", styles[row], KelvantoButtonSize::regular, false, [] {}, true};
                if (column == 1)
                    options.size = KelvantoButtonSize::small;
                if (column == 2)
                    options.size = KelvantoButtonSize::verySmall;
                options.enabled = column != 3;
                options.loading = column == 4;
                auto button = std::make_unique<KelvantoButton>(std::move(options));
                button->setBounds(
                    buttonsSceneCell(row, column)
                        .withSizeKeepingCentre(button->preferredSize().getWidth(), button->preferredSize().getHeight()));
                addAndMakeVisible(*button);
                // The press needs the bounds set above, since it aims at the button's centre. No
                // mouse-up follows, so the button stays pressed.
                if (column == 5)
                    button->mouseDown(testing::mouseEventAt(*button, button->getLocalBounds().getCentre().toFloat()));
                buttons_.push_back(std::move(button));
            }
    }

private:
    // Adding a child does not pass ownership to the parent, so the buttons are kept alive here.
    std::vector<std::unique_ptr<KelvantoButton>> buttons_;
};

const SceneRegistrar buttons({"buttons", 1140, 560, [] { return std::make_unique<ButtonsScene>(); }});

}  // namespace

juce::Rectangle<int> buttonsSceneCell(int row, int column)
{
    // The steps are the cell size plus gaps of 8 and 6. Row 6, column 5 ends at (1130, 550),
    // leaving a margin of 10 in the 1140 x 560 scene.
    return {10 + 188 * column, 10 + 78 * row, 180, 72};
}

}  // namespace kelvanto::scenes
