#pragma once
// Hands a link to the platform's URL opener. A link that no program opened is logged and handed to
// the reporter the app installed (the window shows a short message), so it never fails silently.

#include "runtime/Task.h"

#include <functional>
#include <string>

namespace kelvanto {

runtime::Task<void> openLink(std::string url);

// Tells the installed reporter that no program could take `url` (a mailto link without a mail
// program), as openLink does for a link that failed to open.
void reportLinkNotOpened(const std::string& url);

// Told, on the message thread, about each link that no program opened; none by default.
using LinkNotOpenedReporter = std::function<void(const std::string& url)>;
void setLinkNotOpenedReporter(LinkNotOpenedReporter reporter);

}  // namespace kelvanto
