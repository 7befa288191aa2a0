/*
 * Scene names shared by the code that registers the electronic kit's assignment scenes and the
 * probes that render them by name, so both sides use one spelling.
 */
#pragma once
// Names of the electronic kit scenes, for the probes.

namespace kelvanto::scenes {

inline constexpr const char* hiHatOuterReady = "ekit-assign-hihat-outer-ready";
inline constexpr const char* hiHatOuterCounting = "ekit-assign-hihat-outer-counting";
inline constexpr const char* hiHatOuterError = "ekit-assign-hihat-outer-error";
inline constexpr const char* hiHatCompleted = "ekit-assign-hihat-completed";
// Reached by finishing the outer and inner zones first, with two strikes each.
inline constexpr const char* hiHatPedal = "ekit-assign-hihat-pedal";
inline constexpr const char* snareReady = "ekit-assign-snare-ready";
inline constexpr const char* snareCounting = "ekit-assign-snare-counting";
inline constexpr const char* snareError = "ekit-assign-snare-error";
inline constexpr const char* snareCompleted = "ekit-assign-snare-completed";

}  // namespace kelvanto::scenes
