/*
 * Builds and runs one level page of a chapter's popover, in either its open or its locked form,
 * both painted over the same gradient box. An open page picks its gauge once at construction and
 * then lets taps start one of two coroutines, one for playing the song and one for the statistics.
 * Both coroutines can outlive the page, so they copy what they need before the first co_await and
 * afterwards reach the page only through a SafePointer. Their progress flags feed isLoading, and
 * updateLoading must follow each change of those flags to swap the buttons and the spinner. The
 * locked page only shows its text and forwards a tap.
 */
#include "screens/courses/chapter_level_widget.h"

#include "models/classes/course_progression.h"
#include "screens/courses/chapter_statistics_screen.h"
#include "services/analytics/analytics_controller.h"
#include "utils/images/asset_bundle.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/activity_spinner.h"
#include "widgets/kelvanto_button.h"
#include "widgets/kelvanto_toast.h"
#include "widgets/navigation/kelvanto_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/rewards/chapter_drum_head_widget.h"
#include "widgets/text_button.h"

namespace kelvanto {

namespace {

constexpr const char* statisticsIconKey = "assets/images/courses/statistics.png";
constexpr float statisticsIconSize = 16.0f;
constexpr float statisticsGap = 8.0f;
constexpr int topGap = 16;
constexpr int bottomGap = 16;
constexpr int performWidth = 140;
constexpr int practiceHeight = 44;
const juce::Colour gradientEdge{0xFFEBEBEB};

// Shared by "Statistics" and "Practice", so that the two text buttons keep the same look.
TextStyle buttonTextStyle()
{
    return text_themes::textTheme.subtitle2.withColour(Theme::titleGrey);
}

}  // namespace

void paintLevelPageBox(juce::Graphics& g, juce::Rectangle<float> box)
{
    // Centred half-way between the middle and the top, reaching half the shorter side.
    const juce::Point<float> centre(box.getCentreX(), box.getY() + box.getHeight() / 4.0f);
    // A 300 x 400 box gets its centre 100 below the top and a radius of 150; beyond that radius
    // the fill stays at gradientEdge.
    const float radius = std::min(box.getWidth(), box.getHeight()) / 2.0f;
    g.setGradientFill(juce::ColourGradient(Theme::white, centre, gradientEdge, centre.translated(radius, 0.0f), true));
    g.fillRoundedRectangle(box, ChapterLevelWidget::cornerRadius);
}

// The icon and "Statistics", centred in a row.
class ChapterLevelWidget::StatisticsButton : public Pressable {
public:
    explicit StatisticsButton(std::function<void()> onTap)
        : Pressable(std::move(onTap))
    {
        // The label is painted rather than held by a child component, so the title is what gives
        // assistive technology a name for the button.
        setTitle("Statistics");
    }

    void paint(juce::Graphics& g) override
    {
        const auto style = buttonTextStyle();
        const float textWidth = style.font().getStringWidthFloat("Statistics") + 2.0f;
        const float rowWidth = statisticsIconSize + statisticsGap + textWidth;
        const auto area = getLocalBounds().toFloat();
        const float x = area.getCentreX() - rowWidth / 2.0f;
        // Never below 1, so the icon is not requested smaller than its logical size.
        const float scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        g.drawImage(AssetBundle::shared().getImage(statisticsIconKey, scale),
                    {x, area.getCentreY() - statisticsIconSize / 2.0f, statisticsIconSize, statisticsIconSize},
                    juce::RectanglePlacement::centred);
        drawStyledLine(g, "Statistics", style, {x + statisticsIconSize + statisticsGap, area.getY(), textWidth, area.getHeight()},
                       juce::Justification::centredLeft);
    }
};

// Any function in the services may be empty, so each is tested before it is called; without the
// matching one the page still works, with an empty cover address or no gauge.
ChapterLevelWidget::ChapterLevelWidget(Course course, Chapter chapter, ChapterLevel level, ChapterServices services)
    : course_(std::move(course)),
      chapter_(std::move(chapter)),
      level_(level),
      services_(std::move(services))
{
    if (level_ == ChapterLevel::challenging) {
        const auto url = services_.coverArtUrl ? services_.coverArtUrl(chapter_) : std::string();
        gauge_ = std::make_unique<ChapterDrumHeadWidget>(url, chapter_.earnedDrumHead == 1);
    } else {
        const auto rods = level_ == ChapterLevel::basic ? chapter_.earnedBasicTensionRods : chapter_.earnedModerateTensionRods;
        gauge_ = services_.tensionRodsGauge ? services_.tensionRodsGauge(rods) : nullptr;
    }
    // The gauge is null when there is no gauge service or when that service returns nothing, which
    // is why resized tests it too.
    if (gauge_)
        addAndMakeVisible(*gauge_);
    // The returned task is dropped here and for the two buttons below, so no caller sees a
    // failure; the coroutines catch and log the failures of what they await.
    statistics_ = std::make_unique<StatisticsButton>([this] { static_cast<void>(showStatistics()); });
    addAndMakeVisible(*statistics_);
    perform_ = std::make_unique<KelvantoButton>(KelvantoButton::Options{
        .title = "Perform", .style = KelvantoButtonStyle::primary, .size = KelvantoButtonSize::small, .onPressed = [this] {
            static_cast<void>(playSong(NoteHighwayMode::performance));
        }});
    addAndMakeVisible(*perform_);
    practice_ = std::make_unique<TextButton>("Practice", buttonTextStyle(), juce::Justification::centred,
                                             [this] { static_cast<void>(playSong(NoteHighwayMode::practice)); });
    addAndMakeVisible(*practice_);
}

// Defined here because the header only forward-declares the button and spinner classes, and
// unique_ptr needs the complete types to delete them.
ChapterLevelWidget::~ChapterLevelWidget() = default;

Pressable& ChapterLevelWidget::statisticsButton() const
{
    return *statistics_;
}

// Brings the views in line with the two progress flags. A statistics fetch hides "Perform" and
// "Practice" just as a song start does, because isLoading joins both flags.
void ChapterLevelWidget::updateLoading()
{
    const bool loading = isLoading();
    perform_->setVisible(!loading);
    practice_->setVisible(!loading);
    if (loading && !spinner_) {
        spinner_ = std::make_unique<ActivitySpinner>(20.0f, Theme::titleGrey);
        addAndMakeVisible(*spinner_);
    } else if (!loading) {
        spinner_.reset();
    }
    // The page's size has not changed, so JUCE would not call this by itself and a new spinner
    // would keep empty bounds.
    resized();
}

// Cuts strips off the bottom, buttons first and statistics second, and leaves the rest to the
// gauge. At a height of 300 the gaps leave 268, the buttons take 98 and the statistics row 44, so
// the gauge is centred in 126.
void ChapterLevelWidget::resized()
{
    const auto box = getLocalBounds().reduced(static_cast<int>(sideInset), 0);
    auto area = box.withTrimmedTop(topGap).withTrimmedBottom(bottomGap);
    const auto buttons = area.removeFromBottom(buttonsHeight);
    const auto statistics = area.removeFromBottom(statisticsHeight);
    if (gauge_) {
        const auto natural = level_ == ChapterLevel::challenging
            ? juce::Rectangle<int>(ChapterDrumHeadWidget::size + 24, ChapterDrumHeadWidget::size + 24)
            : juce::Rectangle<float>(4.0f * rodWidth, rodHeight).toNearestInt();
        // The gauge is laid out at its natural size and then shrunk about its own centre by the
        // transform: a row of rods of 264 x 104 appears as 216 x 85. getBounds ignores the
        // transform, so repeated layouts do not shrink it further.
        gauge_->setBounds(natural.withCentre(area.getCentre()));
        const auto centre = gauge_->getBounds().getCentre().toFloat();
        gauge_->setTransform(juce::AffineTransform::scale(gaugeScale, gaugeScale, centre.x, centre.y));
    }
    statistics_->setBounds(statistics.withSizeKeepingCentre(std::min(statistics.getWidth(), 160), statisticsHeight));
    const int performHeight = static_cast<int>(KelvantoButton::heightFor(KelvantoButtonSize::small));
    const int column = performHeight + practiceHeight;
    // Centres "Perform" and "Practice" as one column in the strip; with a 40-high "Perform" the
    // column is 84 of 98 and starts 7 below the strip's top.
    const int top = buttons.getY() + (buttons.getHeight() - column) / 2;
    perform_->setBounds(buttons.getCentreX() - performWidth / 2, top, performWidth, performHeight);
    practice_->setBounds(buttons.getCentreX() - performWidth / 2, top + performHeight, performWidth, practiceHeight);
    if (spinner_)
        spinner_->setBounds(buttons);
}

void ChapterLevelWidget::paint(juce::Graphics& g)
{
    paintLevelPageBox(g, getLocalBounds().toFloat().reduced(sideInset, 0.0f));
}

// Runs in the order prepare, show, clean up. A missing service, a failed start or a missing
// navigator skips forward to the cleanup rather than returning, so only the guard below leaves
// without it.
runtime::Task<void> ChapterLevelWidget::playSong(NoteHighwayMode mode)
{
    if (songStarting_)
        co_return;
    // The page may go while the song is prepared or played; the program and the kit are set back
    // in every case, from these copies.
    const juce::Component::SafePointer<ChapterLevelWidget> page(this);
    const ChapterServices services = services_;
    // Read before startSong runs, so that it holds the preset in use beforehand. Without the
    // service, index 0 is what gets restored.
    const int restore = services.selectedPresetIndex ? services.selectedPresetIndex() : 0;
    songStarting_ = true;
    updateLoading();

    std::unique_ptr<juce::Component> screen;
    // A failure is logged and leaves the screen null, which skips the play-along but not the
    // cleanup.
    try {
        if (services.startSong)
            screen = co_await services.startSong(*this, mode, course_, chapter_, level_);
    } catch (...) {
        juce::Logger::writeToLog("Song of chapter " + juce::String(chapter_.id) +
                                 " not started: " + juce::String(runtime::describeFailure(std::current_exception())));
    }
    // The page may have been destroyed during the await, so from here on members are touched only
    // through this pointer. The loading state ends here, before the play-along opens.
    if (page != nullptr) {
        page->songStarting_ = false;
        page->updateLoading();
    }
    if (screen) {
        // Over the whole window, not inside the pane that holds the course page.
        if (Navigator* root = services.rootNavigator ? services.rootNavigator() : nullptr) {
            try {
                // Pushed on the root navigator and not on this page, so the play-along can open
                // even when the page has gone.
                co_await KelvantoNavigator::push(*root, std::move(screen), PushOptions{.showModal = true});
            } catch (...) {
                juce::Logger::writeToLog("Play-along not shown: " +
                                         juce::String(runtime::describeFailure(std::current_exception())));
            }
        }
    }
    // Reached after a failure as well as after the play-along; the song is stopped first and the
    // preset restored after it.
    if (services.stopPlayingSong)
        services.stopPlayingSong();
    if (services.restorePreset)
        services.restorePreset(restore);
}

// Uses two flags with different lifetimes: statisticsFetching_ drives the spinner and ends with
// the fetch, while statisticsOpen_ blocks further taps until the sheet's push has finished.
runtime::Task<void> ChapterLevelWidget::showStatistics()
{
    if (statisticsFetching_ || statisticsOpen_)
        co_return;
    const juce::Component::SafePointer<ChapterLevelWidget> page(this);
    const ChapterServices services = services_;
    const Course course = course_;
    const Chapter chapter = chapter_;
    const ChapterLevel level = level_;
    statisticsFetching_ = true;
    statisticsOpen_ = true;
    updateLoading();

    // Stays empty both when the service is missing and when the fetch throws, so the two cases end
    // in the same toast.
    std::optional<TrackingChapterResponse> report;
    try {
        if (services.fetchChapterTracking)
            report = co_await services.fetchChapterTracking(chapter.id);
    } catch (...) {
        juce::Logger::writeToLog("Statistics of chapter " + juce::String(chapter.id) +
                                 " not fetched: " + juce::String(runtime::describeFailure(std::current_exception())));
    }
    // The flags went with the page, so there is nothing to reset and nowhere to show a result.
    if (page == nullptr)
        co_return;
    page->statisticsFetching_ = false;
    page->updateLoading();
    if (!report) {
        // Must be cleared before leaving, or the guard at the top would ignore the retry that the
        // toast asks for.
        page->statisticsOpen_ = false;
        KelvantoToast::showToast(page.getComponent(), statisticsFailure);
        co_return;
    }
    // Comes after the checks above, so a failed fetch is not counted as opened statistics.
    analytics::AnalyticsController::instance().songStatisticsTapped(course.title, chapter.level,
                                                                    std::string(chapterLevelLabel(level)), chapter.songTitle);
    try {
        co_await KelvantoNavigator::push(*page, std::make_unique<ChapterStatisticsScreen>(*report, services),
                                         PushOptions{.showFormSheetModal = true});
    } catch (...) {
        juce::Logger::writeToLog("Statistics sheet not shown: " +
                                 juce::String(runtime::describeFailure(std::current_exception())));
    }
    // Checked again because the page may also go while the sheet is open.
    if (page != nullptr)
        page->statisticsOpen_ = false;
}

// ---- ChapterLevelLockedWidget ----

ChapterLevelLockedWidget::ChapterLevelLockedWidget(ChapterLevel level, bool recentlyUnlocked,
                                                   std::function<void()> onUnlockedPressed)
    : level_(level),
      recentlyUnlocked_(recentlyUnlocked)
{
    // Without the recently-unlocked notice the page is a button without an action.
    if (recentlyUnlocked_)
        setOnTap(std::move(onUnlockedPressed));
    // text() reads level_ and recentlyUnlocked_, which the initialiser list has already set.
    setTitle(text());
}

juce::String ChapterLevelLockedWidget::text() const
{
    if (recentlyUnlocked_)
        return (juce::String(std::string(chapterLevelLabel(level_))) + " difficulty unlocked").toUpperCase();
    return juce::String(lockedLevelText(level_));
}

void ChapterLevelLockedWidget::resized()
{
    // Takes 64 from each side, so a page 343 wide wraps its text at 215; the floor of 1 keeps the
    // width positive before the page has a real size.
    const float width = std::max(1.0f, static_cast<float>(getWidth()) - 2.0f * (outerInset + innerInset));
    const auto style = recentlyUnlocked_ ? text_themes::textTheme.headline5.withColour(Theme::titleGrey)
                                         : text_themes::textTheme.bodyText1.withColour(Theme::bodyGrey);
    // Laid out here because paint needs the text's height to centre the block.
    text_ = StyledText(text(), style, juce::Justification::centredTop);
    text_.layout(width);
}

void ChapterLevelLockedWidget::paint(juce::Graphics& g)
{
    const auto box = getLocalBounds().toFloat().reduced(outerInset, 0.0f);
    paintLevelPageBox(g, box);
    const float scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    auto& bundle = AssetBundle::shared();
    const auto lock = bundle.logicalBounds(lockKey);
    // Lock, gap and text are centred as one block: a lock of 60, the gap of 24 and text of 40 make
    // 124, which starts 88 below the top of a 300-high box.
    const float total = lock.getHeight() + lockGap + text_.height();
    const float top = box.getCentreY() - total / 2.0f;
    g.drawImage(bundle.getImage(lockKey, scale), lock.withPosition(box.getCentreX() - lock.getWidth() / 2.0f, top),
                juce::RectanglePlacement::centred);
    text_.draw(g, {outerInset + innerInset, top + lock.getHeight() + lockGap});
}

}  // namespace kelvanto
