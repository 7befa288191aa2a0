// Shutdown of every command thread at once: running ones stop (an open reply wait ends without a
// time-out report), unstarted ones go at once, and none is left.

#include "SysexFakes.h"

#include "Communication/DeviceCommHandler.h"
#include "Communication/ManualCommandClock.h"
#include "Communication/SysexHandler.h"

#include <gtest/gtest.h>

using namespace protocol_test;

TEST(CommandThreadShutdown, CleanUpStopsAndDeletesEveryHandler)
{
    ManualCommandClock clock;
    FakeSysexSender waitingSender, idleSender, unusedSender;
    SysexHandler waitingDevice(waitingSender), idleDevice(idleSender), unusedDevice(unusedSender);

    auto* waiting = new DeviceCommHandler(waitingDevice, "ZQ1 Waiting", clock);
    auto* idle = new DeviceCommHandler(idleDevice, "ZQ1 Idle", clock);
    new DeviceCommHandler(unusedDevice, "USB Drum Kit", clock);

    waiting->sendConfigRequest(std::make_unique<ConfigRequest>(ConfigRequest::statusStatic));
    idle->startCommThreadLazily();
    ASSERT_TRUE(clock.waitUntilBlocked(2));
    ASSERT_EQ(DeviceCommHandler::getNumInstances(), 3);
    EXPECT_FALSE(DeviceCommHandler::hasBeenCleaned());

    DeviceCommHandler::cleanUpDeviceCommHandlers(2000);

    EXPECT_TRUE(DeviceCommHandler::hasBeenCleaned());
    EXPECT_EQ(DeviceCommHandler::getNumInstances(), 0);
    EXPECT_EQ(waitingSender.sentBodies().size(), 1u);
    EXPECT_TRUE(waitingSender.timeoutTimes().empty());
}
