// The transport layer: send functions through the send callback, and the receive function's
// dispatch to the callback table.

#include "protocol_test_support.h"
#include "zq_communicator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace protocol_test;

namespace {

// What the callbacks saw; the layer's callbacks are plain functions.
std::vector<std::string> received;
// Holds the latest send alone: recordTransmit replaces the content instead of appending.
Bytes transmitted;
int transmitResult = 0;

// Copies the bytes during the call, so a test can compare them after the send function has
// returned, and hands back whatever result the test chose.
int recordTransmit(const uint8_t* bytes, uint16_t length)
{
    transmitted.assign(bytes, bytes + length);
    return transmitResult;
}

class TransportLayer : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    // Callbacks and user data are set through functions without a context argument, so they
    // outlast a single test. Clearing them before and after each test keeps one test's local table
    // or counters from staying registered in the next.
    static void reset()
    {
        zq_comm_set_tx_fn(nullptr);
        zq_comm_set_rx_fns(nullptr);
        zq_comm_set_rx_user_data(nullptr);
        zq_comm_set_tx_user_data(nullptr);
        received.clear();
        transmitted.clear();
        transmitResult = 0;
    }
};

}  // namespace

TEST_F(TransportLayer, WithoutASendCallbackTheEncodedLengthIsReturned)
{
    // The request form is the id alone, hence length 1. The record starts with id 0, and sending
    // writes the kind's id into it as well as into the buffer.
    zq_comm_status_static_t request{};
    EXPECT_EQ(zq_comm_tx_status_static(ZQ_COMM_REQUEST, &request), 1);
    EXPECT_EQ(zq_comm_tx_buffer()[0], 0x01);
    EXPECT_EQ(request.id, 0x01u);
}

TEST_F(TransportLayer, TheSendCallbackSeesTheBytesAndItsResultIsReturnedUnchanged)
{
    zq_comm_set_tx_fn(recordTransmit);
    // Zero, a positive and a negative result all have to come through as they are, although the
    // message is 9 bytes long.
    for (const int result : {0, 7, -9}) {
        transmitResult = result;
        zq_comm_debug_t debug{0, 0x80000000, 0x0A01};
        EXPECT_EQ(zq_comm_tx_debug(ZQ_COMM_REPLY, &debug), result);
        EXPECT_EQ(toHex(transmitted), "8f 80 00 00 00 00 00 0a 01");
    }

    // transmitResult is still -9 from the last round of the loop.
    EXPECT_EQ(zq_comm_tx_hello_para(ZQ_COMM_REPLY, 1, 2, 3, 4), -9);
    EXPECT_EQ(toHex(transmitted), "00 01 02 03 04 00");
    transmitResult = 0;
    EXPECT_EQ(zq_comm_tx_pad_config_get_para(ZQ_COMM_REQUEST, 9), 0);
    EXPECT_EQ(toHex(transmitted), "11 09");

    // Without this the bytes of the previous send, 11 09, would still be there and the emptiness
    // check below would fail.
    transmitted.clear();
    // The callback would return 0 at this point, so -1 can only come from the codec.
    EXPECT_EQ(zq_comm_tx_error(ZQ_COMM_REPLY, nullptr), -1) << "a codec failure is returned and nothing is sent";
    EXPECT_TRUE(transmitted.empty());
}

TEST_F(TransportLayer, ReceivedMessagesGoToTheCallbackOfTheirKind)
{
    // Value-initialised, so each kind without an assignment below has a null callback.
    zq_comm_rx_fns_t table{};
    table.pad_remove = [](zq_comm_pad_slot_t* m) {
        received.push_back("pad_remove " + std::to_string(m->slot));
        return 42;
    };
    table.pad_config_list = [](zq_comm_pad_config_list_t*) {
        received.push_back("pad_config_list");
        return 0;
    };
    zq_comm_set_rx_fns(&table);

    const Bytes padRemove = hex("12 05");
    // 42 differs from the decoded length 2, which shows that the callback's result is what gets
    // returned.
    EXPECT_EQ(zq_comm_handle_rx_raw(ZQ_COMM_REPLY, padRemove.data(), 2), 42);
    EXPECT_EQ(received, std::vector<std::string>{"pad_remove 5"});

    const Bytes statusStatic = hex("01 0A 00 FF 12 03 B4 02 0C");
    EXPECT_EQ(zq_comm_handle_rx_raw(ZQ_COMM_REPLY, statusStatic.data(), 9), 9) << "no callback for the kind";
}

TEST_F(TransportLayer, ReceiveErrors)
{
    struct Case {
        const char* name;
        const char* message;
        int expected;
    };
    const Case cases[] = {
        {"unknown id", "03 00 00", -1},
        {"status_static reply one byte short", "01 0A 00 FF 12 03 B4 02", -2},
        {"crash dump: no dump buffer to receive into", "08 00 00", -1},
    };
    // Both callbacks record their call, so a dispatch after a failed decode would show up in
    // received.
    zq_comm_rx_fns_t table{};
    table.status_static = [](zq_comm_status_static_t*) {
        received.push_back("status_static");
        return 0;
    };
    table.crash_dump = [](zq_comm_crash_dump_t*) {
        received.push_back("crash_dump");
        return 0;
    };
    zq_comm_set_rx_fns(&table);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes message = hex(c.message);
        EXPECT_EQ(zq_comm_handle_rx_raw(ZQ_COMM_REPLY, message.data(), static_cast<uint16_t>(message.size())), c.expected);
    }
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(zq_comm_handle_rx_raw(ZQ_COMM_REPLY, nullptr, 4), -1);
    // The array holds a valid id, but the length of 0 decides: the result is -2 for too short, not
    // the -1 of a missing buffer.
    const uint8_t empty[1] = {0x01};
    EXPECT_EQ(zq_comm_handle_rx_raw(ZQ_COMM_REPLY, empty, 0), -2);
}

TEST_F(TransportLayer, WithoutACallbackTableTheDecodedLengthIsReturned)
{
    const Bytes statusStatic = hex("01 0A 00 FF 12 03 B4 02 0C");
    EXPECT_EQ(zq_comm_handle_rx_raw(ZQ_COMM_REPLY, statusStatic.data(), 9), 9);
    // The same nine bytes are offered, yet the request form consumes one and leaves the rest.
    EXPECT_EQ(zq_comm_handle_rx_raw(ZQ_COMM_REQUEST, statusStatic.data(), 9), 1) << "the request form is the id";
}

TEST_F(TransportLayer, UserDataIsKeptForTheCallbacks)
{
    int rx = 0;
    int tx = 0;
    zq_comm_set_rx_user_data(&rx);
    zq_comm_set_tx_user_data(&tx);
    EXPECT_EQ(zq_comm_get_rx_user_data(), &rx);
    EXPECT_EQ(zq_comm_get_tx_user_data(), &tx);
}
