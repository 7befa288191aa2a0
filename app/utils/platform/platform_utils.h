#pragma once
// The two platform tests that split every platform-dependent path. This build is a desktop build:
// it takes every branch written for the desktop, and the phone-only branches are never taken.

namespace kelvanto {

struct PlatformUtils {
    // True on macOS, Linux or Windows.
    static constexpr bool isDesktop()
    {
#if defined(__linux__) || defined(__APPLE__) || defined(_WIN32)
        return true;
#else
        return false;
#endif
    }
    // True on iOS, Android or Fuchsia; never in this build.
    static constexpr bool isMobile()
    {
        return !isDesktop();
    }
};

}  // namespace kelvanto
