// The simulated sensor's own packing against the protocol's worked examples: every other sensor
// test trusts it to read and write frames correctly.
#include "support/SimulatedSensor.h"

#include <gtest/gtest.h>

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
