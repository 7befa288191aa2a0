#pragma once
// One course of the Courses tab: its darkened cover with the title, the chapter count and the
// summary in white over it, and the counters row below. The whole card is one button. A tap makes
// sure the course's chapters are stored (downloading the course when none are, with a busy box
// over the card meanwhile), hands them to the course holder and opens the course page. A tap
// while an earlier tap's opening still runs is ignored, so one tap opens one page.

#include "models/database/chapter.h"
#include "models/database/course.h"
#include "runtime/Task.h"
#include "widgets/pressable.h"
#include "utils/styles/theme.h"

#include <functional>
#include <memory>
#include <vector>

namespace kelvanto {

class CourseModel;
class CourseProgressWidget;
class NetworkImageView;

// Where a card reads chapters, downloads a course and opens the course page; the app's by default.
struct CourseCardServices {
    std::function<runtime::Task<std::vector<Chapter>>(std::int64_t courseId)> getChapters;
    std::function<runtime::Task<void>(std::int64_t courseId)> getCourse;
    // Opens the course page over `context`; completes when the page is closed.
    std::function<runtime::Task<void>(juce::Component& context, const Course& course)> openCoursePage;

    static CourseCardServices forApp(CourseModel& model);
};

class CourseCard : public Pressable, public runtime::TaskOwner {
public:
    static constexpr float cornerRadius = 10.0f;
    static constexpr float padding = 16.0f;
    static constexpr float chevronSize = 16.0f;
    static constexpr float darkening = 136.0f / 255.0f;
    static constexpr float busyBoxSize = 80.0f;
    static inline const juce::Colour coverGrey{Theme::titleGrey};
    static constexpr const char* chevronKey = "assets/images/highway/chevron.png";
    static constexpr const char* offlineMessage = "You are offline. Internet connection is required to download the chapter.";

    CourseCard(Course course, CourseModel& model, CourseCardServices services);
    ~CourseCard() override;

    const Course& course() const { return course_; }
    // A refreshed record of the same course (counters, texts).
    void setCourse(Course course);
    bool isLoading() const { return isLoading_; }
    // The busy box while loading, else null.
    juce::Component* busyBox() const;
    bool isOpening() const { return opening_; }
    int preferredHeight(int width);

    // The tap's work; ignored while an earlier one runs.
    runtime::Task<void> open();

    NetworkImageView& cover() { return *cover_; }
    CourseProgressWidget& progress() { return *progress_; }

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    // "1 Chapter", "n Chapters".
    static juce::String chapterCountLine(const Course& course);

private:
    class CoverText;
    class BusyBox;

    void setLoading(bool loading);
    void updateCoverSource();

    Course course_;
    CourseModel& model_;
    CourseCardServices services_;
    std::unique_ptr<NetworkImageView> cover_;
    std::unique_ptr<CoverText> text_;
    std::unique_ptr<CourseProgressWidget> progress_;
    std::unique_ptr<BusyBox> busy_;
    bool isLoading_ = false;
    bool opening_ = false;
};

}  // namespace kelvanto
