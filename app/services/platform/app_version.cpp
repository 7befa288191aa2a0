/*
 * Copies the two build-time text macros into an AppVersion per call.
 */
#include "services/platform/app_version.h"

namespace kelvanto::platform {

AppVersion appVersion()
{
    return AppVersion{KELVANTO_VERSION_TEXT, KELVANTO_BUILD_NUMBER_TEXT};
}

}  // namespace kelvanto::platform
