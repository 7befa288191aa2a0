// The plain pages and bars that stand in for the results page, the tempo and volume sheets, the
// grade bar and the song scrubber until the app sets the real ones.
#include "screens/playalong/play_along_bars.h"
#include "screens/playalong/play_along_sheet_route.h"
#include "screens/playalong/play_along_sheets.h"
#include "screens/playalong/results_page_factory.h"

#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "state/playback_model.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/kelvanto_button.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page_scaffold.h"

namespace kelvanto {
namespace {

// Shows three painted lines and a Continue button. The constructor copies the texts and the
// verdict out of the summary, so the page does not refer to it afterwards.
class StandInResultsPage : public juce::Component {
public:
    StandInResultsPage(const NoteHighwaySummary& summary, ResultsPageActions actions)
        : description_(summary.songDescription()), grade_(scorePercentageText(summary.grade)), passed_(summary.passed()),
          actions_(std::move(actions)),
          continue_({"Continue", KelvantoButtonStyle::primary, KelvantoButtonSize::regular, false, [this] {
                         // Calling an empty std::function throws, so an unset action leaves the
                         // button without effect. The page passes itself so the action can find
                         // its route.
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
        // Restoring the full height around the trimmed area's centre puts the top at 16: at height
        // 800 the centre is 416, and 416 - 400 is 16.
        auto area = getLocalBounds().toFloat().withTrimmedTop(32.0f).withSizeKeepingCentre(360.0f, static_cast<float>(getHeight()));
        drawStyledLine(g, grade_, theme.headline2, area.removeFromTop(48.0f), juce::Justification::centred);
        drawStyledLine(g, description_, theme.bodyText2.withWeightStep(1), area.removeFromTop(24.0f), juce::Justification::centred);
        drawStyledLine(g, passed_ ? "Passed!" : "Try Again!", theme.headline2, area.removeFromTop(48.0f), juce::Justification::centred);
    }

    void resized() override { continue_.setBounds(getLocalBounds().withSizeKeepingCentre(300, 56).withY(getHeight() - 56 - 32)); }

private:
    juce::String description_;
    juce::String grade_;
    bool passed_;
    ResultsPageActions actions_;
    KelvantoButton continue_;
};

// A titled sheet with a "Close" item and nothing in it yet, rising in the left pane.
void openStandInSheet(Navigator& leftPane, const juce::String& title)
{
    // The close callback goes into the options before the scaffold exists, so it captures this
    // shared box, which is filled once the scaffold is built. After the scaffold is deleted the
    // SafePointer reads as null and the callback does nothing.
    auto page = std::make_shared<juce::Component::SafePointer<juce::Component>>();
    PageScaffold::Options options;
    options.automaticallyImplyLeading = false;
    // The sheet's frame paints the background with its rounded top.
    options.color = juce::Colours::transparentBlack;
    options.text = title;
    options.trailingStyle = TopBarStyle::close;
    // Closes the sheet's own route, never the pane's first page.
    options.trailingCallback = [page] {
        if (auto* shown = page->getComponent())
            Navigator::closeRouteHolding(*shown);
    };
    auto scaffold = std::make_unique<PageScaffold>(std::make_unique<juce::Component>(), "sheet", std::move(options));
    scaffold->setSize(leftPane.getWidth(), 16 + 48 + 24 + 96);
    *page = scaffold.get();
    static_cast<void>(showPlayAlongSheet(leftPane, std::move(scaffold)));
}

// Each notification from the model only requests a repaint; paint then reads the grade and level
// afresh, so the bar keeps no value that could go stale.
class StandInGradeBar : public juce::Component {
public:
    explicit StandInGradeBar(NoteHighwayModel& highway) : highway_(highway)
    {
        setInterceptsMouseClicks(false, false);
        listener_ = highway_.addListener([this] { repaint(); });
        setSize(616, 50);
    }

    void paint(juce::Graphics& g) override
    {
        const auto track = getLocalBounds().toFloat().withTrimmedLeft(16).withTrimmedRight(16).withTrimmedTop(16).withHeight(18.0f).reduced(0, 5);
        // A grade of 0.8 fills the bar: 0.4 gives 0.5, and 1.0 gives 1.25, which is clamped so the
        // fill stays inside the track.
        const double value = std::clamp(highway_.getGrade() / 0.8, 0.0, 1.0);
        g.setColour(juce::Colour(0xFFC9C9C9));
        g.fillRoundedRectangle(track, track.getHeight() / 2.0f);
        const bool challenging = highway_.difficulty().level() == ChapterLevel::challenging;
        // The full bar is tested first, so its colour wins at every level. A grade of 0.7 gives
        // 0.875, which is green except at the challenging level, where the bar stays red until it
        // is full.
        const juce::Colour fill = value >= 1.0 ? juce::Colour(0xFFC8A900)
                                 : value >= 0.75 && !challenging ? juce::Colour(0xFF00A21F)
                                                                 : juce::Colour(0xFFE8002D);
        g.setColour(fill);
        g.fillRoundedRectangle(track.withWidth(track.getWidth() * static_cast<float>(value)), track.getHeight() / 2.0f);
    }

private:
    NoteHighwayModel& highway_;
    runtime::Subscription listener_;
};

// Listens to the duration model alone; the song title is read from the highway model whenever a
// paint happens. Mouse clicks pass through, so it can't be dragged.
class StandInScrubber : public juce::Component {
public:
    StandInScrubber(NoteHighwayModel& highway, DurationModel& duration) : highway_(highway), duration_(duration)
    {
        setInterceptsMouseClicks(false, false);
        listener_ = duration_.addListener([this] { repaint(); });
        setSize(375, 16 + 8 + 24);
    }

    void paint(juce::Graphics& g) override
    {
        auto area = getLocalBounds().toFloat();
        const auto track = area.removeFromTop(16.0f).reduced(24.0f, 4.0f);
        g.setColour(juce::Colour(0xFFD9D9D9));
        g.fillRoundedRectangle(track, track.getHeight() / 2.0f);
        const double total = duration_.totalTime();
        // A total of zero or less gives an empty bar instead of a division by zero. At 30 of 120
        // the fraction is 0.25, which fills 81.75 of a 327 unit track.
        const double fraction = total > 0.0 ? std::clamp(duration_.currentTime() / total, 0.0, 1.0) : 0.0;
        g.setColour(Theme::accentRed);
        g.fillRoundedRectangle(track.withWidth(track.getWidth() * static_cast<float>(fraction)), track.getHeight() / 2.0f);
        area.removeFromTop(8.0f);
        const auto row = area.reduced(24.0f, 0.0f);
        const auto style = text_themes::textTheme.bodyText2.withWeightStep(1);
        drawStyledLine(g, duration_.currentTimeFormatted(), style, row, juce::Justification::centredLeft);
        // The extra 60 units on each side leave room for the two times; at width 375 the title has
        // 207 units.
        drawStyledLine(g, highway_.chapter().songTitle, style, row.reduced(60.0f, 0.0f), juce::Justification::centred);
        drawStyledLine(g, duration_.timeRemainingFormatted(), style, row, juce::Justification::centredRight);
    }

private:
    NoteHighwayModel& highway_;
    DurationModel& duration_;
    runtime::Subscription listener_;
};

}  // namespace

std::unique_ptr<juce::Component> makeStandInResultsPage(const NoteHighwaySummary& summary, ResultsPageActions actions)
{
    return std::make_unique<StandInResultsPage>(summary, std::move(actions));
}

ResultsPageFactory& resultsPageFactory()
{
    // Built on the first call and shared from then on. Assigning through the returned reference
    // changes the factory for later pages and leaves pages already built alone.
    static ResultsPageFactory factory = makeStandInResultsPage;
    return factory;
}

PlayAlongSheets standInPlayAlongSheets()
{
    // Only the pane is used; the models are there to fit the signatures. The lambdas are matched
    // to the sheets by position, so their order matters.
    return {[](Navigator& leftPane, NoteHighwayModel&, PlaybackModel&) { openStandInSheet(leftPane, "Tempo"); },
            [](Navigator& leftPane, PlaybackModel&) { openStandInSheet(leftPane, "Volume"); }};
}

PlayAlongSheets& playAlongSheets()
{
    static PlayAlongSheets sheets = standInPlayAlongSheets();
    return sheets;
}

PlayAlongBars standInPlayAlongBars()
{
    // Both bars keep references to the models passed in, so the models must outlive them.
    return {[](NoteHighwayModel& highway) -> std::unique_ptr<juce::Component> { return std::make_unique<StandInGradeBar>(highway); },
            [](NoteHighwayModel& highway, PlaybackModel&, DurationModel& duration) -> std::unique_ptr<juce::Component> {
                return std::make_unique<StandInScrubber>(highway, duration);
            }};
}

PlayAlongBars& playAlongBars()
{
    static PlayAlongBars bars = standInPlayAlongBars();
    return bars;
}

}  // namespace kelvanto
