#pragma once
// The part of the play-session tracker that the sign-in paths use: opening free play.

namespace kelvanto {

class FreePlayTracker {
public:
    virtual ~FreePlayTracker() = default;
    // Opens a free-play session when none is open.
    virtual void startFreePlayTracking() = 0;
};

}  // namespace kelvanto
