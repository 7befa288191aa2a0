/*
 * Maps each tutorial type to its button title and page path, and opens that page through openLink.
 */
#include "services/links/tutorial_type.h"

#include "services/links/link_settings.h"
#include "services/links/open_link.h"

namespace kelvanto {

std::string tutorialTitle(TutorialType type)
{
    switch (type) {
    case TutorialType::learnToPlay:
        return "Tutorial: Learn to Play Kelvanto";
    case TutorialType::courses:
        return "Tutorial: Courses";
    case TutorialType::electronicDrumKit:
        return "Tutorial: How to configure";
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets the
    // compiler warn when a new type is not handled.
    return {};
}

std::string tutorialPath(TutorialType type)
{
    switch (type) {
    case TutorialType::learnToPlay:
        return "/pages/tutorial-learn-to-play-kelvanto";
    case TutorialType::courses:
        return "/pages/tutorial-courses";
    case TutorialType::electronicDrumKit:
        return "/pages/tutorial-configuring-electronic-drum-kit";
    }
    // With an empty path openTutorial would open the bare web site address.
    return {};
}

runtime::Task<void> openTutorial(TutorialType type)
{
    return openLink(linkSettings().websitePage(tutorialPath(type)));
}

}  // namespace kelvanto
