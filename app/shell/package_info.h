#pragma once
// The application's version and build number as start-up read them; unset when that read failed.

#include "services/platform/app_version.h"

#include <optional>

namespace kelvanto {

// Set once by start-up; read by the Information screen.
std::optional<platform::AppVersion>& packageInfo();

}  // namespace kelvanto
