// The headless audio device that the song tests run on: a private JACK server with the dummy
// driver, opened through JUCE's JACK device type.
#include "support/jack_dummy_server.h"
#include "support/sanitizer_slowdown.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using kelvanto::testing::JackDummyServer;

// Plays silence and notes what the device hands it. The fields are atomic because the device's
// thread writes them while the test's thread reads them.
class CountingCallback : public juce::AudioIODeviceCallback {
public:
    std::atomic<int> blocks{0};
    std::atomic<int> lastBlockSize{0};
    std::atomic<bool> outputsWritable{true};

    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
        for (int channel = 0; channel < numOutputs; ++channel) {
            // One null channel in any block clears the flag for good, as nothing sets it again;
            // the other channels are still silenced.
            if (outputs[channel] == nullptr)
                outputsWritable = false;
            else
                juce::FloatVectorOperations::clear(outputs[channel], numSamples);
        }
        lastBlockSize = numSamples;
        ++blocks;
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}
};

TEST(JackDummyServer, RunsTheAudioCallbackAtRealTimePace)
{
    JackDummyServer server;
    ASSERT_TRUE(server.start()) << server.getError();

    juce::AudioDeviceManager devices;
    ASSERT_EQ(server.openDevice(devices), "");
    auto* device = devices.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getTypeName(), "JACK");
    EXPECT_EQ(device->getCurrentSampleRate(), 44100.0);
    EXPECT_EQ(device->getCurrentBufferSizeSamples(), 256);
    EXPECT_EQ(device->getActiveOutputChannels().countNumberOfSetBits(), 2);

    CountingCallback callback;
    devices.addAudioCallback(&callback);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    juce::Thread::sleep(2000);
    // The count is read before the clock, and the rate uses the measured time, since a sleep may
    // last longer than the 2000 ms asked for.
    const int blocks = callback.blocks;
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    // The callback is declared after the device manager and so destroyed before it; it has to be
    // off the device by then.
    devices.removeAudioCallback(&callback);
    devices.closeAudioDevice();

    // These two checks stand before the skip, which leaves the test, so they also count in builds
    // too slow for the pace check.
    EXPECT_EQ(callback.lastBlockSize, 256);
    EXPECT_TRUE(callback.outputsWritable);
    if (kelvanto::testing::tooSlowForRealTime)
        GTEST_SKIP() << "the pace is not checked in a thread sanitizer build: its process callbacks run too slowly "
                        "for the server to keep real time ("
                     << blocks / seconds << " blocks a second)";
    // 44100 / 256 = 172 blocks a second; a loaded machine may skip a few.
    EXPECT_NEAR(blocks / seconds, 172.0, 25.0);
}

TEST(JackDummyServer, RunsAtTheRateAndBlockSizeAskedFor)
{
    // Both values differ from the 44100 and 256 that the default settings give in the test above,
    // so a server that ignored its settings would fail here.
    JackDummyServer server(JackDummyServer::Settings{48000, 128});
    ASSERT_TRUE(server.start()) << server.getError();
    juce::AudioDeviceManager devices;
    ASSERT_EQ(server.openDevice(devices), "");
    EXPECT_EQ(devices.getCurrentAudioDevice()->getCurrentSampleRate(), 48000.0);
    EXPECT_EQ(devices.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 128);
    devices.closeAudioDevice();
}

TEST(JackDummyServer, StopsTheServerItStarted)
{
    JackDummyServer server;
    ASSERT_TRUE(server.start()) << server.getError();
    // Stopped by hand rather than by the destructor, so that the object can still be asked whether
    // it runs.
    server.stop();
    EXPECT_FALSE(server.isRunning());

    // No client reaches a server of that name any more.
    std::unique_ptr<juce::AudioIODeviceType> jack(juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    // JUCE needs a scan before device names are asked for; passing false to getDeviceNames asks
    // for the outputs.
    jack->scanForDevices();
    EXPECT_TRUE(jack->getDeviceNames(false).isEmpty());
}

}  // namespace
