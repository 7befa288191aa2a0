// The drum kit's pads as the simulated sensors store them: slots, pad numbers, the slots left
// over, the commit, which devices take part, and the folding of calls in the quiet time.
#include "sensor_link_fixture.h"

#include "Configuration/DrumKitConfigurator.h"
#include "runtime/ManualScheduler.h"

using namespace kelvanto::testing;
using Id = SimulatedSensor::MessageId;
using kelvanto::runtime::Milliseconds;

namespace {

// A pads text of pads with these types and nothing else.
juce::String padsOfTypes(const std::vector<juce::String>& types)
{
    juce::StringArray pads;
    for (const auto& type : types)
        pads.add("{\"type\":\"" + type + "\",\"note_normal\":36}");
    return "[" + pads.joinIntoString(",") + "]";
}

juce::String repeated(const juce::String& type, int count)
{
    return padsOfTypes(std::vector<juce::String>(static_cast<size_t>(count), type));
}

std::vector<int> removedSlots(const SimulatedSensor& sensor)
{
    std::vector<int> slots;
    for (const auto& request : sensor.getRequests())
        if (request.id == Id::padRemove)
            slots.push_back(request.message[1]);
    return slots;
}

std::vector<int> slotRange(int first, int last)
{
    std::vector<int> slots;
    for (int slot = first; slot <= last; ++slot)
        slots.push_back(slot);
    return slots;
}

}  // namespace

class PadUploadTest : public SensorLinkTest {
protected:
    void SetUp() override
    {
        SensorLinkTest::SetUp();
        hand = addSensor("ZQ1 Left", sensorIdentity({0x0A, 0x00, 0xFF, 0x12, 0x03, 0xB4}, false));
        foot = addSensor("ZQ2 Right", sensorIdentity({0x0B, 0x01, 0x02, 0x03, 0x04, 0x05}, true));
        handler->connectAvailableDevices();
        ASSERT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));
        ASSERT_TRUE(waitForState("ZQ2 Right-", MidiDeviceEntry::ready));
        hand->clearRecords();
        foot->clearRecords();
    }

    // Runs an upload outside any quiet time and waits until both sensors have committed it.
    void uploadAndWait(const juce::String& pads)
    {
        scheduler.advance(Milliseconds(DrumKitConfigurator::quietTimeMs + 1));
        hand->clearRecords();
        foot->clearRecords();
        configurator.setupDrumKit(pads, {});
        ASSERT_TRUE(pumpMessagesUntil([&] { return hand->getCommitCount() == 1 && foot->getCommitCount() == 1; }));
    }

    // Lets queued requests reach the sensors, for checks that nothing more arrives.
    static void settle() { pumpMessagesFor(150); }

    kelvanto::runtime::ManualScheduler scheduler;
    DrumKitConfigurator configurator{*handler, scheduler};
    std::unique_ptr<SimulatedSensor> hand;
    std::unique_ptr<SimulatedSensor> foot;
};

TEST_F(PadUploadTest, EachSensorGetsThePadsOfItsPlacementInSlotsFromZero)
{
    struct Expected {
        std::map<int, int> handPadNumbers;  // slot -> pad number
        std::map<int, int> footPadNumbers;
    };
    struct Case {
        const char* what;
        juce::String pads;
        Expected expected;
    };
    std::map<int, int> seventeen;
    for (int slot = 0; slot < 17; ++slot)
        seventeen[slot] = 10 + slot;
    std::map<int, int> thirteen;
    for (int slot = 0; slot < 13; ++slot)
        thirteen[slot] = (20 + slot) & 0x1F;

    const std::vector<Case> cases{
        {"mixed kit", padsOfTypes({"Foot", "HandRow1", "HandRow1", "HandRow2"}), {{{0, 10}, {1, 11}, {2, 20}}, {{0, 0}}}},
        {"seventeen hand pads fill slot 16", repeated("HandRow1", 17), {seventeen, {}}},
        {"the thirteenth HandRow2 pad wraps to number 0", repeated("HandRow2", 13), {thirteen, {}}},
        {"unknown types take no slot", padsOfTypes({"Stick", "", "HandRow2", "Foot", "Foot"}), {{{0, 20}}, {{0, 0}, {1, 1}}}},
        {"no pads at all", "[]", {{}, {}}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uploadAndWait(c.pads);
        for (auto [sensor, expected] :
             {std::pair{hand.get(), c.expected.handPadNumbers}, std::pair{foot.get(), c.expected.footPadNumbers}}) {
            // Slot and pad number of each pad_config_set of this upload: wire bytes 1 and 12.
            std::map<int, int> padNumbers;
            for (const auto& request : sensor->getRequests())
                if (request.id == Id::padConfigSet)
                    padNumbers[request.message[1]] = request.message[12];
            EXPECT_EQ(padNumbers, expected);
            const int used = static_cast<int>(expected.size());
            EXPECT_EQ(removedSlots(*sensor), used <= 15 ? slotRange(used, 15) : std::vector<int>{});
            EXPECT_EQ(sensor->getRequestIds().back(), Id::configCommit);
            EXPECT_EQ(sensor->countRequests(Id::padConfigSet), used);
        }
    }

    // The name is the pad number before it wraps.
    uploadAndWait(repeated("HandRow2", 13));
    EXPECT_EQ(hand->getPadSlots().at(12).name, "32");
    EXPECT_EQ(hand->getPadSlots().at(0).name, "20");
}

TEST_F(PadUploadTest, PadFieldsReachTheWireAsTheSensorReadsThem)
{
    uploadAndWait(R"([{"type":"HandRow1","pitch":30.9,"yaw":110,"color":"#FF8800","note_normal":36,"note_left":38,
                      "cc_pitch":200},
                     {"type":"HandRow1","yaw":-30,"color":"ab-cd_ef","note_normal":-1,"note_right":40,"cc_pitch":7},
                     {"type":"HandRow2"}])");

    const auto slots = hand->getPadSlots();
    ASSERT_EQ(slots.size(), 3u);
    const auto& first = slots.at(0);
    EXPECT_EQ(first.yawLower, 85);
    EXPECT_EQ(first.yawUpper, -121);
    EXPECT_EQ(first.pitchLower, 5);
    EXPECT_EQ(first.pitchUpper, 55);
    EXPECT_EQ(first.noteNormal, 36);
    EXPECT_EQ(first.noteLeft, 38);
    EXPECT_EQ(first.noteRight, 0) << "no right note goes out as 0";
    EXPECT_EQ(first.ccPitch, 0) << "a controller of 128 or more goes out as 0";
    EXPECT_EQ(first.noteSpare, 0);
    EXPECT_EQ(first.spare, 0);
    EXPECT_EQ(first.padNumber, 10);
    EXPECT_EQ(first.red, 0xFF);
    EXPECT_EQ(first.green, 0x88);
    EXPECT_EQ(first.blue, 0x00);
    EXPECT_EQ(first.name, "10");
    EXPECT_EQ(first.trailing, (std::array<uint8_t, 4>{}));

    const auto& second = slots.at(1);
    EXPECT_EQ(second.yawLower, -55);
    EXPECT_EQ(second.yawUpper, -5);
    EXPECT_EQ(second.pitchLower, -25);
    EXPECT_EQ(second.pitchUpper, 25);
    EXPECT_EQ(second.noteNormal, 0);
    EXPECT_EQ(second.noteRight, 40);
    EXPECT_EQ(second.ccPitch, 7);
    EXPECT_EQ((second.red << 16) | (second.green << 8) | second.blue, 0xABCDEF);

    const auto& bare = slots.at(2);
    EXPECT_EQ(bare.padNumber, 20);
    EXPECT_EQ(bare.noteNormal, 0);
    EXPECT_EQ((bare.red | bare.green | bare.blue), 0);
}

TEST(PadColour, HexDigitsAreReadInOrderAndOnlyTheLastSixCount)
{
    struct Case {
        const char* text;
        unsigned int colour;
    };
    for (const auto& c : {Case{"#FF8800", 0xFF8800}, Case{"", 0}, Case{"0xFF00FF00", 0x00FF00}, Case{"#f8a", 0xF8A},
                          Case{"zz", 0}, Case{"#12345678", 0x345678}}) {
        EXPECT_EQ(DrumKitConfigurator::parseColour(c.text), c.colour) << c.text;
    }
}

TEST_F(PadUploadTest, OnlyReadySensorsOfTheGivenAddressTakePart)
{
    auto kit = addSensor("USB Drum Kit", sensorIdentity());
    kit->setSilent(true);
    auto identity = sensorIdentity({1, 2, 3, 4, 5, 6});
    identity.helloConstant[0] ^= 0xFF;
    auto stranger = addSensor("ZQ1 Stranger", identity);
    scheduler.advance(Milliseconds(MidiDeviceHandler::reconnectDebounceMs));
    pumpMessagesFor(MidiDeviceHandler::reconnectDebounceMs);
    handler->pollSensor();
    ASSERT_TRUE(waitForState("USB Drum Kit", MidiDeviceEntry::noHandshakeReply));
    ASSERT_TRUE(waitForState("ZQ1 Left-", MidiDeviceEntry::ready));
    ASSERT_TRUE(waitForState("ZQ2 Right-", MidiDeviceEntry::ready));
    kit->clearRecords();
    stranger->clearRecords();
    hand->clearRecords();
    foot->clearRecords();

    // One device by address, case ignored.
    scheduler.advance(Milliseconds(DrumKitConfigurator::quietTimeMs + 1));
    configurator.setupDrumKit(padsOfTypes({"HandRow1", "Foot"}), "A:0:FF:12:3:B4");
    ASSERT_TRUE(pumpMessagesUntil([&] { return hand->getCommitCount() == 1; }));
    settle();
    EXPECT_EQ(foot->getRequests().size(), 0u);

    // Everyone: the electronic kit and the sensor stuck in its handshake get nothing.
    scheduler.advance(Milliseconds(DrumKitConfigurator::quietTimeMs + 1));
    configurator.setupDrumKit(padsOfTypes({"HandRow1", "Foot"}), {});
    ASSERT_TRUE(pumpMessagesUntil([&] { return hand->getCommitCount() == 2 && foot->getCommitCount() == 1; }));
    settle();
    EXPECT_EQ(kit->getRequests().size(), 0u);
    EXPECT_EQ(stranger->getRequests().size(), 0u);

    // An address nobody has, and a pads text that is no list: nothing is sent.
    scheduler.advance(Milliseconds(DrumKitConfigurator::quietTimeMs + 1));
    configurator.setupDrumKit(padsOfTypes({"HandRow1"}), "ff:ff:ff:ff:ff:ff");
    scheduler.advance(Milliseconds(DrumKitConfigurator::quietTimeMs + 1));
    configurator.setupDrumKit("{\"type\":\"HandRow1\"}", {});
    scheduler.advance(Milliseconds(DrumKitConfigurator::quietTimeMs + 1));
    configurator.setupDrumKit("not json", {});
    settle();
    EXPECT_EQ(hand->getCommitCount(), 2);
    EXPECT_EQ(foot->getCommitCount(), 1);
}

// A sensor listed while its handshake still runs is skipped by the upload itself; it takes the
// pads once ready, exactly once.
TEST_F(PadUploadTest, ASensorStillInItsHandshakeGetsThePadsOnceReady)
{
    auto late = addSensor("ZQ1 Late", sensorIdentity({1, 2, 3, 4, 5, 6}));
    late->setReplyDelayMs(60);
    scheduler.advance(Milliseconds(MidiDeviceHandler::reconnectDebounceMs));
    pumpMessagesFor(MidiDeviceHandler::reconnectDebounceMs);
    handler->pollSensor();
    ASSERT_TRUE(waitForState("ZQ1 Late", MidiDeviceEntry::handshaking));

    // The first upload runs at once (no earlier one, so no quiet time).
    // The pass over the ports that listed it made new records of the other two, which may
    // still be in their own handshakes: they too take the pads once ready.
    configurator.setupDrumKit(padsOfTypes({"HandRow1", "Foot"}), {});
    EXPECT_EQ(late->getCommitCount(), 0) << "not ready at the upload";
    ASSERT_TRUE(pumpMessagesUntil(
        [&] {
            scheduler.runUntilIdle();
            return hand->getCommitCount() == 1 && foot->getCommitCount() == 1;
        },
        8000));
    // The handshake runs on (its replies come late); its report of being done brings the pads.
    ASSERT_TRUE(pumpMessagesUntil(
        [&] {
            scheduler.runUntilIdle();
            return late->getCommitCount() == 1;
        },
        8000))
        << "the pads reach it once its handshake is done";
    scheduler.runUntilIdle();
    settle();
    EXPECT_EQ(late->getCommitCount(), 1) << "once";
    EXPECT_EQ(hand->getCommitCount(), 1) << "the ready sensors are not sent the pads again";
    EXPECT_EQ(foot->getCommitCount(), 1);
}

// A sensor that connects after uploads to every sensor takes the newest of them once its
// handshake is done, and once only.
TEST_F(PadUploadTest, ASensorConnectedAfterTheUploadGetsTheNewestPads)
{
    uploadAndWait(padsOfTypes({"HandRow1", "Foot"}));
    uploadAndWait(padsOfTypes({"HandRow1", "HandRow1", "Foot"}));

    auto later = addSensor("ZQ1 Later", sensorIdentity({6, 5, 4, 3, 2, 1}));
    scheduler.advance(Milliseconds(MidiDeviceHandler::reconnectDebounceMs));
    pumpMessagesFor(MidiDeviceHandler::reconnectDebounceMs);
    handler->pollSensor();
    ASSERT_TRUE(pumpMessagesUntil(
        [&] {
            scheduler.runUntilIdle();
            return later->getCommitCount() == 1;
        },
        8000))
        << "the pads reach the sensor that connected later";
    EXPECT_EQ(removedSlots(*later), slotRange(2, DrumKitConfigurator::lastPadSlot)) << "the newest pads: two hand pads";
    // The pass that listed it made new records of the other two (a replaced record drops what it
    // had not sent): each new record is sent the newest pads once too.
    ASSERT_TRUE(pumpMessagesUntil(
        [&] {
            scheduler.runUntilIdle();
            return hand->getCommitCount() == 2 && foot->getCommitCount() == 2;
        },
        8000));
    scheduler.runUntilIdle();
    settle();
    EXPECT_EQ(later->getCommitCount(), 1) << "once";
    EXPECT_EQ(hand->getCommitCount(), 2);
    EXPECT_EQ(foot->getCommitCount(), 2);
}

TEST_F(PadUploadTest, CallsInTheQuietTimeFoldIntoOneLaterUploadToEverySensor)
{
    const auto oneHandPad = padsOfTypes({"HandRow1", "Foot"});
    const auto twoHandPads = padsOfTypes({"HandRow1", "HandRow1", "Foot"});
    const auto threeHandPads = padsOfTypes({"HandRow1", "HandRow1", "HandRow1", "Foot"});

    scheduler.advance(Milliseconds(10'000));
    configurator.setupDrumKit(oneHandPad, {});
    ASSERT_TRUE(pumpMessagesUntil([&] { return hand->getCommitCount() == 1 && foot->getCommitCount() == 1; }));

    // At 1 s and at exactly 1500 ms: both in the quiet time; the newest text is kept, the
    // address of a call in the quiet time is dropped.
    scheduler.advance(Milliseconds(1000));
    configurator.setupDrumKit(twoHandPads, "a:0:ff:12:3:b4");
    scheduler.advance(Milliseconds(500));
    configurator.setupDrumKit(threeHandPads, "a:0:ff:12:3:b4");
    settle();
    EXPECT_EQ(hand->getCommitCount(), 1);
    EXPECT_EQ(scheduler.pendingDelayedCount(), 1u);

    // 1600 ms after the first folded call, one upload of the newest text to every sensor.
    scheduler.advance(Milliseconds(1099));
    settle();
    EXPECT_EQ(hand->getCommitCount(), 1);
    scheduler.advance(Milliseconds(1));
    ASSERT_TRUE(pumpMessagesUntil([&] { return hand->getCommitCount() == 2 && foot->getCommitCount() == 2; }));
    EXPECT_EQ(hand->getPadSlots().size(), 3u);
    EXPECT_EQ(scheduler.pendingDelayedCount(), 0u);

    // 1501 ms after that run a call goes out at once.
    scheduler.advance(Milliseconds(1501));
    configurator.setupDrumKit(oneHandPad, {});
    ASSERT_TRUE(pumpMessagesUntil([&] { return hand->getCommitCount() == 3; }));
    EXPECT_EQ(hand->getPadSlots().size(), 1u);
    EXPECT_EQ(scheduler.pendingDelayedCount(), 0u);

    // An empty text changes nothing, not even the quiet time.
    configurator.setupDrumKit({}, {});
    EXPECT_EQ(scheduler.pendingDelayedCount(), 0u);
}

TEST_F(PadUploadTest, AFullRunInTheMeantimeEmptiesTheDelayedUpload)
{
    scheduler.advance(Milliseconds(10'000));
    configurator.setupDrumKit(padsOfTypes({"HandRow1"}), {});
    scheduler.advance(Milliseconds(100));
    configurator.setupDrumKit(padsOfTypes({"HandRow1", "HandRow1"}), {});
    ASSERT_EQ(scheduler.pendingDelayedCount(), 1u);

    // The delayed call finds a newer run's empty pending text and does nothing.
    scheduler.advance(Milliseconds(1500));
    configurator.setupDrumKit(padsOfTypes({"HandRow1", "HandRow1", "HandRow1"}), {});
    scheduler.advance(Milliseconds(100));
    ASSERT_TRUE(pumpMessagesUntil([&] { return hand->getCommitCount() == 2; }));
    settle();
    EXPECT_EQ(hand->getCommitCount(), 2);
    EXPECT_EQ(hand->getPadSlots().size(), 3u);
}
