#pragma once
// The Courses tab. Signed in (a user whose e-mail is verified): the page "Courses" with a list of
// the tutorial link and one card per course of the catalogue that has chapters, in the
// catalogue's order. Signed out: the signed-out account screen for courses. It follows the user
// and course holders; a card whose course is still listed is kept (with its running tap) when the
// catalogue changes.

#include "screens/courses/course_card.h"

#include "runtime/Observable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kelvanto {

class CourseModel;
class PageScaffold;
class TutorialWidget;
class UserModel;

class CoursesScreen : public juce::Component {
public:
    static constexpr int listPadding = 16;
    static constexpr int cardGap = 16;

    CoursesScreen(UserModel& user, CourseModel& courses);
    CoursesScreen(UserModel& user, CourseModel& courses, CourseCardServices services);
    ~CoursesScreen() override;

    bool showsSignedIn() const { return signedIn_; }
    PageScaffold& page() { return *page_; }
    const std::vector<std::unique_ptr<CourseCard>>& cards() const { return cards_; }
    TutorialWidget* tutorial() const { return tutorial_.get(); }
    juce::Viewport* viewport() const { return viewport_.get(); }

    // The courses that get a card: those with chapters, in the catalogue's order.
    static std::vector<Course> listedCourses(const std::vector<Course>& catalogue);

    void resized() override;

private:
    class ListContent;

    void rebuild();
    void showPage(bool signedIn);
    void updateCards();
    void layoutList();

    UserModel& user_;
    CourseModel& courses_;
    CourseCardServices services_;
    runtime::Subscription userListening_, coursesListening_;
    bool signedIn_ = false;
    std::unique_ptr<ListContent> content_;
    std::unique_ptr<juce::Viewport> viewport_;
    std::unique_ptr<TutorialWidget> tutorial_;
    std::vector<std::unique_ptr<CourseCard>> cards_;
    std::unique_ptr<PageScaffold> page_;
};

}  // namespace kelvanto
