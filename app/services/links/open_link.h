#pragma once
// Hands a link to the platform's URL opener; a failure is logged and otherwise ignored.

#include "runtime/Task.h"

#include <string>

namespace kelvanto {

runtime::Task<void> openLink(std::string url);

}  // namespace kelvanto
