// The simulated sensor's own packing against the protocol's worked examples, and the frames it
// refuses as a real sensor would: every other sensor test trusts it to read and write frames
// correctly.
#include "support/message_pump.h"
#include "support/simulated_sensor.h"

#include <gtest/gtest.h>

#include <mutex>

using kelvanto::testing::SimulatedSensor;

TEST(SimulatedSensorPacking, MatchesTheProtocolExamplesBothWays)
{
    struct Case {
        std::vector<uint8_t> message;
        std::vector<uint8_t> packed;
    };
    const std::vector<Case> cases{
        {{0x01}, {0x01, 0x00}},
        {{0xFF}, {0x7F, 0x01}},
        {{0x01, 0x02}, {0x01, 0x04, 0x00}},
        // 8 bytes of 0xFF: nine full groups and one of a single bit.
        {std::vector<uint8_t>(8, 0xFF), {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x01}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SimulatedSensor::pack(c.message), c.packed);
        EXPECT_EQ(SimulatedSensor::unpack(c.packed.data(), c.packed.size()), c.message);
    }
}

TEST(SimulatedSensorRefusal, RefusesBytesWithBit7SetAndRequestsOfTheWrongLength)
{
    class Replies final : public MidiInputPort::Callback {
    public:
        void handleIncomingMidiMessage(MidiInputPort&, const juce::MidiMessage& message) override
        {
            const std::lock_guard guard(lock);
            bodies.emplace_back(message.getSysExData(), message.getSysExData() + message.getSysExDataSize());
        }
        std::vector<std::vector<uint8_t>> get()
        {
            const std::lock_guard guard(lock);
            return bodies;
        }

    private:
        std::mutex lock;
        std::vector<std::vector<uint8_t>> bodies;
    };

    VirtualMidiBackend backend;
    SimulatedSensor::Identity identity;
    identity.helloConstant = {0x16, 0x59, 0x62, 0x14};
    SimulatedSensor sensor(backend, "ZQ1 Left", identity);
    Replies replies;
    auto input = backend.openInput(backend.getInputs()[0], replies);
    auto output = backend.openOutput(backend.getOutputs()[0]);
    input->start();
    const auto send = [&](const std::vector<uint8_t>& message) {
        std::vector<uint8_t> body{0x66};
        const auto packed = SimulatedSensor::pack(message);
        body.insert(body.end(), packed.begin(), packed.end());
        output->sendMessageNow(juce::MidiMessage::createSysExMessage(body.data(), static_cast<int>(body.size())));
    };
    const std::vector<uint8_t> errorReply = [] {
        std::vector<uint8_t> body{0x66};
        const auto packed = SimulatedSensor::pack({0xFE, 0x02});
        body.insert(body.end(), packed.begin(), packed.end());
        return body;
    }();

    // A hello of the right length is answered.
    send({0x00, 0x16, 0x59, 0x62, 0x14});
    ASSERT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return replies.get().size() == 1; }));
    EXPECT_EQ(sensor.getRefusedFrameCount(), 0);

    // A data byte with bit 7 set: no answer at all.
    const uint8_t broken[] = {0x66, 0x00, 0x96, 0x59};
    output->sendMessageNow(juce::MidiMessage::createSysExMessage(broken, sizeof(broken)));
    // Longer or shorter than its kind: an error reply.
    send({0x00, 0x16, 0x59, 0x62, 0x14, 0x00, 0x00});
    send({0x15, 0x01});
    send({0x10, 0x01});
    ASSERT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return replies.get().size() == 4; }));
    kelvanto::testing::pumpMessagesFor(50);
    const auto received = replies.get();
    ASSERT_EQ(received.size(), 4u);
    for (size_t i = 1; i < received.size(); ++i)
        EXPECT_EQ(received[i], errorReply) << "reply " << i;
    EXPECT_EQ(sensor.getRefusedFrameCount(), 4);
    EXPECT_EQ(sensor.countRequests(SimulatedSensor::hello), 2) << "the refused frame is no request";
}
