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
// start() runs `jackd -n <name> --no-realtime -d dummy -r <rate> -p <block>` under a server
// name of its own and points this process at it (JACK_DEFAULT_SERVER), so that several test
// programs can run at once. Any JACK client of this process then reaches this server, including
// an AudioDeviceManager initialised with its defaults. The destructor stops the server.

#include <juce_audio_devices/juce_audio_devices.h>

#include <sys/types.h>

namespace kelvanto::testing {

class JackDummyServer {
public:
    struct Settings {
        int sampleRate = 44100;
        int blockSize = 256;
        // The server and its clients' audio threads with real-time scheduling, where the machine
        // allows it; off by default, as on a machine the tests share.
        bool realtime = false;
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
    bool isRunning() const { return pid_ > 0; }

    const juce::String& getError() const { return error_; }
    const juce::String& getServerName() const { return name_; }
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

    Settings settings_;
    juce::String name_;
    juce::File log_;
    juce::String error_;
    pid_t pid_ = -1;
};

}  // namespace kelvanto::testing
