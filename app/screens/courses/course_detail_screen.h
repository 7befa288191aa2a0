#pragma once
// The course page: a header with the chapter count and the course's counters, then the chapter map
// (the course description, one map item per chapter joined by dotted paths). Tapping an open
// chapter makes it the course holder's current chapter, scrolls it to the top of the map over
// 200 ms and then shows its level popover under the page's top; a tap beside the popover hides it,
// and so does back navigation (Escape), which leaves the page only once no popover is shown.
// One chapter tap runs at a time: taps are ignored from a tap until its popover is shown. A course
// without chapters shows no items and never a popover.
//
// Hooks for the pages built on this one: `PopoverFactory` makes the popover's content for a
// chapter (without one the chapter tap still scrolls and records the chapter, but no popover
// shows), and `RewardPresentation` runs 300 ms after a course song has been left.

#include "models/classes/course_progression.h"
#include "models/database/course.h"
#include "runtime/AnimationController.h"
#include "runtime/Observable.h"
#include "runtime/Scheduler.h"
#include "runtime/Task.h"
#include "screens/courses/chapter_item_widget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvanto {

class ChapterItemWidget;
class CourseModel;
class CourseProgressWidget;
class DrumKeyBottomWidget;
class PageScaffold;

class CourseDetailScreen : public juce::Component, public runtime::TaskOwner {
public:
    using PopoverFactory = std::function<std::unique_ptr<juce::Component>(
        const Course& course, const std::shared_ptr<Chapter>& chapter, std::size_t index)>;
    using RewardPresentation = std::function<void(CourseDetailScreen& page, CourseModel& model)>;

    struct Hooks {
        PopoverFactory popover;
        RewardPresentation drawAchievements;
    };

    static constexpr int headerHeight = 56;
    static constexpr int descriptionGap = 24;  // above and below the description: 48 in all
    static constexpr int bottomSpace = 32;
    static constexpr int extraBottomSpace = 500;
    static constexpr int popoverInset = 16;
    // Below the header and the item of the chapter scrolled up for its popover (with the room its
    // drum head's top rod takes above it).
    static constexpr int popoverTop = 172 + ChapterItemWidget::drumHeadReach;
    static constexpr runtime::Milliseconds scrollDuration{200};
    static constexpr runtime::Milliseconds popoverFadeDuration{300};
    static constexpr runtime::Milliseconds rewardDelay{300};

    CourseDetailScreen(Course course, CourseModel& model, Hooks hooks = {});
    CourseDetailScreen(Course course, CourseModel& model, Hooks hooks, runtime::Scheduler& scheduler);
    ~CourseDetailScreen() override;

    const Course& course() const { return course_; }
    // "1 Chapter", "n Chapters" for the chapters shown.
    juce::String headerText() const;
    // The course whose counters the header shows: the catalogue's record of this course, else the
    // one the page was opened with.
    Course headerCourse() const;

    // The chapter tap: records the chapter as current and shows its popover. Ignored for a locked
    // or missing chapter and while an earlier tap's scroll runs.
    void chapterTapped(std::size_t index);
    // Scrolls chapter `index` to the top of the map, then shows its popover.
    void showPopover(std::size_t index);
    // Hides the popover and gives the map its normal end back.
    void hidePopover();

    bool isPopoverShown() const { return isPopoverShown_; }
    std::size_t popoverIndex() const { return popoverIndex_; }
    bool hasExtraBottomSpace() const { return hasExtraBottomSpace_; }
    bool isChapterTapRunning() const { return tapRunning_; }
    // The scroll position where chapter `index` is at the top of the map.
    int scrollTargetFor(std::size_t index) const;
    int scrollPosition() const;
    bool isMapScrollable() const;

    // Written by the reward presentation.
    void setUnlockIndex(std::optional<std::size_t> index);
    std::optional<std::size_t> unlockIndex() const { return unlockIndex_; }
    void setHasExtraBottomSpace(bool extra);

    const std::vector<std::unique_ptr<ChapterItemWidget>>& items() const { return items_; }
    DrumKeyBottomWidget& keysFooter() const { return *footer_; }
    juce::Component* popoverContent() const { return popoverContent_.get(); }
    juce::Component& map();

    void resized() override;
    void parentHierarchyChanged() override;

private:
    class Header;
    class MapContent;
    class Catcher;

    void modelChanged();
    void rebuild();
    void layoutMap();
    void updatePopoverLayer();

    Course course_;
    CourseModel& model_;
    Hooks hooks_;
    runtime::Scheduler& scheduler_;
    runtime::Subscription modelListening_;

    // Shown inside the scaffold's body, which owns none of them.
    std::unique_ptr<Header> header_;
    std::unique_ptr<MapContent> content_;
    std::unique_ptr<juce::Viewport> viewport_;
    std::unique_ptr<Catcher> catcher_;
    std::unique_ptr<juce::Component> popoverContent_;
    std::unique_ptr<juce::Component> popoverLayer_;
    std::vector<std::unique_ptr<ChapterItemWidget>> items_;
    std::unique_ptr<DrumKeyBottomWidget> footer_;
    std::unique_ptr<PageScaffold> scaffold_;

    bool hasExtraBottomSpace_ = false;
    bool isPopoverShown_ = false;
    std::size_t popoverIndex_ = 0;
    std::optional<std::size_t> unlockIndex_;
    bool tapRunning_ = false;

    runtime::AnimationController scroll_;
    runtime::AnimationController popoverFade_;
    runtime::Subscription scrollListening_, scrollStatusListening_, fadeListening_;
    int scrollFrom_ = 0, scrollTo_ = 0;
    runtime::ScheduledWork rewardStart_;
};

}  // namespace kelvanto
