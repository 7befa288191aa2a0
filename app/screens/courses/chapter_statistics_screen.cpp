/*
 * Shows one of two results of a chapter as up to two cards under a switch, inside a page scaffold.
 * A choice on the switch goes through `selectReport` to `rebuildCards`, which derives the figures
 * from the chosen report, replaces the cards whose figures differ from those last shown, and has
 * `layoutList` stack them. `Body` does the outer layout and forces new cards when the viewport's
 * width changes. The scaffold owns the body, while the screen owns the switch, viewport, list and
 * cards that the body works on.
 */
#include "screens/courses/chapter_statistics_screen.h"

#include "models/classes/chapter_statistics.h"
#include "utils/styles/theme.h"
#include "widgets/kelvanto_switch.h"
#include "widgets/navigation/sheet_closing.h"
#include "widgets/page_scaffold.h"

namespace kelvanto {

namespace {

constexpr int topGap = 8;
constexpr int switchGap = 16;
constexpr int listTop = 8;
constexpr int cardGap = 16;
constexpr int listBottom = 32;

}  // namespace

// The switch over the scrolling list of cards.
class ChapterStatisticsScreen::Body : public juce::Component {
public:
    explicit Body(ChapterStatisticsScreen& screen)
        : screen_(screen)
    {
    }
    void resized() override
    {
        // Reads the screen's switch and viewport, so both must exist before the scaffold can give
        // the body a size; the constructor creates them first.
        const int switchHeight = static_cast<int>(KelvantoSwitch::trackHeight);
        screen_.switch_->setBounds((getWidth() - switchWidth) / 2, topGap, switchWidth, switchHeight);
        screen_.viewport_->setBounds(getLocalBounds().withTrimmedTop(topGap + switchHeight + switchGap));
        // The cards are made for a width: a new width makes them again.
        if (screen_.cardsWidth_ != screen_.viewport_->getWidth()) {
            // Clearing the remembered figures makes `rebuildCards` see a difference even though
            // the report is the same. Without this the cards would keep the width they were made
            // for.
            screen_.shownTiming_.reset();
            screen_.shownDynamics_.reset();
            screen_.timingCard_.reset();
            screen_.rebuildCards();
        }
        screen_.layoutList();
    }

private:
    ChapterStatisticsScreen& screen_;
};

ChapterStatisticsScreen::ChapterStatisticsScreen(TrackingChapterResponse report, const ChapterServices& services)
    : report_(std::move(report)),
      services_(services)
{
    auto body = std::make_unique<Body>(*this);
    body_ = body.get();
    switch_ =
        std::make_unique<KelvantoSwitch>(juce::StringArray{"Best", "Latest"}, 0, [this](int index) { selectReport(index); });
    body->addAndMakeVisible(*switch_);
    viewport_ = std::make_unique<juce::Viewport>();
    // Hides both scroll bars but still allows vertical scrolling without one; sideways scrolling
    // stays off.
    viewport_->setScrollBarsShown(false, false, true, false);
    viewport_->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    list_ = std::make_unique<juce::Component>();
    // `false` leaves ownership of the list with `list_`; the viewport must not delete it.
    viewport_->setViewedComponent(list_.get(), false);
    body->addAndMakeVisible(*viewport_);

    PageScaffold::Options options;
    options.text = "Statistics";
    options.trailingTitle = "Done";
    options.trailingCallback = [this] { closeSheetHolding(*this); };
    scaffold_ = std::make_unique<PageScaffold>(std::move(body), "statistics", options);
    addAndMakeVisible(*scaffold_);
    // If the viewport is still 0 wide here, the cards are made for the minimum width of 1; the
    // first layout with a real width makes them again.
    rebuildCards();
}

ChapterStatisticsScreen::~ChapterStatisticsScreen()
{
    // The cards and the list leave the viewport before it goes.
    timingCard_.reset();
    dynamicsCard_.reset();
    // `list_` is declared after `viewport_` and so is destroyed before it; detaching first keeps
    // the viewport from holding a deleted component.
    viewport_->setViewedComponent(nullptr, false);
}

const TrackingResponse& ChapterStatisticsScreen::chosenReport() const
{
    return selectedReportIndex_ == 0 ? report_.best : report_.latest;
}

std::optional<SummaryTimingAccuracy> ChapterStatisticsScreen::timingAccuracy() const
{
    return chapter_statistics::timingAccuracy(chosenReport());
}

SummaryDynamicConsistency ChapterStatisticsScreen::dynamicConsistency() const
{
    return chapter_statistics::dynamicConsistency(chosenReport());
}

void ChapterStatisticsScreen::selectReport(int index)
{
    // An index outside 0 and 1 changes nothing. Choosing the current index again is harmless, as
    // equal figures keep their cards.
    if (index < 0 || index > 1)
        return;
    selectedReportIndex_ = index;
    switch_->setSelectedIndex(index);
    rebuildCards();
}

void ChapterStatisticsScreen::rebuildCards()
{
    // Both sides are inset: a viewport 390 wide gives cards of 358. The lower bound of 1 covers a
    // viewport not laid out yet.
    const int width = std::max(1, viewport_->getWidth() - 2 * listInset);
    cardsWidth_ = viewport_->getWidth();
    const auto timing = timingAccuracy();
    // Besides changed figures, this also tries again when there are figures but no card, as after
    // a maker that returned null. Figures that vanish remove the card.
    if (timing != shownTiming_ || (!timingCard_ && timing)) {
        shownTiming_ = timing;
        timingCard_.reset();
        if (timing && services_.timingCard)
            timingCard_ = services_.timingCard(*timing, width);
        if (timingCard_)
            list_->addAndMakeVisible(*timingCard_);
    }
    const auto dynamics = dynamicConsistency();
    // `shownDynamics_` starts empty, which differs from every value, so the first pass always
    // calls the maker if there is one.
    if (dynamics != shownDynamics_) {
        shownDynamics_ = dynamics;
        dynamicsCard_.reset();
        if (services_.dynamicsCard)
            dynamicsCard_ = services_.dynamicsCard(dynamics, width);
        if (dynamicsCard_)
            list_->addAndMakeVisible(*dynamicsCard_);
    }
    layoutList();
}

void ChapterStatisticsScreen::layoutList()
{
    // Heights come from the cards themselves, so a maker must return a sized component. For
    // example, cards 200 and 180 high sit at y 8 and 224, and the list becomes 404 + 32 = 436
    // high.
    const int width = viewport_->getWidth();
    int y = listTop;
    // Without note counts the timing card takes no space.
    if (timingCard_) {
        timingCard_->setBounds(listInset, y, std::max(1, width - 2 * listInset), timingCard_->getHeight());
        y += timingCard_->getHeight() + cardGap;
    }
    if (dynamicsCard_) {
        dynamicsCard_->setBounds(listInset, y, std::max(1, width - 2 * listInset), dynamicsCard_->getHeight());
        y += dynamicsCard_->getHeight();
    }
    list_->setSize(std::max(1, width), y + listBottom);
}

void ChapterStatisticsScreen::resized()
{
    scaffold_->setBounds(getLocalBounds());
}

}  // namespace kelvanto
