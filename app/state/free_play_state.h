#pragma once
// FreePlayState: where the free play pane's recording stands. Recording needs a camera and is a
// phone feature: the desktop pane always stays in `freePlay`, and the other states exist so that
// code that reads the state (the connection status button) names them as the phone build does.

namespace kelvanto {

enum class FreePlayState {
    freePlay,  // ordinary free play
    preRecord,  // camera picture shown, waiting for the player to start
    countdown,  // the countdown before recording runs
    recording,  // camera and host record
    processing,  // waiting for the merged movie
};

}  // namespace kelvanto
