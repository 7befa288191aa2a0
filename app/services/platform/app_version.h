#pragma once
// The application's version and build number, fixed by the build (CMake's project version and
// KELVANTO_BUILD_NUMBER); the web client sends them as its "version" and "build" headers.

#include <string>

namespace kelvanto::platform {

struct AppVersion {
    std::string version;  // "1.0.0"
    std::string buildNumber;  // "1"
};

AppVersion appVersion();

}  // namespace kelvanto::platform
