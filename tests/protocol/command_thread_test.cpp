// Requests and the device command thread, driven by a manual clock: one request at a time, the
// 500 ms reply wait, requests that await no reply, late and foreign replies, and a device that
// goes while a request waits.

#include "protocol_test_support.h"
#include "sysex_fakes.h"

#include "Communication/ConfigRequest.h"
#include "Communication/DeviceCommHandler.h"
#include "Communication/ManualCommandClock.h"
#include "Communication/SensorProtocolSettings.h"
#include "Communication/SysexHandler.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

using namespace protocol_test;

namespace {

const Bytes statusStaticBody = hex("66 01 00");
const Bytes statusDynamicBody = hex("66 02 00");
// System Exclusive data bytes must stay below 0x80, so a message is repacked into groups of seven
// bits, lowest first. The reset id 0x81 becomes 01 followed by its top bit, 01, whereas the
// status_static id 0x01 becomes 01 00.
const Bytes resetBody = hex("66 01 01");
const Bytes kitConfigGetBody = hex("66 15 00");

Bytes helloBody()
{
    // The constant is read from the settings rather than written out, so the expected body follows
    // whichever value is in force.
    const auto constant = SensorProtocolSettings::handshakeConstant();
    return bodyOf(Bytes{0x00, constant[0], constant[1], constant[2], constant[3]});
}

std::unique_ptr<ConfigRequest> request(ConfigRequest::ConfigType type)
{
    return std::make_unique<ConfigRequest>(type);
}

}  // namespace

TEST(ConfigRequestTest, EachTypeSendsItsRequest)
{
    FakeSysexSender sender;
    SysexHandler handler(sender);
    zq_comm_kit_config_t kit{};
    // Two single bytes are set far apart so that a shift in the layout shows: 01 at index 2 and
    // 20, or 0x14, at index 12. The leading 14 in the expected message is the id, not this byte.
    kit.bytes[2] = 0x01;
    kit.bytes[12] = 20;

    struct Case {
        const char* name;
        std::unique_ptr<ConfigRequest> request;
        Bytes body;
    };
    // Short bodies are written already packed into seven-bit bytes. For slot 7 the message 11 07
    // becomes 11, then 07 shifted left by one to 0E, then 00 for the remaining bits. Longer
    // messages are written in eight-bit form and packed by bodyOf.
    Case cases[] = {
        {"hello with the handshake constant", request(ConfigRequest::hello), helloBody()},
        {"pad_config_get", ConfigRequest::makeSlotRequest(ConfigRequest::padConfigGet, 7), hex("66 11 0E 00")},
        {"pad_remove", ConfigRequest::makeSlotRequest(ConfigRequest::padRemove, 5), hex("66 12 0A 00")},
        {"kit_config_get", request(ConfigRequest::kitConfigGet), kitConfigGetBody},
        {"kit_config_set", ConfigRequest::makeKitConfigSet(kit),
         bodyOf("14 00 00 01 00 00 00 00 00 00 00 00 00 14 00 00 00 00 00" + zeros(20) + zeros(4))},
        {"config_commit", request(ConfigRequest::configCommit), hex("66 1E 00")},
        {"config_load", request(ConfigRequest::configLoad), hex("66 1F 00")},
        {"status_static", request(ConfigRequest::statusStatic), statusStaticBody},
        {"status_dynamic", request(ConfigRequest::statusDynamic), statusDynamicBody},
        {"reset", request(ConfigRequest::reset), resetBody},
        {"enter_dfu", request(ConfigRequest::enterDfu), hex("66 00 01")},
        {"debug", ConfigRequest::makeDebug(1, 0x106060), bodyOf("8F 00 00 00 01 00 10 60 60")},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.request->sendCommand(&handler), 0);
        EXPECT_EQ(toHex(sender.sentBodies().back()), toHex(c.body));
    }
}

TEST(ConfigRequestTest, PadBoundsWrapAroundTheCentreAsSignedBytes)
{
    struct Case {
        int yaw;
        int pitch;
        const char* bounds;  // yaw lower, yaw upper, pitch lower, pitch upper on the wire
    };
    // The bounds lie 25 on either side of the centre and are cut to a signed byte. Yaw 110 gives
    // 85 and 135, and 135 - 256 = -121, or 87 on the wire. Yaw 266 counts as 10 and gives -15 and
    // 35, or F1 23.
    const Case cases[] = {
        {0, -30, "E7 19 C9 FB"},  // -25 25 -55 -5
        {110, 0, "55 87 E7 19"},  // 85 -121 -25 25
        {256 + 10, 0, "F1 23 E7 19"},  // only the low 8 bits of the centre count
    };
    // The second and third values swap places on the wire: 36, 38, 40 are sent as 24 28 26.
    const ConfigRequest::PadBytes bytes{36, 38, 40, 0, 2, 0, 11};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bounds);
        FakeSysexSender sender;
        SysexHandler handler(sender);
        // Pitch comes before yaw in this call, but yaw comes first on the wire. Both are plain
        // integers, so the compiler would not notice a swap. The colour 0x00FF8800 is sent as FF
        // 88 00.
        auto pad = ConfigRequest::makePadConfigSet(4, c.pitch, c.yaw, bytes, 0x00FF8800, "11");
        EXPECT_EQ(pad->sendCommand(&handler), 0);
        EXPECT_EQ(
            toHex(sender.sentBodies().back()),
            toHex(bodyOf(std::string("10 04 ") + c.bounds + " 24 28 26 00 02 00 0B FF 88 00 31 31" + zeros(18) + zeros(4))));
    }
}

TEST(ConfigRequestTest, UnknownTypesSendNothing)
{
    FakeSysexSender sender;
    SysexHandler handler(sender);
    // These values match no request type. sendCommand answers -1 without reaching the sender, so
    // the caller sees a failure but no message leaves.
    for (const int type : {0, 14, -1}) {
        ConfigRequest unknown(static_cast<ConfigRequest::ConfigType>(type));
        EXPECT_EQ(unknown.sendCommand(&handler), -1);
    }
    EXPECT_TRUE(sender.sentBodies().empty());
}

TEST(ConfigRequestTest, WhichRequestsAwaitAReplyAndWhichRepliesAnswerThem)
{
    // The check depends on the order of the enum: types up to statusDynamic await a reply and
    // later ones do not. A new type has to be placed on the proper side of statusDynamic.
    for (int type = ConfigRequest::hello; type <= ConfigRequest::debug; ++type) {
        const auto configType = static_cast<ConfigRequest::ConfigType>(type);
        EXPECT_EQ(ConfigRequest::hasResponse(configType), type <= ConfigRequest::statusDynamic) << type;
    }

    struct Case {
        ConfigRequest::ConfigType pending;
        uint8_t reply;
        bool answers;
    };
    // A reply has to match the exact kind, so a kit_config_set reply does not answer a
    // kit_config_get. An error ends a pending request of another kind, but answers nothing when no
    // request is pending.
    const Case cases[] = {
        {ConfigRequest::hello, ZQ_COMM_ID_HELLO, true},
        {ConfigRequest::hello, ZQ_COMM_ID_STATUS_STATIC, false},
        {ConfigRequest::statusStatic, ZQ_COMM_ID_HELLO, false},
        {ConfigRequest::statusStatic, ZQ_COMM_ID_STATUS_STATIC, true},
        {ConfigRequest::padConfigSet, ZQ_COMM_ID_PAD_CONFIG_SET, true},
        {ConfigRequest::padRemove, ZQ_COMM_ID_PAD_REMOVE, true},
        {ConfigRequest::kitConfigSet, ZQ_COMM_ID_KIT_CONFIG_SET, true},
        {ConfigRequest::kitConfigGet, ZQ_COMM_ID_KIT_CONFIG_SET, false},
        {ConfigRequest::configCommit, ZQ_COMM_ID_CONFIG_COMMIT, true},
        {ConfigRequest::statusDynamic, ZQ_COMM_ID_DEBUG, false},  // a hover report answers nothing
        {ConfigRequest::padConfigSet, ZQ_COMM_ID_ERROR, true},
        {ConfigRequest::noRequest, ZQ_COMM_ID_ERROR, false},
    };
    // The reply is cast to int because a uint8_t would be printed as a character.
    for (const auto& c : cases)
        EXPECT_EQ(ConfigRequest::isAnsweredBy(c.pending, c.reply), c.answers) << c.pending << " " << int(c.reply);
}

TEST(SensorProtocolSettingsTest, TheHandshakeConstantIsEightHexDigitsOrTheBuiltInValue)
{
    using Constant = SensorProtocolSettings::HandshakeConstant;
    EXPECT_EQ(SensorProtocolSettings::parseHandshakeConstant("0a1B2c3D"), (Constant{0x0A, 0x1B, 0x2C, 0x3D}));
    // Three of these are eight characters long and fail on a single character: the x, the G and
    // the leading blank. Checking the length alone would let them through.
    for (const char* malformed : {"", "0A1B2C3", "0A1B2C3D4", "0x0A1B2C", "0A1B2C3G", " 0A1B2C3"})
        EXPECT_FALSE(SensorProtocolSettings::parseHandshakeConstant(malformed).has_value()) << malformed;

    // A missing value and a malformed one both fall back to the built-in constant, so the caller
    // gets a usable value in either case.
    EXPECT_EQ(SensorProtocolSettings::handshakeConstantFrom(nullptr), SensorProtocolSettings::defaultHandshakeConstant);
    EXPECT_EQ(SensorProtocolSettings::handshakeConstantFrom("nonsense"), SensorProtocolSettings::defaultHandshakeConstant);
    EXPECT_EQ(SensorProtocolSettings::handshakeConstantFrom("FFFEFDFC"), (Constant{0xFF, 0xFE, 0xFD, 0xFC}));
}

namespace {

// One device's command thread on a manual clock, with a real System Exclusive handler whose
// sender records what goes out and when.
class CommandThreadTest : public ::testing::Test {
protected:
    CommandThreadTest()
    {
        // Send and time-out times are stamped from the manual clock, so the tests can compare them
        // to the exact millisecond.
        sender.now = [this] { return clock.nowMs(); };
        comm = new DeviceCommHandler(handler, "ZQ1 Test-0badf00d", clock);
    }

    ~CommandThreadTest() override
    {
        // A test that has already ended its handler sets comm to null, which keeps stopOrDelete
        // from being called on it again.
        if (comm != nullptr)
            comm->stopOrDelete();
        // The handler is deleted through the message thread once its own thread has run, so
        // messages are pumped until it is gone. Only then may the clock, sender and System
        // Exclusive handler it works with be destroyed, and the next test starts from a count of
        // zero.
        EXPECT_TRUE(kelvanto::testing::pumpMessagesUntil([] { return DeviceCommHandler::getNumInstances() == 0; }));
    }

    void queue(std::unique_ptr<ConfigRequest> next) { comm->sendConfigRequest(std::move(next)); }
    void queue(ConfigRequest::ConfigType type) { queue(request(type)); }

    // Lets the command thread run until it waits for time to pass or for a request or reply.
    void settle() { ASSERT_TRUE(clock.waitUntilBlocked(1)); }

    // Waiting after each step lets the command thread react before the test looks at the results.
    // A failed assertion in settle leaves only that helper, so the test itself still runs on.
    void advance(int64_t ms)
    {
        clock.advance(ms);
        settle();
    }

    std::vector<std::string> sent()
    {
        std::vector<std::string> bodies;
        for (const auto& body : sender.sentBodies())
            bodies.push_back(toHex(body));
        return bodies;
    }

    // The declaration order matters: handler is built from sender, so sender has to come first.
    // comm is a plain pointer because stopOrDelete decides when the object is deleted.
    ManualCommandClock clock;
    FakeSysexSender sender;
    SysexHandler handler{sender};
    DeviceCommHandler* comm = nullptr;
};

// These strings are built from the byte constants above. Objects in one source file are
// initialised from top to bottom, so they have to stay below those constants.
const std::string statusStatic = toHex(statusStaticBody);
const std::string statusDynamic = toHex(statusDynamicBody);
const std::string reset = toHex(resetBody);
const std::string kitConfigGet = toHex(kitConfigGetBody);

}  // namespace

TEST_F(CommandThreadTest, TheNextRequestWaitsForTheReplyToThePendingOne)
{
    queue(ConfigRequest::hello);
    queue(ConfigRequest::statusStatic);
    settle();
    EXPECT_EQ(sent(), std::vector<std::string>{toHex(helloBody())});
    EXPECT_EQ(comm->getCurrentConfigType(), ConfigRequest::hello);

    // The reply comes at 200 ms, well inside the limit, so a second send stamped 200 shows that
    // the reply released it and not a time-out.
    advance(200);
    comm->signalGotResponse(ZQ_COMM_ID_HELLO);
    settle();
    EXPECT_EQ(sent(), (std::vector<std::string>{toHex(helloBody()), statusStatic}));
    EXPECT_EQ(sender.sendTimes(), (std::vector<int64_t>{0, 200}));
    EXPECT_EQ(comm->getCurrentConfigType(), ConfigRequest::statusStatic);

    comm->signalGotResponse(ZQ_COMM_ID_STATUS_STATIC);
    settle();
    EXPECT_EQ(comm->getCurrentConfigType(), ConfigRequest::noRequest);
    EXPECT_TRUE(sender.timeoutTimes().empty());
}

TEST_F(CommandThreadTest, AnUnansweredRequestTimesOutAfter500MillisecondsOnce)
{
    queue(ConfigRequest::statusStatic);
    queue(ConfigRequest::statusDynamic);
    settle();
    // One millisecond short of the limit nothing may have changed; the next single millisecond
    // must bring both the time-out and the following send.
    advance(499);
    EXPECT_EQ(sent(), std::vector<std::string>{statusStatic});
    EXPECT_TRUE(sender.timeoutTimes().empty());

    advance(1);
    EXPECT_EQ(sender.timeoutTimes(), std::vector<int64_t>{500});
    EXPECT_EQ(sent(), (std::vector<std::string>{statusStatic, statusDynamic}));
    EXPECT_EQ(sender.sendTimes(), (std::vector<int64_t>{0, 500}));

    // The second wait counts from its own send at 500, so it ends at 1000.
    advance(500);
    EXPECT_EQ(sender.timeoutTimes(), (std::vector<int64_t>{500, 1000}));
    advance(5000);
    EXPECT_EQ(sender.timeoutTimes().size(), 2u) << "no retry";
    EXPECT_EQ(sent().size(), 2u);
}

TEST_F(CommandThreadTest, RequestsThatAwaitNoReplyAreFollowedAtOnce)
{
    queue(ConfigRequest::reset);
    queue(ConfigRequest::makeDebug(1, 0x106060));
    queue(ConfigRequest::enterDfu);
    queue(ConfigRequest::statusStatic);
    // The thread passes through the first three requests without blocking and stops at
    // status_static, the only one here that awaits a reply. The clock has not moved, so the four
    // sends are stamped 0.
    settle();
    EXPECT_EQ(sent().size(), 4u);
    EXPECT_EQ(sent().front(), reset);
    EXPECT_EQ(sent().back(), statusStatic);
    EXPECT_EQ(sender.sendTimes(), (std::vector<int64_t>{0, 0, 0, 0}));
    EXPECT_TRUE(sender.timeoutTimes().empty());
}

TEST_F(CommandThreadTest, AReplyAfterItsTimeOutDoesNotAnswerTheNextRequest)
{
    queue(ConfigRequest::hello);
    queue(ConfigRequest::statusStatic);
    settle();
    advance(500);
    EXPECT_EQ(sender.timeoutTimes(), std::vector<int64_t>{500});

    advance(100);
    comm->signalGotResponse(ZQ_COMM_ID_HELLO);  // the hello reply, 600 ms after the hello
    settle();
    EXPECT_EQ(comm->getCurrentConfigType(), ConfigRequest::statusStatic);
    EXPECT_EQ(sender.timeoutTimes(), std::vector<int64_t>{500});

    // status_static went out at 500 and the late hello reply came at 600. A time-out at 1000 shows
    // that the stray reply neither ended the wait nor restarted it.
    advance(400);
    EXPECT_EQ(sender.timeoutTimes(), (std::vector<int64_t>{500, 1000})) << "status_static waited its full 500 ms";
}

TEST_F(CommandThreadTest, OnlyAReplyOfThePendingKindOrAnErrorEndsTheWait)
{
    queue(ConfigRequest::kitConfigGet);
    queue(ConfigRequest::statusDynamic);
    queue(ConfigRequest::statusStatic);
    settle();
    // STATUS_DYNAMIC is the kind of the next queued request, yet it must not count while
    // kit_config_get is still pending.
    for (const uint8_t foreign : {ZQ_COMM_ID_HELLO, ZQ_COMM_ID_STATUS_DYNAMIC, ZQ_COMM_ID_DEBUG, ZQ_COMM_ID_KIT_CONFIG_SET})
        comm->signalGotResponse(foreign);
    settle();
    EXPECT_EQ(sent(), std::vector<std::string>{kitConfigGet});

    comm->signalGotResponse(ZQ_COMM_ID_KIT_CONFIG_GET);
    settle();
    // The error ends the wait for status_dynamic, so status_static follows although no
    // status_dynamic reply came.
    comm->signalGotResponse(ZQ_COMM_ID_ERROR);
    settle();
    EXPECT_EQ(sent(), (std::vector<std::string>{kitConfigGet, statusDynamic, statusStatic}));
    EXPECT_TRUE(sender.timeoutTimes().empty());
}

TEST_F(CommandThreadTest, AReplyArrivingWhileTheRequestIsStillBeingSentIsNotMissed)
{
    // The device answers from its own thread before the send has returned.
    std::vector<std::future<void>> replies;
    sender.onSend = [this, &replies](const Bytes&) {
        // The future has to be kept: one returned by std::async waits in its destructor for the
        // task, so dropping it here would hold up the send until the reply had been signalled.
        replies.push_back(std::async(std::launch::async, [this] { comm->signalGotResponse(ZQ_COMM_ID_STATUS_STATIC); }));
    };
    queue(ConfigRequest::statusStatic);
    queue(ConfigRequest::statusStatic);
    queue(ConfigRequest::statusStatic);
    settle();
    for (auto& reply : replies)
        reply.wait();
    settle();
    EXPECT_EQ(sent().size(), 3u);
    // The manual clock stands still, so a missed reply would leave the thread waiting and the
    // later requests unsent. Three sends at time 0 show that each reply was noticed.
    EXPECT_EQ(sender.sendTimes(), (std::vector<int64_t>{0, 0, 0}));
    EXPECT_TRUE(sender.timeoutTimes().empty());
    // The callback refers to the local vector of futures, which goes away before the fixture does.
    sender.onSend = nullptr;
}

TEST_F(CommandThreadTest, AFailedSendOrUnknownRequestIsDroppedAndTheNextFollowsAtOnce)
{
    // The first send reports -1, yet the fake still records its body. The unknown type does not
    // get as far as the sender, which is why only two bodies are expected.
    sender.queueResults({-1});
    queue(ConfigRequest::statusStatic);
    queue(request(static_cast<ConfigRequest::ConfigType>(0)));
    queue(ConfigRequest::statusDynamic);
    settle();
    EXPECT_EQ(sent(), (std::vector<std::string>{statusStatic, statusDynamic}));
    EXPECT_EQ(comm->getCurrentConfigType(), ConfigRequest::statusDynamic);
    EXPECT_TRUE(sender.timeoutTimes().empty());
}

TEST_F(CommandThreadTest, StoppingWhileARequestWaitsReportsNoTimeOutAndDropsTheQueue)
{
    queue(ConfigRequest::hello);
    queue(ConfigRequest::statusStatic);
    queue(ConfigRequest::kitConfigGet);
    settle();
    advance(300);

    comm->stopOrDelete();
    comm = nullptr;
    EXPECT_EQ(DeviceCommHandler::getNumInstances(), 1) << "deleted on the message thread, not at once";
    // The hello would time out at 500, so this step goes well past that point to show that
    // stopping cancelled the wait. The clock is moved directly because settle would wait for a
    // thread that is ending.
    clock.advance(5000);
    EXPECT_TRUE(kelvanto::testing::pumpMessagesUntil([] { return DeviceCommHandler::getNumInstances() == 0; }));
    EXPECT_EQ(sent(), std::vector<std::string>{toHex(helloBody())});
    EXPECT_TRUE(sender.timeoutTimes().empty());
}

TEST_F(CommandThreadTest, AHandlerWhoseThreadNeverStartedIsDeletedAtOnce)
{
    // Nothing was queued, so no thread was started and the handler is gone without any messages
    // being pumped.
    comm->stopOrDelete();
    comm = nullptr;
    EXPECT_EQ(DeviceCommHandler::getNumInstances(), 0);
    // Ending a single handler does not set this flag; it belongs to the shutdown of all handlers
    // together.
    EXPECT_FALSE(DeviceCommHandler::hasBeenCleaned());
}

TEST_F(CommandThreadTest, TheDeviceMayEndItsHandlerFromTheCommandThread)
{
    // A time-out report that removes the device: stopOrDelete on the command thread itself.
    sender.onTimeout = [this] {
        // This runs on the command thread, inside its own time-out report, so the handler cannot
        // be deleted on the spot. Deletion is left to the message thread, which is pumped below.
        comm->stopOrDelete();
        comm = nullptr;
    };
    queue(ConfigRequest::statusStatic);
    queue(ConfigRequest::statusDynamic);
    settle();
    clock.advance(500);
    EXPECT_TRUE(kelvanto::testing::pumpMessagesUntil([] { return DeviceCommHandler::getNumInstances() == 0; }));
    // The second request was still queued when the device went, and it is dropped rather than
    // sent.
    EXPECT_EQ(sent(), std::vector<std::string>{statusStatic});
    EXPECT_EQ(sender.timeoutTimes().size(), 1u);
}

TEST(CommandThreadSystemClock, AnsweredRequestsFollowOneAnotherOnTheSystemClock)
{
    FakeSysexSender sender;
    SysexHandler handler(sender);
    auto* comm = new DeviceCommHandler(handler, "ZQ2 Real");
    std::vector<std::future<void>> replies;
    sender.onSend = [&](const Bytes&) {
        // comm is captured by value so that the reply task holds its own copy of the pointer.
        replies.push_back(std::async(std::launch::async, [comm] { comm->signalGotResponse(ZQ_COMM_ID_CONFIG_COMMIT); }));
    };
    for (int i = 0; i < 3; ++i)
        comm->sendConfigRequest(request(ConfigRequest::configCommit));
    EXPECT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return sender.sentBodies().size() == 3; }, 2000));
    comm->stopOrDelete();
    // The last reply may still be inside signalGotResponse. Deletion happens only when messages
    // are pumped, so waiting for the replies first keeps the handler alive for them.
    for (auto& reply : replies)
        reply.wait();
    EXPECT_TRUE(sender.timeoutTimes().empty());
    // The count has to reach zero before the test returns, because sender and handler are locals
    // that the command handler uses.
    EXPECT_TRUE(kelvanto::testing::pumpMessagesUntil([] { return DeviceCommHandler::getNumInstances() == 0; }));
}
