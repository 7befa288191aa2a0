#pragma once
// The play sessions an account starts with: five weeks of practice before `now`, free play on
// most days and course levels on some, uploaded as the app uploads them and credited by the
// service's own rules (play_rewards.h), so that the Activity tab's views, the streaks, the
// achievements and the course rows all agree.

#include "web_service/service_content.h"

namespace kelvanto::testing {

// Adds the history to the account's play, earning what its runs earn. Only "Rock Steady"
// (course 2) and "Jazz Feel" (course 6) are played, so that "First Beats" stays new.
void addPlayHistory(ServiceContent& content, const std::string& email, std::int64_t now);

}  // namespace kelvanto::testing
