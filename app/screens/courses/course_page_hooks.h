#pragma once
// What the course page shows from its chapters: each chapter's popover (sharing the level chosen
// last across the page's chapters) and the rewards of a course song (with the page's running drum
// key count).

#include "screens/courses/chapter_services.h"
#include "screens/courses/course_detail_screen.h"
#include "screens/courses/reward_presentation.h"

namespace kelvanto {

CourseDetailScreen::Hooks coursePageHooks(const Course& course, ChapterServices chapterServices,
                                          RewardPresentationServices rewardServices);

}  // namespace kelvanto
