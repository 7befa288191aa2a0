/*
 * Builds a component that paints three centred lines from a play-along summary above one button.
 * The texts and the verdict are taken from the summary when the page is made, so painting never
 * goes back to it. The button hands the page itself to the caller's `leave` action.
 */
#include "support/results_stand_in_page.h"

#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/kelvanto_button.h"

namespace kelvanto::testing_support {
namespace {

class StandInResultsPage : public juce::Component {
public:
    StandInResultsPage(const NoteHighwaySummary& summary, ResultsPageActions actions)
        : description_(summary.songDescription()),
          grade_(scorePercentageText(summary.grade)),
          passed_(summary.passed()),
          actions_(std::move(actions)),
          continue_({"Continue", KelvantoButtonStyle::primary, KelvantoButtonSize::regular, false, [this] {
                         // With no `leave` action set, a press does nothing.
                         if (actions_.leave)
                             actions_.leave(*this);
                     }})
    {
        addAndMakeVisible(continue_);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(Theme::pageBackground);
        const auto& theme = text_themes::textTheme;
        // The text starts 16 px down: at height 600 the trimmed area's centre is y 316, and a 600
        // px tall box around it begins at 16.
        auto area =
            getLocalBounds().toFloat().withTrimmedTop(32.0f).withSizeKeepingCentre(360.0f, static_cast<float>(getHeight()));
        drawStyledLine(g, grade_, theme.headline2, area.removeFromTop(48.0f), juce::Justification::centred);
        drawStyledLine(g, description_, theme.bodyText2.withWeightStep(1), area.removeFromTop(24.0f),
                       juce::Justification::centred);
        drawStyledLine(g, passed_ ? "Passed!" : "Try Again!", theme.headline2, area.removeFromTop(48.0f),
                       juce::Justification::centred);
    }

    // Keeps 32 px free below the button: at height 600 it spans y 512 to 568.
    void resized() override { continue_.setBounds(getLocalBounds().withSizeKeepingCentre(300, 56).withY(getHeight() - 56 - 32)); }

private:
    juce::String description_;
    juce::String grade_;
    bool passed_;
    ResultsPageActions actions_;
    KelvantoButton continue_;
};

}  // namespace

std::unique_ptr<juce::Component> makeStandInResultsPage(const NoteHighwaySummary& summary, ResultsPageActions actions)
{
    return std::make_unique<StandInResultsPage>(summary, std::move(actions));
}

}  // namespace kelvanto::testing_support
