#pragma once
// Lists the system's MIDI ports through one ALSA sequencer client that stays open for the run.
// The framework's own listing opens and closes a sequencer client at every call, which reloads
// ALSA's configuration and announces a new client to every MIDI program on the machine; the
// device poll lists the ports every second, so here the client is made once. The ports and
// their identifiers ("client-port") are the ones the framework lists and opens.

#include "Sensor/MidiBackend.h"

#include <chrono>
#include <mutex>
#include <vector>

typedef struct _snd_seq snd_seq_t;

class AlsaSequencerPortList {
public:
    AlsaSequencerPortList() = default;
    ~AlsaSequencerPortList();
    AlsaSequencerPortList(const AlsaSequencerPortList&) = delete;
    AlsaSequencerPortList& operator=(const AlsaSequencerPortList&) = delete;

    // Ports that others can send from (inputs for us) or to (outputs), in the sequencer's order.
    // Empty when the machine has no sequencer; opening it is tried again after a while.
    std::vector<MidiPortInfo> list(bool inputs);

private:
    static constexpr std::chrono::seconds retryAfterFailure{10};

    bool ensureOpen();

    std::mutex lock_;
    snd_seq_t* sequencer_ = nullptr;
    std::chrono::steady_clock::time_point lastFailure_{};
    bool failedBefore_ = false;
};
