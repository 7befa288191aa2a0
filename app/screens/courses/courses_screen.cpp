/*
 * Switches between a signed-out page and a scrolling list of course cards as the user and course
 * models change. Both models call rebuild(), which replaces the page through showPage() when the
 * sign-in state has changed and otherwise, if signed in, only refreshes the cards. updateCards()
 * reuses cards by course id, and layoutList() then stacks them under the tutorial link.
 */
#include "screens/courses/courses_screen.h"

#include "screens/courses/course_progress_widget.h"
#include "screens/account/account_signed_out_screen.h"
#include "services/analytics/analytics_controller.h"
#include "state/course_model.h"
#include "state/user_model.h"
#include "utils/styles/theme.h"
#include "widgets/page_scaffold.h"
#include "widgets/tutorial_widget.h"

namespace kelvanto {

class CoursesScreen::ListContent : public juce::Component {
public:
    void paint(juce::Graphics& g) override { g.fillAll(Theme::pageBackground); }
};

CoursesScreen::CoursesScreen(UserModel& user, CourseModel& courses)
    : CoursesScreen(user, courses, CourseCardServices::forApp(courses))
{
}

CoursesScreen::CoursesScreen(UserModel& user, CourseModel& courses, CourseCardServices services)
    : user_(user),
      courses_(courses),
      services_(std::move(services))
{
    // Recorded once per screen built, not on later page changes.
    analytics::AnalyticsController::instance().coursesTapped(user_.isVerified());
    userListening_ = user_.addListener([this] { rebuild(); });
    coursesListening_ = courses_.addListener([this] { rebuild(); });
    showPage(user_.isVerified());
}

CoursesScreen::~CoursesScreen()
{
    // The cards leave the list before the page that shows it goes.
    cards_.clear();
    tutorial_.reset();
}

std::vector<Course> CoursesScreen::listedCourses(const std::vector<Course>& catalogue)
{
    std::vector<Course> listed;
    for (const auto& course : catalogue)
        if (course.chapterCount > 0)
            listed.push_back(course);
    return listed;
}

// While the user stays signed out a model change needs no work, since that page shows no courses.
void CoursesScreen::rebuild()
{
    const bool signedIn = user_.isVerified();
    if (signedIn != signedIn_ || !page_)
        showPage(signedIn);
    else if (signedIn_)
        updateCards();
}

// Tears down the old page and builds the other one. Cards do not survive this, unlike in
// updateCards().
void CoursesScreen::showPage(bool signedIn)
{
    signedIn_ = signedIn;
    // The page goes first because its holder only borrows the viewport, which in turn only borrows
    // the content.
    page_.reset();
    cards_.clear();
    tutorial_.reset();
    viewport_.reset();
    content_.reset();

    PageScaffold::Options options;
    options.text = "Courses";
    options.showNavigationBar = signedIn;
    if (!signedIn) {
        page_ = std::make_unique<PageScaffold>(std::make_unique<AccountSignedOutScreen>(nullptr, SignUpLocation::courses),
                                               "courses", options);
    } else {
        content_ = std::make_unique<ListContent>();
        tutorial_ = std::make_unique<TutorialWidget>(TutorialType::courses);
        content_->addAndMakeVisible(*tutorial_);
        viewport_ = std::make_unique<juce::Viewport>();
        viewport_->setScrollBarsShown(false, false, true, false);
        viewport_->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
        viewport_->setViewedComponent(content_.get(), false);
        // The page owns a holder of the viewport; the viewport itself stays this screen's.
        auto holder = std::make_unique<juce::Component>();
        holder->addAndMakeVisible(*viewport_);
        page_ = std::make_unique<PageScaffold>(std::move(holder), "courses", options);
        CourseProgressWidget::precacheIcons(*this);
        updateCards();
    }
    addAndMakeVisible(*page_);
    // Adding a page does not resize this screen, so the new page gets its bounds by this call.
    resized();
}

// Needs content_, so it is called only while signed in. With cards A, B, C and a list of C, A, D,
// the cards C and A are moved over, D is created, and B is destroyed when cards_ is replaced.
void CoursesScreen::updateCards()
{
    const auto listed = listedCourses(courses_.courses());
    std::vector<std::unique_ptr<CourseCard>> kept;
    for (const auto& course : listed) {
        // Cards already moved to kept leave null pointers behind, which the search has to skip. A
        // repeated id therefore gets a card of its own.
        auto same =
            std::find_if(cards_.begin(), cards_.end(), [&](const auto& card) { return card && card->course().id == course.id; });
        if (same != cards_.end()) {
            (*same)->setCourse(course);
            kept.push_back(std::move(*same));
        } else {
            kept.push_back(std::make_unique<CourseCard>(course, courses_, services_));
            content_->addAndMakeVisible(*kept.back());
        }
    }
    cards_ = std::move(kept);
    layoutList();
}

// Does nothing when signed out, where there is no viewport.
void CoursesScreen::layoutList()
{
    if (!viewport_)
        return;
    if (auto* holder = viewport_->getParentComponent())
        viewport_->setBounds(holder->getLocalBounds());
    const int width = std::max(1, viewport_->getMaximumVisibleWidth());
    const int inner = width - 2 * listPadding;
    int y = listPadding;
    tutorial_->setBounds(listPadding, y, inner, tutorial_->preferredHeight());
    // With a tutorial link 60 high the first card starts at 16 + 60 + 16 = 92.
    y += tutorial_->getHeight() + cardGap;
    for (const auto& card : cards_) {
        const int height = card->preferredHeight(inner);
        card->setBounds(listPadding, y, inner, height);
        y += height + cardGap;
    }
    // y still includes the gap after the last entry, which serves as the padding at the bottom.
    content_->setSize(width, y);
}

void CoursesScreen::resized()
{
    if (page_)
        page_->setBounds(getLocalBounds());
    // After the page, because the viewport fills a holder whose size comes from it.
    layoutList();
}

}  // namespace kelvanto
