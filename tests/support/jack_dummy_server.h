#pragma once
// A private JACK server with the dummy driver: a headless audio device that runs the audio
// callbacks at real-time pace on a machine with no sound card.
//
// Usage, in a test or a benchmark:
//     JackDummyServer server;                     // 44100 Hz, 256-frame blocks
//     ASSERT_TRUE(server.start()) << server.getError();
//     juce::AudioDeviceManager devices;
//     ASSERT_EQ(server.openDevice(devices), "");  // JUCE's JACK device on this server
//     devices.addAudioCallback(&callback);        // called about 172 times a second
//     ...
//     devices.closeAudioDevice();                 // before the server stops
//
// start() runs `jackd -n <name> --no-realtime -d dummy -r <rate> -p <block>` under a name from
// the tests' pool that no other server holds (jack_server_name.h), so that several test programs
// can run at once, and points this process at it (JACK_DEFAULT_SERVER). Any JACK client of this
// process then reaches this server, including an AudioDeviceManager initialised with its defaults.
// The destructor stops the server with SIGTERM, which frees its place in libjack's table of
// running servers; so does the end of the program, whatever ends it (jack_server_process.h).
// Once stopped, the name may serve another program's server at once, so this process's clients
// are pointed at no server.

#include "support/jack_server_name.h"
#include "support/jack_server_process.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <optional>

namespace kelvanto::testing {

class JackDummyServer {
public:
    struct Settings {
        int sampleRate = 44100;
        int blockSize = 256;
        // The server and its clients' audio threads with real-time scheduling, where the machine
        // allows it; off by default, as on a machine the tests share.
        bool realtime = false;
        // How long start() waits for a free place in libjack's table of running servers, which
        // other servers on the machine may fill for a while.
        int busyTableTimeoutMs = 120000;
    };

    JackDummyServer();
    explicit JackDummyServer(Settings settings);
    ~JackDummyServer();

    JackDummyServer(const JackDummyServer&) = delete;
    JackDummyServer& operator=(const JackDummyServer&) = delete;

    // Starts the server and waits until it accepts clients. False when it could not: the reason
    // is in getError().
    bool start();
    // Stops the server; any device still open on it stops receiving callbacks.
    void stop();
    bool isRunning() const { return running_; }

    const juce::String& getError() const { return error_; }
    // The pool's name the server runs under; empty while it does not run.
    juce::String getServerName() const { return running_ ? name_->text() : juce::String(); }
    const Settings& getSettings() const { return settings_; }
    // What the server writes (its complaints: clients that missed a cycle, among others); deleted
    // when the server stops.
    const juce::File& getLogFile() const { return log_; }

    // Opens `devices` on this server's playback ports with the given number of output channels
    // and no inputs. Returns an error text, empty on success.
    juce::String openDevice(juce::AudioDeviceManager& devices, int outputChannels = 2) const;

private:
    bool startOnce();
    bool waitUntilReady();
    void abandonStart();

    Settings settings_;
    std::optional<JackServerName> name_;
    JackServerProcess process_;
    juce::File log_;
    juce::String error_;
    bool running_ = false;
};

}  // namespace kelvanto::testing
