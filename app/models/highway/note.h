#pragma once
// One stroke: reported by the host for a sensor or kit, or played by the app itself ("manual").

#include "models/highway/drum_notes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvanto {

struct Note {
    // The reporting device's address, or manualDeviceId for a note the app played itself.
    std::string deviceId;
    // The note number after the host's mapping of pads and assignments.
    int midiNote = 0;
    // 0 to 127.
    double velocity = 0.0;
    // The host's event time in seconds; for a manual note the pad number.
    double time = 0.0;
    // When the host's MIDI input received the stroke, in milliseconds of the system's monotonic
    // clock; none for a manual note or a host that does not say.
    std::optional<double> receivedAt{};

    static constexpr const char* manualDeviceId = "manual";

    uint32_t color() const { return noteColor(midiNote); }

    bool operator==(const Note&) const = default;
};

}  // namespace kelvanto
