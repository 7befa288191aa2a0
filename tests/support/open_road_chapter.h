#pragma once
// The first level of the test web service's first course, as its course page lists it: chapter 11
// of course 1 ("First Beats"), "Open Road" at 96 bpm (its Basic level 72) with vocals. The song
// start downloads its levels; its length and notes come from the served files, never from here.

#include "models/database/chapter.h"
#include "models/database/course.h"

namespace kelvanto::testing {

inline Course firstBeatsCourse()
{
    Course course;
    course.id = 1;
    course.title = "First Beats";
    return course;
}

inline Chapter openRoad()
{
    Chapter chapter;
    chapter.id = 11;
    chapter.courseId = 1;
    chapter.level = 1;
    chapter.title = "Quarter Notes";
    chapter.songTitle = "Open Road";
    chapter.artist = "The Test Band";
    chapter.bpm = 96.0;
    chapter.timeSignatures = "4/4";
    chapter.hasVocals = 1;
    return chapter;
}

}  // namespace kelvanto::testing
