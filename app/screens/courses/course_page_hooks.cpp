/*
 * Binds the popover and reward services to the two callbacks a course page takes. Each callback
 * holds shared state, made once per call, so it lasts from one popover or song to the next.
 */
#include "screens/courses/course_page_hooks.h"

#include "screens/courses/chapter_popover_widget.h"

namespace kelvanto {

CourseDetailScreen::Hooks coursePageHooks(const Course& course, ChapterServices chapterServices,
                                          RewardPresentationServices rewardServices)
{
    // Shared by pointer because copying the hooks copies the lambda; the copies still use one
    // selection.
    auto selection = std::make_shared<ChapterPopoverWidget::LevelSelection>();
    // Owned by the page's hooks: a presentation still running when the page goes ends with it.
    auto rewards = std::make_shared<RewardPresentation>(course.earnedDrumKeys, std::move(rewardServices));
    CourseDetailScreen::Hooks hooks;
    hooks.popover = [selection, services = std::move(chapterServices)](const Course& shown,
                                                                       const std::shared_ptr<Chapter>& chapter,
                                                                       std::size_t index) -> std::unique_ptr<juce::Component> {
        if (!chapter)
            return nullptr;
        return std::make_unique<ChapterPopoverWidget>(shown, *chapter, index, services, selection);
    };
    // The hook returns nothing, so the presentation's result is dropped on purpose.
    hooks.drawAchievements = [rewards](CourseDetailScreen& page, CourseModel& model) {
        static_cast<void>(rewards->drawAchievements(page, model));
    };
    return hooks;
}

}  // namespace kelvanto
