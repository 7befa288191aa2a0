/*
 * Puts an empty component into a scaffold, so the page has just its bar to show.
 */
#include "screens/app/titled_page.h"

namespace kelvanto {

std::unique_ptr<PageScaffold> makeTitledPage(const juce::String& barTag, const juce::String& title)
{
    PageScaffold::Options options;
    options.text = title;
    return std::make_unique<PageScaffold>(std::make_unique<juce::Component>(), barTag, options);
}

}  // namespace kelvanto
