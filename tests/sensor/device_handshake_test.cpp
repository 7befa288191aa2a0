// The device list and the sensor handshake on the virtual MIDI backend: simulated sensors,
// electronic kits that never answer, unplugging, renaming, hover reports and the legacy probe.
#include "sensor_link_fixture.h"

#include "Communication/DeviceCommHandler.h"
#include "Sensor/JuceMidiBackend.h"

#include <algorithm>

using namespace kelvanto::testing;
using Id = SimulatedSensor::MessageId;

namespace {

// The complete handshake in its order. Comparing a sensor's whole request list with this also
// shows that nothing was sent twice.
const std::vector<uint8_t> handshakeRequests{Id::hello, Id::statusStatic, Id::kitConfigGet, Id::statusDynamic};

// The probe is a control change on channel 2, controller 120, value 0. The length is tested first,
// so the second and third bytes are read only when they exist.
bool isLegacyProbe(const juce::MidiMessage& message)
{
    const auto* raw = message.getRawData();
    return message.getRawDataSize() == 3 && raw[0] == 0xB1 && raw[1] == 0x78 && raw[2] == 0x00;
}

int countLegacyProbes(const SimulatedSensor& device)
{
    int probes = 0;
    for (const auto& message : device.getOtherMessages())
        probes += isLegacyProbe(message) ? 1 : 0;
    return probes;
}

}  // namespace

// The match is case-sensitive and needs more than the bare model name: "ZQ1" and "zq1 Left" stay
// as they are.
TEST(DeviceNames, OnlyTheTwoSensorModelsGetARandomSuffix)
{
    const juce::String suffixPattern = "0123456789abcdef";
    struct Case {
        juce::String input;
        bool suffixed;
    };
    for (const auto& c : {Case{"ZQ1 Left", true}, Case{"ZQ2 Right", true}, Case{"ZQ3 Left", false}, Case{"USB Drum Kit", false},
                          Case{"ZQ1", false}, Case{"zq1 Left", false}}) {
        const auto name = MidiDeviceEntry::makeDeviceName(c.input);
        if (!c.suffixed) {
            EXPECT_EQ(name, c.input);
            continue;
        }
        // A dash and eight hex digits make nine characters: "ZQ1 Left" grows from 8 to 17.
        ASSERT_EQ(name.length(), c.input.length() + 9) << name;
        EXPECT_TRUE(name.startsWith(c.input + "-")) << name;
        EXPECT_TRUE(name.getLastCharacters(8).containsOnly(suffixPattern)) << name;
        // Eight hex digits give about 4.3 billion suffixes, so two equal ones in a row are not a
        // practical concern.
        EXPECT_NE(name, MidiDeviceEntry::makeDeviceName(c.input)) << "two connections, two names";
    }
}

TEST(DeviceNames, AlsaLoopbackPortIsNeverOffered)
{
    EXPECT_TRUE(JuceMidiBackend::isHiddenPort("Midi Through Port-0"));
    EXPECT_FALSE(JuceMidiBackend::isHiddenPort("ZQ1 Left"));
    EXPECT_FALSE(JuceMidiBackend::isHiddenPort("USB Drum Kit"));
}

TEST_F(SensorLinkTest, TwoSensorsAndASilentKitAreToldApartByTheHandshake)
{
    // Zero and one-digit bytes are in this address on purpose: it is expected below as
    // "a:0:ff:12:3:b4", lower-case hex without leading zeros.
    auto left = addSensor("ZQ1 Left", sensorIdentity({0x0A, 0x00, 0xFF, 0x12, 0x03, 0xB4}));
    auto kit = addSensor("USB Drum Kit", sensorIdentity());
    kit->setSilent(true);
    // The second argument makes this a foot sensor. The values set next test the edges: the
    // highest battery byte, a temperature below zero (-3 half degrees is -1.5) and a hardware
    // version that reads 12 in decimal but C in hex.
    auto identity = sensorIdentity({0, 0, 0, 0, 0, 0}, true);
    identity.battery = 255;
    identity.temperatureHalfDegrees = -3;
    identity.hardwareVersion = 0x0C;
    auto right = addSensor("ZQ2 Right", identity);

    handler->connectAvailableDevices();

    ASSERT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));
    ASSERT_TRUE(waitForState("ZQ2 Right-", MidiDeviceEntry::ready));
    ASSERT_TRUE(waitForState("USB Drum Kit", MidiDeviceEntry::noHandshakeReply));

    // One list per record during the pass (1, 2, 3 records), and one after each sensor's
    // handshake, which may come before the pass has ended.
    const auto lists = listener.getLists();
    // Three lists from the pass and two from the sensors that finish their handshake. The silent
    // kit adds none when its wait ends.
    ASSERT_EQ(lists.size(), 5u);
    std::vector<size_t> sizes;
    for (const auto& list : lists)
        sizes.push_back(list.size());
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
    EXPECT_EQ(sizes.front(), 1u);
    // The first list has one record, so the other four must have two or three. Both 1, 2, 3, 3, 3
    // and 1, 2, 2, 3, 3 pass, depending on how early a handshake ends.
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 2u) + std::count(sizes.begin(), sizes.end(), 3u), 4);
    EXPECT_EQ(sizes.back(), 3u);

    EXPECT_EQ(left->getRequestIds(), handshakeRequests);
    EXPECT_EQ(right->getRequestIds(), handshakeRequests);

    // Looked up by its beginning, because the rest of the name is random.
    const auto leftRecord = deviceNamedLike("ZQ1 Left-");
    EXPECT_TRUE(leftRecord->getIsKelvantoSensor());
    EXPECT_EQ(leftRecord->getMacAddress(), "a:0:ff:12:3:b4");
    EXPECT_EQ(leftRecord->getHardwareVersion(), "3");
    EXPECT_EQ(leftRecord->getFirmwareVersion(), "12");
    EXPECT_EQ(leftRecord->getBattery(), 87);
    // The literal is split before the C because C is a hex digit and would otherwise be read as
    // part of the escape `\xb0`.
    EXPECT_EQ(leftRecord->getTemperature(),
              juce::String::fromUTF8("23.5\xc2\xb0"
                                     "C"));
    EXPECT_FALSE(leftRecord->getIsFootSensor());
    EXPECT_TRUE(leftRecord->isReadySensor());

    const auto rightRecord = deviceNamedLike("ZQ2 Right-");
    EXPECT_EQ(rightRecord->getMacAddress(), "0:0:0:0:0:0");
    EXPECT_EQ(rightRecord->getHardwareVersion(), "12");
    EXPECT_EQ(rightRecord->getBattery(), 255);
    EXPECT_EQ(rightRecord->getTemperature(),
              juce::String::fromUTF8("-1.5\xc2\xb0"
                                     "C"));
    EXPECT_TRUE(rightRecord->getIsFootSensor());

    // The kit got the hello alone, frame for frame, and then the legacy probe.
    const auto kitRecord = deviceNamedLike("USB Drum Kit");
    EXPECT_FALSE(kitRecord->getIsKelvantoSensor());
    EXPECT_FALSE(kitRecord->isReadySensor());
    EXPECT_EQ(kitRecord->getMacAddress(), "");
    const auto kitRequests = kit->getRequests();
    ASSERT_EQ(kitRequests.size(), 1u);
    // The hello carries the handshake constant, so its exact bytes can be compared only when the
    // default constant is in use.
    if (SensorProtocolSettings::handshakeConstant() == SensorProtocolSettings::defaultHandshakeConstant) {
        const std::vector<uint8_t> helloFrame{0xF0, 0x66, 0x00, 0x16, 0x59, 0x62, 0x14, 0x00, 0xF7};
        EXPECT_EQ(kitRequests[0].frame, helloFrame);
    }
    // The probe follows the state change on the device's own thread: it may still be on its way.
    EXPECT_TRUE(pumpMessagesUntil([&] { return countLegacyProbes(*kit) > 0; }));
    EXPECT_EQ(countLegacyProbes(*kit), 1);
    EXPECT_EQ(countLegacyProbes(*left), 0);
}

TEST_F(SensorLinkTest, WrongHandshakeConstantLeavesTheDeviceWaitingWithoutAProbe)
{
    auto identity = sensorIdentity();
    // Flips every bit of one byte, so the constant is wrong whatever its value was.
    identity.helloConstant[3] ^= 0xFF;
    auto other = addSensor("ZQ1 Left", identity);

    handler->connectAvailableDevices();
    // Nothing is expected to happen, so there is no condition to wait for. 800 ms is longer than
    // the wait for a reply, which a sensor answering after 650 ms already misses; the state still
    // being `handshaking` shows that a wrong answer ends that wait.
    pumpMessagesFor(800);

    const auto record = deviceNamedLike("ZQ1 Left-");
    EXPECT_EQ(record->getHandshakeState(), MidiDeviceEntry::handshaking);
    EXPECT_FALSE(record->getIsKelvantoSensor());
    EXPECT_EQ(other->getRequestIds(), std::vector<uint8_t>{Id::hello});
    EXPECT_EQ(countLegacyProbes(*other), 0);
    EXPECT_EQ(listener.getLists().size(), 1u);
}

TEST_F(SensorLinkTest, LateSensorIsProbedAndStillBecomesReady)
{
    auto late = addSensor("ZQ1 Left", sensorIdentity());
    // Longer than the handshake waits, so the device is first marked as not answering. Its late
    // reply must then still be accepted.
    late->setReplyDelayMs(650);

    handler->connectAvailableDevices();
    ASSERT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::noHandshakeReply));
    EXPECT_TRUE(pumpMessagesUntil([&] { return countLegacyProbes(*late) > 0; }));
    EXPECT_EQ(countLegacyProbes(*late), 1);

    // Four requests answered after 650 ms each take at least 2600 ms, hence the longer limit.
    ASSERT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready, 5000));
    EXPECT_EQ(late->getRequestIds(), handshakeRequests);
    EXPECT_TRUE(deviceNamedLike("ZQ1 Left-")->isReadySensor());
}

TEST_F(SensorLinkTest, SensorThatStopsAnsweringBeforeItsKitRecordIsNeverReady)
{
    auto sensor = addSensor("ZQ1 Left", sensorIdentity());
    // The two requests before this one are answered, so the address is known below although the
    // handshake never finishes.
    sensor->ignoreRequests({Id::kitConfigGet});

    handler->connectAvailableDevices();
    ASSERT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::noHandshakeReply));
    const auto record = deviceNamedLike("ZQ1 Left-");
    EXPECT_EQ(record->getMacAddress(), "a:0:ff:12:3:b4");

    // A status report without the kit record must not make it ready: placement would send an
    // empty kit record back to the sensor.
    std::vector<uint8_t> statusReply{0x02, 0, 0, 50, 0, 0, 0, 0, 0, 0, 40};
    // The message is packed first and 0x66 put in front afterwards, as that byte stands unpacked
    // right after 0xF0 in a frame. The 50 in the message is the battery value awaited below, which
    // proves that the report was read.
    auto body = SimulatedSensor::pack(statusReply);
    body.insert(body.begin(), 0x66);
    sensor->sendSysexBody(body);
    ASSERT_TRUE(pumpMessagesUntil([&] { return record->getBattery() == 50; }));

    EXPECT_EQ(record->getHandshakeState(), MidiDeviceEntry::noHandshakeReply);
    EXPECT_FALSE(record->isReadySensor());
    // The address matches, so only the missing ready state can hold this request back.
    handler->setSensorPlacement(true, "a:0:ff:12:3:b4");
    pumpMessagesFor(100);
    EXPECT_EQ(sensor->countRequests(Id::kitConfigSet), 0);
    EXPECT_EQ(sensor->getCommitCount(), 0);
    EXPECT_EQ(listener.getLists().size(), 1u) << "no handshake was reported";
}

TEST_F(SensorLinkTest, ReadySensorThatFallsSilentKeepsItsState)
{
    auto sensor = addSensor("ZQ1 Left", sensorIdentity());
    handler->connectAvailableDevices();
    ASSERT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));

    sensor->setSilent(true);
    const auto record = deviceNamedLike("ZQ1 Left-");
    record->refreshSensorStatus();
    // The first of the two was part of the handshake; the second is the refresh that gets no
    // answer.
    ASSERT_TRUE(pumpMessagesUntil([&] { return sensor->countRequests(Id::statusDynamic) == 2; }));
    // Outlasts the handshake's wait for a reply, so a lost ready state or a probe would have shown
    // by now.
    pumpMessagesFor(700);

    EXPECT_EQ(record->getHandshakeState(), MidiDeviceEntry::ready);
    EXPECT_EQ(countLegacyProbes(*sensor), 0);
}

TEST_F(SensorLinkTest, DeviceUnpluggedDuringItsHandshakeLeavesTheList)
{
    auto sensor = addSensor("ZQ1 Left", sensorIdentity());
    // Keeps the handshake open long enough to unplug the sensor between the hello and its reply.
    sensor->setReplyDelayMs(200);
    handler->connectAvailableDevices();
    ASSERT_TRUE(pumpMessagesUntil([&] { return sensor->countRequests(Id::hello) == 1; }));
    // A counted reference keeps the record alive after the handler drops it, so its state can
    // still be read.
    MidiDeviceEntry::Ptr record = deviceNamedLike("ZQ1 Left-");

    sensor->unplug();
    handler->pollSensor();

    EXPECT_TRUE(handler->getConnectedMidiDevices().isEmpty());
    pumpMessagesFor(700);
    EXPECT_NE(record->getHandshakeState(), MidiDeviceEntry::ready);
    // Any other holder, such as a pending callback, would raise this count and keep the record and
    // its command thread alive.
    EXPECT_EQ(record->getReferenceCount(), 1) << "only this test still holds the record";
    record = nullptr;
    EXPECT_TRUE(pumpMessagesUntil([] { return DeviceCommHandler::getNumInstances() == 0; }))
        << "the record's command thread is gone with it";

    // Plugged in again, it is found by the next poll and greeted anew.
    sensor->setReplyDelayMs(0);
    sensor->plugIn();
    handler->pollSensor();
    EXPECT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));
}

TEST_F(SensorLinkTest, NotesCarryTheRenamedDeviceNameAndReconnectionRenamesAgain)
{
    auto sensor = addSensor("ZQ1 Left", sensorIdentity());
    handler->connectAvailableDevices();
    ASSERT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));
    const auto first = deviceNamedLike("ZQ1 Left-");

    sensor->strike(38, 100);
    ASSERT_TRUE(pumpMessagesUntil([&] { return listener.getNotes().size() == 1; }));
    EXPECT_EQ(listener.getNotes()[0].deviceName, first->getName());
    EXPECT_EQ(listener.getNotes()[0].note, 38);
    EXPECT_EQ(listener.getNotes()[0].velocity, 100);

    // Within 750 ms with the same ports, a second pass changes nothing.
    handler->connectAvailableDevices();
    EXPECT_EQ(deviceNamedLike("ZQ1 Left-"), first);

    // Just past the debounce time, so this pass does reconnect although the ports are the same.
    pumpMessagesFor(MidiDeviceHandler::reconnectDebounceMs + 50);
    handler->connectAvailableDevices();
    const auto second = deviceNamedLike("ZQ1 Left-");
    ASSERT_NE(second, nullptr);
    // Reconnecting builds a new record instead of reusing the old one, and with it a new random
    // suffix. A name kept from before no longer finds the device, as the lookups at the end show.
    EXPECT_NE(second, first);
    EXPECT_NE(second->getName(), first->getName());
    ASSERT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));
    EXPECT_EQ(sensor->countRequests(Id::hello), 2) << "the handshake runs again";

    sensor->strike(42, 64);
    ASSERT_TRUE(pumpMessagesUntil([&] { return listener.getNotes().size() == 2; }));
    EXPECT_EQ(listener.getNotes()[1].deviceName, second->getName()) << "the replaced record delivers nothing";

    EXPECT_EQ(handler->getDeviceByName(second->getName()), second);
    EXPECT_EQ(handler->getDeviceByName(first->getName()), nullptr);
    // Names are compared with their case.
    EXPECT_EQ(handler->getDeviceByName(second->getName().toLowerCase()), nullptr);
}

TEST_F(SensorLinkTest, PortsArePairedByNameAndALoneInputCausesNoReconnects)
{
    auto synthOut = backend->addDevice("Soft Synth", false, true);
    auto pedal = backend->addDevice("Foot Pedal", true, false);
    auto sensor = addSensor("ZQ1 Left", sensorIdentity());

    handler->connectAvailableDevices();
    ASSERT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));
    const auto devices = handler->getConnectedMidiDevices();
    // A record needs both an input and an output of the same name, so the lone synth output and
    // the lone pedal input make none.
    ASSERT_EQ(devices.size(), 1);
    const auto record = deviceNamedLike("ZQ1 Left-");

    // Three polls half a debounce time apart cover one and a half times that span. A reconnect
    // caused by the unpaired ports could therefore not stay hidden behind the debounce.
    for (int poll = 0; poll < 3; ++poll) {
        pumpMessagesFor(MidiDeviceHandler::reconnectDebounceMs / 2);
        handler->pollSensor();
    }
    EXPECT_EQ(deviceNamedLike("ZQ1 Left-"), record);
    EXPECT_EQ(sensor->countRequests(Id::hello), 1);
}

TEST_F(SensorLinkTest, HoverReportReachesTheListenerAndAnswersNoRequest)
{
    auto sensor = addSensor("ZQ1 Left", sensorIdentity());
    handler->connectAvailableDevices();
    ASSERT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));
    const auto record = deviceNamedLike("ZQ1 Left-");

    // The pad request waits for a reply that never comes; a hover arrives meanwhile.
    sensor->ignoreRequests({Id::padConfigSet});
    record->sendPadConfig(0, 0, 0, 36, 38, 40, 0, 0, 0, 10, 0xFF8800, "10");
    // Queued behind the unanswered pad request, so the moment it is sent shows when that request
    // stopped waiting.
    record->sendPadRemove(1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return sensor->countRequests(Id::padConfigSet) == 1; }));
    sensor->sendHover(1, 13);

    ASSERT_TRUE(pumpMessagesUntil([&] { return listener.getHovers().size() == 1; }));
    const auto hover = listener.getHovers()[0];
    EXPECT_EQ(hover.device, record);
    EXPECT_EQ(hover.value, 1);
    EXPECT_EQ(hover.padNumber, 13);

    // If the hover had been taken for the reply, the removal would have gone out within these 250
    // ms. It goes out later, once the wait has run out.
    pumpMessagesFor(250);
    EXPECT_EQ(sensor->countRequests(Id::padRemove), 0) << "the pad request is still waiting";
    EXPECT_TRUE(pumpMessagesUntil([&] { return sensor->countRequests(Id::padRemove) == 1; }));
}

TEST_F(SensorLinkTest, LegacyProbeAnswerCountsOnlyAfterTheProbe)
{
    auto legacy = addSensor("Old Sensor", sensorIdentity());
    // Ignores the hello but answers the probe, which is how this device differs from a silent kit.
    legacy->ignoreRequests({Id::hello});
    legacy->setAnswersLegacyCheck(true);
    handler->connectAvailableDevices();
    const auto record = deviceNamedLike("Old Sensor");

    // Before the probe, controller 21 value 3 means nothing.
    record->onCCErrorLegacy(3);
    EXPECT_FALSE(record->getIsKelvantoLegacySensor());

    ASSERT_TRUE(waitForState("Old Sensor", MidiDeviceEntry::noHandshakeReply));
    // The answer comes after the state change, so it needs a wait of its own.
    ASSERT_TRUE(pumpMessagesUntil([&] { return record->getIsKelvantoLegacySensor(); }));
    EXPECT_EQ(countLegacyProbes(*legacy), 1);
    EXPECT_FALSE(record->getIsKelvantoSensor());
}

TEST_F(SensorLinkTest, PlacementRewritesOnlyThePlacementBytesOfTheSensorsKitRecord)
{
    auto sensor = addSensor("ZQ1 Left", sensorIdentity());
    auto kit = addSensor("USB Drum Kit", sensorIdentity());
    kit->setSilent(true);
    handler->connectAvailableDevices();
    ASSERT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));
    ASSERT_TRUE(waitForState("USB Drum Kit", MidiDeviceEntry::noHandshakeReply));
    // A copy of the whole kit record, against which both placement changes are compared.
    const auto before = sensor->getKit();

    handler->setSensorPlacement(true, "A:0:FF:12:3:B4");  // the address must match exactly
    handler->setSensorPlacement(true, "");  // the kit's empty address
    pumpMessagesFor(100);
    EXPECT_EQ(sensor->countRequests(Id::kitConfigSet), 0);
    // The one request is the hello, so the empty address did not select the kit.
    EXPECT_EQ(kit->getRequests().size(), 1u);

    handler->setSensorPlacement(true, "a:0:ff:12:3:b4");
    // The commit is the last step of a placement change, so waiting for it means the new kit
    // record has already been written.
    ASSERT_TRUE(pumpMessagesUntil([&] { return sensor->getCommitCount() == 1; }));
    const auto footKit = sensor->getKit();
    // Only the lowest bit of this byte marks the foot placement; the other bits must keep their
    // values.
    EXPECT_EQ(footKit[2], before[2] | 1);
    EXPECT_EQ(footKit[12], 20);
    for (size_t i = 0; i < footKit.size(); ++i) {
        if (i != 2 && i != 12) {
            EXPECT_EQ(footKit[i], before[i]) << "kit byte at wire offset " << i + 1;
        }
    }
    EXPECT_TRUE(deviceNamedLike("ZQ1 Left-")->getIsFootSensor());
    EXPECT_EQ(sensor->getRequestIds().back(), Id::configCommit);

    handler->setSensorPlacement(false, "a:0:ff:12:3:b4");
    ASSERT_TRUE(pumpMessagesUntil([&] { return sensor->getCommitCount() == 2; }));
    // Going back must restore both placement bytes exactly, not just clear the bit.
    EXPECT_EQ(sensor->getKit(), before);
    EXPECT_FALSE(deviceNamedLike("ZQ1 Left-")->getIsFootSensor());
}
