#pragma once
// The program's kit commands that pages send: a pad's sound, the kit's pads and the end of a pad
// assignment. Pages reach the program only through this, so tests record the calls.

#include <cstdint>
#include <string>

namespace kelvanto {

class KitHost {
public:
    virtual ~KitHost() = default;
    // Sounds the MIDI note at once.
    virtual void playNote(int32_t note) = 0;
    // Loads the kit whose pads the JSON lists.
    virtual void setupDrumKit(const std::string& padsJson) = 0;
    virtual void sendAssignmentStopped() = 0;
};

// The installed kit host (see installed_host.h); the program's by default.
KitHost& kitHost();

}  // namespace kelvanto
