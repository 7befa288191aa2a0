#pragma once
// How much slower a sanitizer build runs the code, for the tests' waits and time-outs on real
// time (messages, the engine, web requests). The thread sanitizer slows code 5 to 15 times, the
// address sanitizer about twice; a plain build waits as long as the test says. Only bounds that a
// test waits up to are stretched, never what a test asserts on time itself.

#include <chrono>

// GCC names the sanitizer of the build in a macro; Clang answers __has_feature.
#if defined(__SANITIZE_THREAD__)
#define KELVANTO_TESTS_THREAD_SANITIZER 1
#elif defined(__SANITIZE_ADDRESS__)
#define KELVANTO_TESTS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KELVANTO_TESTS_THREAD_SANITIZER 1
#elif __has_feature(address_sanitizer)
#define KELVANTO_TESTS_ADDRESS_SANITIZER 1
#endif
#endif

namespace kelvanto::testing {

#if defined(KELVANTO_TESTS_THREAD_SANITIZER)
inline constexpr int sanitizerSlowdown = 6;
#elif defined(KELVANTO_TESTS_ADDRESS_SANITIZER)
inline constexpr int sanitizerSlowdown = 2;
#else
inline constexpr int sanitizerSlowdown = 1;
#endif

// True where the code runs too slowly for a real-time device to keep its pace (the thread
// sanitizer's build): a check of blocks per second is skipped there.
inline constexpr bool tooSlowForRealTime = sanitizerSlowdown >= 6;

// A wait or time-out of `plain` in a plain build, stretched for a sanitizer build.
constexpr int generousMs(int plain)
{
    return plain * sanitizerSlowdown;
}
constexpr std::chrono::milliseconds generous(std::chrono::milliseconds plain)
{
    return plain * sanitizerSlowdown;
}

}  // namespace kelvanto::testing
