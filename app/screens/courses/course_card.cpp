/*
 * Draws a course as a cover with texts above a progress row, and turns a tap into an opened course
 * page. The text layout decides the cover's height, so `preferredHeight` and `resized` both run it
 * and the progress row gets what remains. `open` reads the stored chapters, downloads the course
 * if there are none, passes the chapters to the course model and then waits for the page to close.
 * `opening_` spans that whole run, while `isLoading_` and the busy box cover only the download and
 * the second read.
 */
#include "screens/courses/course_card.h"

#include "screens/courses/course_detail_screen.h"
#include "screens/courses/course_page_hooks.h"
#include "screens/courses/course_progress_widget.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/api_client.h"
#include "services/api/courses_api_service.h"
#include "services/database/courses_database_service.h"
#include "models/classes/course_progression.h"
#include "state/course_model.h"
#include "utils/images/asset_bundle.h"
#include "utils/styles/clamped_text.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/activity_spinner.h"
#include "widgets/kelvanto_toast.h"
#include "widgets/navigation/kelvanto_navigator.h"
#include "widgets/network_image_view.h"

namespace kelvanto {

namespace {

constexpr int titleMaxLines = 2;
constexpr int summaryMaxLines = 4;
constexpr float countGap = 4.0f;
constexpr float summaryGap = 12.0f;
constexpr float chevronGap = 8.0f;

TextStyle titleStyle()
{
    return text_themes::textTheme.headline6.withColour(Theme::white);
}
TextStyle countStyle()
{
    return text_themes::textTheme.subtitle2.withColour(Theme::white);
}
TextStyle summaryStyle()
{
    return text_themes::textTheme.bodyText2.withColour(Theme::white);
}

}  // namespace

// The white texts over the cover: title, chapter count, summary with the chevron at its end.
class CourseCard::CoverText : public juce::Component {
public:
    // The texts lie over the whole cover, so they let clicks through to the card.
    CoverText() { setInterceptsMouseClicks(false, false); }

    // Lays the texts out for a card `width` wide; returns the cover's height.
    float layout(const Course& course, float width)
    {
        // Title and count get the width inside the padding, and the summary also leaves room for
        // the chevron: a card 360 wide gives 328 and 328 - 16 - 8 = 304.
        const float inner = width - 2.0f * padding;
        title_ = clampedText(course.title, titleStyle(), inner, titleMaxLines);
        count_ = StyledText(chapterCountLine(course), countStyle());
        count_.layout(inner, false);
        summary_ = clampedText(course.summary, summaryStyle(), inner - chevronSize - chevronGap, summaryMaxLines);
        // With a title 48, a count 20 and a summary 60 high this is 16 + 48 + 4 + 20 + 12 + 60 +
        // 16 = 176. `paint` steps through the same gaps, so change both together.
        return padding + title_.height() + countGap + count_.height() + summaryGap + summary_.height() + padding;
    }

    void paint(juce::Graphics& g) override
    {
        // Draws what `layout` last prepared, so `layout` must have run for the current width.
        float y = padding;
        title_.draw(g, {padding, y});
        y += title_.height() + countGap;
        count_.draw(g, {padding, y});
        y += count_.height() + summaryGap;
        summary_.draw(g, {padding, y});
        // The chevron, turned a quarter turn, closes the summary row.
        const float scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        const auto chevron = AssetBundle::shared().getImage(chevronKey, scale);
        // Centres the chevron on the summary's height: beside a summary 60 high it starts 22 below
        // the summary's top.
        const juce::Rectangle<float> area(static_cast<float>(getWidth()) - padding - chevronSize,
                                          y + (summary_.height() - chevronSize) / 2.0f, chevronSize, chevronSize);
        // Turning about the area's own centre keeps the chevron in place. The transform stays on
        // `g` for whatever is drawn afterwards, so the chevron comes last.
        g.addTransform(juce::AffineTransform::rotation(juce::MathConstants<float>::halfPi, area.getCentreX(), area.getCentreY()));
        g.drawImage(chevron, area, juce::RectanglePlacement::centred);
    }

private:
    StyledText title_, count_, summary_;
};

// The dark box with a spinner over the card while its course downloads.
class CourseCard::BusyBox : public juce::Component {
public:
    BusyBox()
        : spinner_(20.0f, Theme::white)
    {
        // Taps pass through to the card, where `opening_` makes `open` ignore them.
        setInterceptsMouseClicks(false, false);
        addAndMakeVisible(spinner_);
    }
    void resized() override { spinner_.setBounds(getLocalBounds()); }
    void paint(juce::Graphics& g) override
    {
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.fillRoundedRectangle(getLocalBounds().toFloat(), cornerRadius);
    }

private:
    ActivitySpinner spinner_;
};

CourseCardServices CourseCardServices::forApp(CourseModel& model)
{
    CourseCardServices services;
    services.getChapters = [](std::int64_t id) { return CoursesDatabaseService::getChapters(id); };
    services.getCourse = [](std::int64_t id) { return CoursesApiService::getCourse(id); };
    // The model is captured by reference and must outlive these services. The hooks are built anew
    // for each opening because they belong to the course being opened.
    services.openCoursePage = [&model](juce::Component& context, const Course& course) {
        auto hooks = coursePageHooks(course, ChapterServices::forApp(ChapterServices::appSongStart()),
                                     RewardPresentationServices::forApp());
        return KelvantoNavigator::push(context, std::make_unique<CourseDetailScreen>(course, model, std::move(hooks)));
    };
    return services;
}

CourseCard::CourseCard(Course course, CourseModel& model, CourseCardServices services)
    : course_(std::move(course)),
      model_(model),
      services_(std::move(services))
{
    cover_ = std::make_unique<NetworkImageView>(NetworkImageView::Style{
        .fit = NetworkImageView::Fit::cover, .placeholder = coverGrey, .cornerRadius = 0.0f, .darkening = darkening});
    addAndMakeVisible(*cover_);
    text_ = std::make_unique<CoverText>();
    addAndMakeVisible(*text_);
    progress_ = std::make_unique<CourseProgressWidget>(course_, true);
    addAndMakeVisible(*progress_);
    updateCoverSource();
    // The task is not waited for; `open` itself catches the exceptions of its reads, the download
    // and the page.
    setOnTap([this] { static_cast<void>(open()); });
    setTitle(course_.title);
}

CourseCard::~CourseCard() = default;

// Runs at construction and again from `setCourse`, so a cover left grey for want of headers gets
// another chance when the record is refreshed.
void CourseCard::updateCoverSource()
{
    auto& api = ApiClient::instance();
    const auto url = api.baseUrl() + "/courses/" + std::to_string(course_.id) + "/image";
    // Until the request headers are built the cover stays plain grey and nothing is requested.
    if (api.tokenHeaders())
        cover_->setSource(url, api.tokenHeadersFor(url));
    else
        cover_->setSource(std::nullopt);
}

void CourseCard::setCourse(Course course)
{
    course_ = std::move(course);
    progress_->setCourse(course_);
    updateCoverSource();
    // New texts can change the cover's height while the card's bounds stay the same, so the layout
    // is run directly.
    resized();
    repaint();
}

juce::String CourseCard::chapterCountLine(const Course& course)
{
    return chapterCountText(course.chapterCount);
}

int CourseCard::preferredHeight(int width)
{
    // Lays the texts out for `width` as a side effect; `resized` lays them out again for the width
    // the card really gets.
    return juce::roundToInt(text_->layout(course_, static_cast<float>(width))) + CourseProgressWidget::preferredHeight;
}

void CourseCard::resized()
{
    const int cover = juce::roundToInt(text_->layout(course_, static_cast<float>(getWidth())));
    cover_->setBounds(0, 0, getWidth(), cover);
    text_->setBounds(cover_->getBounds());
    // Takes all the height left under the cover, which is the row's preferred height when the card
    // was given `preferredHeight` for its width.
    progress_->setBounds(0, cover, getWidth(), getHeight() - cover);
    if (busy_)
        busy_->setBounds(getLocalBounds().withSizeKeepingCentre(static_cast<int>(busyBoxSize), static_cast<int>(busyBoxSize)));
}

void CourseCard::paint(juce::Graphics& g)
{
    juce::Path outline;
    outline.addRoundedRectangle(getLocalBounds().toFloat(), cornerRadius);
    g.setColour(Theme::white);
    g.fillPath(outline);
}

void CourseCard::paintOverChildren(juce::Graphics& g)
{
    // The rounded corners, cut out of the square cover in the list's colour.
    juce::Path corners;
    corners.addRectangle(getLocalBounds().toFloat());
    corners.addRoundedRectangle(getLocalBounds().toFloat(), cornerRadius);
    // With even-odd filling the inside, covered by both shapes, stays unpainted and only the four
    // corners are filled. This must happen after the children, whose square edges would otherwise
    // show.
    corners.setUsingNonZeroWinding(false);
    g.setColour(Theme::pageBackground);
    g.fillPath(corners);
}

juce::Component* CourseCard::busyBox() const
{
    return busy_.get();
}

void CourseCard::setLoading(bool loading)
{
    if (isLoading_ == loading)
        return;
    isLoading_ = loading;
    if (loading) {
        // The box is added last, so it lies above the cover and texts. It has no bounds yet; the
        // `resized` call below places it.
        busy_ = std::make_unique<BusyBox>();
        addAndMakeVisible(*busy_);
    } else {
        busy_.reset();
    }
    resized();
    repaint();
}

runtime::Task<void> CourseCard::open()
{
    if (opening_)
        co_return;
    // Set before the first wait, so a tap arriving while this run is suspended returns at once.
    opening_ = true;
    bool failed = false;
    try {
        auto chapters = co_await services_.getChapters(course_.id);
        // The download returns no chapters itself, so they are read from the store again
        // afterwards. A course whose chapters are already stored skips the download and never
        // shows the busy box.
        if (chapters.empty()) {
            setLoading(true);
            co_await services_.getCourse(course_.id);
            chapters = co_await services_.getChapters(course_.id);
            setLoading(false);
        }
        // Listeners of the course holder may rebuild the view that holds this card.
        juce::Component::SafePointer<CourseCard> card(this);
        model_.updateChapters(std::move(chapters));
        // If the update deleted this card, its members are gone, so the run ends without touching
        // them.
        if (card == nullptr)
            co_return;
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("course ") + juce::String(course_.id) + " not opened: " + error.what());
        failed = true;
    }
    if (failed) {
        // Does nothing if the first read failed, as no box was shown yet. Both flags are cleared
        // before the message, so the next tap can try again.
        setLoading(false);
        opening_ = false;
        KelvantoToast::showToast(this, offlineMessage);
        co_return;
    }
    // Counted only once the chapters are at hand; a failed attempt does not get here.
    analytics::AnalyticsController::instance().courseTapped(course_.title);
    // Taps stay ignored until the page is closed again, so a second tap during the page's
    // transition cannot open it twice.
    try {
        co_await services_.openCoursePage(*this, course_);
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("course page of ") + juce::String(course_.id) + " not shown: " + error.what());
    }
    // Reached after a closed page and after one that failed to show, so the card accepts taps
    // again in both cases.
    opening_ = false;
}

}  // namespace kelvanto
