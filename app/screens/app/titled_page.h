#pragma once
// A page that shows only its title, for the tabs and panes whose screens come later.

#include "widgets/page_scaffold.h"

namespace kelvanto {

std::unique_ptr<PageScaffold> makeTitledPage(const juce::String& barTag, const juce::String& title);

}  // namespace kelvanto
