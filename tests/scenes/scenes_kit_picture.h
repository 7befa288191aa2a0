#pragma once
// What the kit picture's scenes show, for their pixel probes.

namespace kelvanto::scenes {

// "kit-hover-and-hit": the pad a sensor hovers over, and the note a hard stroke plays.
inline constexpr int kitHoverScenePad = 0;
inline constexpr int kitHitSceneNote = 38;

}  // namespace kelvanto::scenes
