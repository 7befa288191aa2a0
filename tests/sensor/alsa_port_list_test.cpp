// The system's MIDI ports as the one kept-open sequencer client lists them: the same names and
// identifiers as the framework's own listing, which the device handler opens ports by, and a port
// that appears later is seen without reopening anything. Skipped on machines without an ALSA
// sequencer (no /dev/snd/seq, as in most containers).
#include "Sensor/AlsaSequencerPortList.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<MidiPortInfo> frameworkListing(bool inputs)
{
    std::vector<MidiPortInfo> ports;
    for (const auto& device : inputs ? juce::MidiInput::getAvailableDevices() : juce::MidiOutput::getAvailableDevices())
        ports.push_back({device.name, device.identifier});
    return ports;
}

bool contains(const std::vector<MidiPortInfo>& ports, const juce::String& name)
{
    return std::any_of(ports.begin(), ports.end(), [&](const MidiPortInfo& port) { return port.name == name; });
}

TEST(AlsaPortList, ListsWhatTheFrameworkListsAndSeesNewPorts)
{
    snd_seq_t* other = nullptr;
    if (snd_seq_open(&other, "default", SND_SEQ_OPEN_DUPLEX, 0) != 0)
        GTEST_SKIP() << "no ALSA sequencer on this machine";
    AlsaSequencerPortList list;
    const auto before = list.list(true);

    // Another program's port, both ways, as a USB kit shows one.
    snd_seq_set_client_name(other, "Kelvanto test kit");
    const int port = snd_seq_create_simple_port(other, "Test kit port",
                                                SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_WRITE |
                                                    SND_SEQ_PORT_CAP_SUBS_WRITE,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(port, 0);
    const juce::String identifier = juce::String(snd_seq_client_id(other)) + "-" + juce::String(port);

    for (const bool inputs : {true, false}) {
        SCOPED_TRACE(inputs ? "inputs" : "outputs");
        const auto listed = list.list(inputs);
        EXPECT_TRUE(std::find(listed.begin(), listed.end(), MidiPortInfo{"Test kit port", identifier}) != listed.end());
        EXPECT_EQ(listed, frameworkListing(inputs));
    }
    EXPECT_FALSE(contains(before, "Test kit port"));

    snd_seq_delete_simple_port(other, port);
    EXPECT_FALSE(contains(list.list(true), "Test kit port")) << "a port that went is gone from the list";
    snd_seq_close(other);
}

}  // namespace
