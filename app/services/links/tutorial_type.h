#pragma once
// The tutorial pages on the web site, each with the title its link button shows.

#include "runtime/Task.h"

#include <string>

namespace kelvanto {

enum class TutorialType { learnToPlay, courses, electronicDrumKit };

std::string tutorialTitle(TutorialType type);
// The page's path on the web site.
std::string tutorialPath(TutorialType type);
// Opens the page; logs no event.
runtime::Task<void> openTutorial(TutorialType type);

}  // namespace kelvanto
