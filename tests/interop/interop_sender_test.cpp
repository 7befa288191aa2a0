// Every engine event becomes the port message the app library expects, value types included.
#include "Interop/KelvantoInteropSender.h"
#include "Interop/ScriptApiBinding.h"
#include "runtime/Ports.h"
#include "runtime/ScriptApi.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>

namespace {

using kelvanto::runtime::PortMessage;
using kelvanto::runtime::PortValue;

// The std::string is built explicitly so that the text alternative is chosen, not whatever a bare
// pointer might convert to.
PortValue t(const char* text)
{
    return PortValue(std::string(text));
}
// A whole number and a double are different alternatives of the value, so i(1) and d(1.0) do not
// compare equal. The expected lists rely on this to check kinds as well as numbers.
PortValue i(int32_t value)
{
    return PortValue(value);
}
PortValue d(double value)
{
    return PortValue(value);
}

// Connects a real receive port to a vector, so the tests see what arrives after the trip through
// the port. The vector is declared before the port and so destroyed after it, which keeps the
// callback's target alive as long as the port. SetUp leaves the message port unset; each test
// chooses when to set it.
class InteropSender : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptApiBinding::resetForTesting();
        ASSERT_EQ(ScriptApiBinding::initialize(KelvantoScriptApiGetData()), 0);
    }
    void TearDown() override { ScriptApiBinding::resetForTesting(); }

    // Waits for at least the expected number, then pumps a little longer so that surplus messages
    // are caught too. It uses EXPECT because ASSERT needs a function returning void; after a
    // timeout the caller still gets what did arrive.
    std::vector<PortMessage> deliver(size_t expected)
    {
        EXPECT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return received.size() >= expected; }));
        kelvanto::testing::pumpMessagesFor(10);
        return received;
    }

    std::vector<PortMessage> received;
    kelvanto::runtime::ReceivePort port{[this](const PortMessage& m) { received.push_back(m); }};
    KelvantoInteropSender sender;
};

TEST_F(InteropSender, NothingIsPostedWithoutAPortNorLaterWhenThePortArrives)
{
    sender.handleNoteOn("AA", 10, 38, 100.0f, 1.5, 1000.0);
    sender.handleDevicesEmpty();
    sender.postDeviceList({});
    // The port is set only after the three events, so a sender that queued them would deliver them
    // during the pumping below.
    ScriptApiBinding::setMessagePort(port.number());
    kelvanto::testing::pumpMessagesFor(30);
    EXPECT_TRUE(received.empty());
}

TEST_F(InteropSender, EachEventBecomesItsMessageWithExactValueKinds)
{
    ScriptApiBinding::setMessagePort(port.number());
    sender.handleNoteOn("AA:BB", 10, 38, 100.0f, 1.25, 5000.5);
    // An empty address does not stop a note: it is sent with empty text, unlike the hover state
    // further down.
    sender.handleNoteOn("", 1, 36, 1.0f, 0.0, 5001.25);
    sender.handleDrumkitLoaded(0.5);
    sender.postHoverState("AA:BB", 3, 12);
    sender.postHoverState("", 3, 12);  // no address yet: no message
    sender.handleDevicesEmpty();
    sender.handleControllerMessage("AA:BB", 1, 7, 100, 0.0);  // stays in the host
    sender.handleLogMessage("log");  // stays in the host
    sender.stoppedAudioRecording("/home/u/Documents/Recording.wav");
    sender.permissionRequested(true);
    sender.startSendingMidi();
    sender.addMidiData(3, 1.5, 0.25, 42, 90);
    sender.startSendingTimeSignatures();
    sender.addedTimeSignature({2.0, 3, 4});
    sender.timeSignaturesSent();
    sender.sendBpmTempo(120.0);
    sender.sentAllMidi();
    sender.musicTimeUpdated(1.0, 180.0, 10.0, 20.0, std::nullopt);  // nothing sounds: the four values of old
    sender.musicTimeUpdated(2.0, 180.0, 10.0, 20.0, 7000.25);  // heard: its moment follows
    juce::Array<AndroidBluetoothMidiDevice> phoneDevices;
    // The two devices differ in their last number to cover both texts: 1 becomes "connected" and 9
    // becomes empty text. One call yields a message per device, each carrying the list's length,
    // 2.
    phoneDevices.add({"Pad", "11:22", 1});
    phoneDevices.add({"Stick", "33:44", 9});
    sender.androidDeviceListUpdated(phoneDevices);

    const std::vector<PortMessage> expected{
        {t("handleNoteOn"), t("AA:BB"), i(10), i(38), d(100.0), d(1.25), d(5000.5)},
        {t("handleNoteOn"), t(""), i(1), i(36), d(1.0), d(0.0), d(5001.25)},
        {t("handleDrumkitLoaded"), d(0.5)},
        {t("handleHoverStateChanged"), t("AA:BB"), i(3), i(12)},
        {t("handleDevicesEmpty")},
        {t("stoppedAudioRecording"), t("/home/u/Documents/Recording.wav")},
        {t("permissionRequested"), PortValue(true)},
        {t("startSendingMidi")},
        {t("addMidiData"), i(3), d(1.5), d(0.25), i(42), i(90)},
        {t("startSendingTimeSignatures")},
        {t("addedTimeSignature"), d(2.0), i(3), i(4)},
        {t("timeSignaturesSent")},
        {t("sendBpmTempo"), d(120.0)},
        {t("sentAllMidi")},
        {t("musicTimeUpdated"), d(1.0), d(180.0), d(10.0), d(20.0)},
        {t("musicTimeUpdated"), d(2.0), d(180.0), d(10.0), d(20.0), d(7000.25)},
        {t("androidDeviceListUpdated"), i(2), t("Pad"), t("11:22"), t("connected")},
        {t("androidDeviceListUpdated"), i(2), t("Stick"), t("33:44"), t("")},
    };
    // Whole messages are compared in order, so an event that should stay in the host would shift
    // the list and fail. The float 100.0f must also arrive as a double.
    EXPECT_EQ(deliver(expected.size()), expected);
}

TEST_F(InteropSender, DeviceListIsSentAsJsonOrAsEmptyWhenEverythingIsFiltered)
{
    ScriptApiBinding::setMessagePort(port.number());
    // The list has one row but nothing to show after filtering, so the message has another name
    // and no JSON at all.
    sender.postDeviceList({{"Network Session 1", {}, 0, false, {}, {}}});
    sender.postDeviceList({{"ZQ1 Stick", "AA", 80, false, "1.2", "3"}});

    const auto messages = deliver(2);
    // Stops here if the count is wrong, because the lines below index into the list.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], (PortMessage{t("handleAvailableMidiDevicesEmpty")}));
    ASSERT_EQ(messages[1].size(), 2u);
    EXPECT_EQ(std::get<std::string>(messages[1][0]), "handleAvailableMidiDevicesUpdated");
    const auto json = juce::JSON::parse(juce::String(std::get<std::string>(messages[1][1])));
    EXPECT_EQ(json["0"]["name"].toString(), "ZQ1 Stick");
    EXPECT_EQ(json["0"]["uuid"].toString(), "AA");
}

}  // namespace
