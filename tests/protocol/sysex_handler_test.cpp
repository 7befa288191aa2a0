// The System Exclusive handler: requests as the sender receives them, and received bodies as the
// listeners see them. Expected bodies are the manufacturer byte and hand-packed bytes, or the
// hand-written message packed by the test's own reference packer.

#include "protocol_test_support.h"
#include "sysex_fakes.h"

#include "Communication/SysexHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace protocol_test;

namespace {

using Calls = std::vector<std::string>;

// Members are built in declaration order, so the sender has to come before the handler that is
// initialised with it; the constructor body then registers a listener that already exists.
class SysexHandlerTest : public ::testing::Test {
protected:
    SysexHandlerTest() { handler.addListener(&listener); }

    // Returns just the calls this body caused: with 3 calls recorded before and 4 after, the last
    // one. That lets a loop of cases share one listener without clearing it.
    Calls receive(const Bytes& body)
    {
        const auto before = listener.calls().size();
        handler.handleSysexData(body.data(), static_cast<unsigned int>(body.size()));
        const auto all = listener.calls();
        return Calls(all.begin() + static_cast<long>(before), all.end());
    }

    FakeSysexSender sender;
    SysexHandler handler{sender};
    RecordingListener listener;
};

}  // namespace

TEST_F(SysexHandlerTest, RequestsReachTheSenderAsManufacturerByteAndPackedMessage)
{
    struct Case {
        const char* name;
        std::function<int(SysexHandler&)> send;
        Bytes body;
    };
    zq_comm_kit_config_t kit = kitWithDistinctBytes();
    // The message is cut into 7-bit groups, lowest bits first. For pad_config_get 7 the message 11
    // 07 gives 11, then 07 shifted left by one = 0E, then the 2 bits left over = 00. An id with
    // bit 7 set spills into the next byte: 80 becomes 00 01.
    const Case cases[] = {
        {"status_static", [](SysexHandler& h) { return h.sendStatusStatic(); }, hex("66 01 00")},
        {"status_dynamic", [](SysexHandler& h) { return h.sendStatusDynamic(); }, hex("66 02 00")},
        {"crash_dump", [](SysexHandler& h) { return h.sendCrashDumpGet(); }, hex("66 08 00")},
        {"pad_config_list", [](SysexHandler& h) { return h.sendPadConfigList(); }, hex("66 13 00")},
        {"kit_config_get", [](SysexHandler& h) { return h.sendKitConfigGet(); }, hex("66 15 00")},
        {"config_hash_get", [](SysexHandler& h) { return h.sendConfigHashGet(); }, hex("66 1D 00")},
        {"config_commit", [](SysexHandler& h) { return h.sendConfigCommit(); }, hex("66 1E 00")},
        {"config_load", [](SysexHandler& h) { return h.sendConfigLoad(); }, hex("66 1F 00")},
        {"enter_dfu", [](SysexHandler& h) { return h.sendEnterDFU(); }, hex("66 00 01")},
        {"reset", [](SysexHandler& h) { return h.sendReset(); }, hex("66 01 01")},
        {"pad_config_get 7", [](SysexHandler& h) { return h.sendPadConfigGet(7); }, hex("66 11 0E 00")},
        {"pad_remove 5", [](SysexHandler& h) { return h.sendPadRemove(5); }, hex("66 12 0A 00")},
        {"hello 01 02 03 04", [](SysexHandler& h) { return h.sendHello(1, 2, 3, 4); }, hex("66 00 02 08 18 40 00")},
        {"debug (light up)", [](SysexHandler& h) { return h.sendDebug(1, 0x106060); }, bodyOf("8F 00 00 00 01 00 10 60 60")},
        {"kit_config_set", [&kit](SysexHandler& h) { return h.sendKitConfigSet(kit); }, bodyOf("14 " + kitWithDistinctBytesWire)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.send(handler), 0);
        // An assertion and not an expectation, because back() on an empty list would be undefined.
        ASSERT_FALSE(sender.sentBodies().empty());
        EXPECT_EQ(toHex(sender.sentBodies().back()), toHex(c.body));
    }
    EXPECT_EQ(kit.id, 0x14u) << "the kit record passed by reference gets its message id";
}

TEST_F(SysexHandlerTest, PadConfigSetClearsInvalidNoteBytesAndCutsTheName)
{
    // Only the six note and controller bytes lose a value with bit 7 set; the pad number 0x9F
    // and the colour bytes go out as given. The name is cut at 20 bytes.
    EXPECT_EQ(handler.sendPadConfigSet(2, -25, 25, 0, 50, 0xFF, 0x80, 40, 0x90, 0xC0, 0xFF, 0x9F, 0xFF, 0x80, 0x81,
                                       "0123456789ABCDEFGHIJKLMN"),
              0);
    // The bound -25 goes out as E7 and 25 as 19. Of the notes 0xFF, 0x80 and 40 only 40 survives,
    // as 28, and it stands second because the third note argument travels before the second. The
    // 24-character name stops after its 20th, J, and four zero bytes follow.
    EXPECT_EQ(toHex(sender.sentBodies().back()),
              toHex(bodyOf("10 02 E7 19 00 32 00 28 00 00 00 00 9F FF 80 81"
                           " 30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46 47 48 49 4A 00 00 00 00")));

    // With valid notes the order shows plainly: 36, 38, 40 leave as 24 28 26. A null name is
    // accepted and fills its 20 bytes with zeros.
    EXPECT_EQ(handler.sendPadConfigSet(0, 0, 0, 0, 0, 36, 38, 40, 0, 0, 0, 0, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(toHex(sender.sentBodies().back()),
              toHex(bodyOf("10 00 00 00 00 00 24 28 26 00 00 00 00 00 00 00" + zeros(20) + zeros(4))));
}

// A negative and a positive result must both come back unchanged and in order, so the handler may
// not reduce them to a success flag.
TEST_F(SysexHandlerTest, TheSendersResultIsTheRequestsResult)
{
    sender.queueResults({-7, 3});
    EXPECT_EQ(handler.sendReset(), -7);
    EXPECT_EQ(handler.sendReset(), 3);
}

TEST_F(SysexHandlerTest, ReceivedBodiesCallTheListenerOfTheirKind)
{
    struct Case {
        const char* name;
        Bytes body;
        Calls expected;
    };
    // Multi-byte numbers arrive with the high byte first: 01 02 is 258, 80 01 is 32769. Signed
    // fields keep their sign, so a temperature of FD is -3. An id the handler does not know gives
    // error 255 whichever id it was. Bit 7 of a received packed byte is dropped, so FF 81 reads
    // like 7F 01, which is id FF.
    const Case cases[] = {
        {"hello", bodyOf("00 4B 56 4C 01 7E"), {"hello 4b 56 4c 01 7e"}},
        {"status_static", bodyOf("01 0A 00 FF 12 03 B4 02 0C"), {"statusStatic 0a 00 ff 12 03 b4 hw 2 fw 12"}},
        {"status_dynamic",
         bodyOf("02 11 22 C8 01 02 A0 B0 FF FF FD"),
         {"statusDynamic 17 34 battery 200 words 258 41136 65535 temperature -3"}},
        {"crash_dump", bodyOf("08 00 03 01 02 03"), {"crashDump 01 02 03"}},
        {"pad_config_set", bodyOf("10 01"), {"padConfigSet 1"}},
        {"pad_config_get",
         bodyOf("11 00 7F 80 00 01 24 28 26 00 00 00 1F 01 02 03 37" + zeros(19) + zeros(4)),
         {"padConfigGet slot 0 bounds 127 -128 0 1 notes 36 38 40 pad 31 name 7"}},
        {"pad_remove", bodyOf("12 05"), {"padRemove 5"}},
        {"pad_config_list", bodyOf("13 80 01"), {"padConfigList 32769"}},
        {"kit_config_set", bodyOf("14"), {"kitConfigSet"}},
        {"kit_config_get",
         bodyOf("15 " + kitWithDistinctBytesWire),
         {"kitConfigGet 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f 20 21 text 4b 69 74 54 word 16909060"}},
        {"config_hash_get", bodyOf("1D DE AD BE EF"), {"configHash 3735928559"}},
        {"config_commit", bodyOf("1E"), {"configCommit"}},
        {"config_load", bodyOf("1F"), {"configLoad"}},
        {"enter_dfu", bodyOf("80"), {"enterDfu"}},
        {"reset", bodyOf("81"), {"reset"}},
        {"debug (hover report)", bodyOf("8F 80 00 00 00 00 00 0D 01"), {"debug 2147483648 3329"}},
        {"error", bodyOf("FE 07"), {"error 7"}},
        {"unknown id 0xFF", hex("66 7F 01"), {"error 255"}},
        {"unknown id, bit 7 set on the packed bytes", hex("66 FF 81"), {"error 255"}},
        {"unknown id 0x03", bodyOf("03 01 02"), {"error 255"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(receive(c.body), c.expected);
    }
}

// A known id with too few bytes gives no call at all, not even the error an unknown id gives.
TEST_F(SysexHandlerTest, BodiesThatAreNotWholeSensorRepliesAreDroppedSilently)
{
    struct Case {
        const char* name;
        Bytes body;
    };
    // A packed byte carries 7 bits, so 66 7F does not yet hold a message id. The crash dump states
    // its own length, 00 64 = 100, which has to be measured against the bytes that really came.
    const Case cases[] = {
        {"empty", {}},
        {"manufacturer byte alone", hex("66")},
        {"fewer than 8 bits", hex("66 7F")},
        {"another manufacturer", hex("65 01 00")},
        {"status_static reply one byte short", bodyOf("01 0A 00 FF 12 03 B4 02")},
        {"hello reply one byte short", bodyOf("00 4B 56 4C 01")},
        {"kit_config_get reply cut in its text", bodyOf("15 " + kitWithDistinctBytesWire.substr(0, 60))},
        {"crash dump announcing 100 bytes carrying 10", bodyOf("08 00 64 01 02 03 04 05 06 07 08 09 0A")},
        {"debug reply with its value cut", bodyOf("8F 80 00 00 00 00 00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(receive(c.body), Calls{});
    }
    EXPECT_TRUE(sender.sentBodies().empty()) << "receiving never sends";
    EXPECT_TRUE(sender.timeoutTimes().empty());
}

// Each payload byte holds 7 bits: 585 x 7 = 4095 bits give 511 whole bytes, while 586 x 7 = 4102
// would give a 512th.
TEST_F(SysexHandlerTest, APayloadOf585BytesIsUnpackedAndOneOf586IsDropped)
{
    Bytes message = hex("8F 00 00 00 02 00 00 00 03");
    // The debug reply needs 9 bytes; the rest is filler. 511 bytes are 4088 bits and pack into
    // exactly 584, so one more byte makes the 585.
    message.resize(511, 0);
    Bytes largest = bodyOf(message);
    largest.push_back(0x00);
    ASSERT_EQ(largest.size(), 1u + 585u);
    EXPECT_EQ(receive(largest), Calls{"debug 2 3"}) << "the bytes after the message are ignored";

    largest.push_back(0x00);
    EXPECT_EQ(receive(largest), Calls{});
}

TEST_F(SysexHandlerTest, ListenersAreCalledFromTheLastAddedToTheFirst)
{
    std::vector<std::string> log;
    RecordingListener first("first "), second("second "), third("third ");
    handler.removeListener(&listener);
    for (auto* l : {&first, &second, &third}) {
        l->sharedLog = &log;
        handler.addListener(l);
    }
    // Adding a known listener again neither moves it nor makes it hear twice: first still comes
    // after third and appears once. A null listener is ignored.
    handler.addListener(&first);
    handler.addListener(nullptr);
    handler.removeListener(&second);

    receive(bodyOf("12 05"));
    EXPECT_EQ(log, (std::vector<std::string>{"third padRemove 5", "first padRemove 5"}));
}

// The time-out is forwarded exactly once, even though no request was sent before.
TEST_F(SysexHandlerTest, AnExpiredWaitIsPassedToTheSender)
{
    handler.handleSysexTimeout();
    EXPECT_EQ(sender.timeoutTimes().size(), 1u);
}
