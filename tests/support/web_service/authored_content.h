#pragma once
// The libraries, kits and courses the test web service serves, written for it.

#include "web_service/service_content.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace kelvanto::testing {

// "Standard" (version 1.1.0, every Standard name of the sample catalogue) and "Jazz" (every Jazz name).
std::vector<nlohmann::json> authoredLibraries();
// The "Standard" kit (preset 1) and the "Jazz" kit (preset 2), referring only to sounds of those libraries.
std::vector<nlohmann::json> authoredDrumKits();
// Three courses (ids 1, 2 and 6; levels 1, 2 and 3), two chapters each, each chapter with its
// "Basic", "Moderate" and "Challenging" parts.
std::vector<nlohmann::json> authoredCourses();

}  // namespace kelvanto::testing
