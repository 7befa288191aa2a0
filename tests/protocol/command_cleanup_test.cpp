// Shutdown of every command thread at once: running ones stop (an open reply wait ends without a
// time-out report) and unstarted ones never start. A handler whose device record has let go of it
// is deleted; one that a live record still holds stays usable, stopped, until that record lets go.

#include "sysex_fakes.h"

#include "Communication/DeviceCommHandler.h"
#include "Communication/ManualCommandClock.h"
#include "Communication/SysexHandler.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>

using namespace protocol_test;

TEST(CommandThreadShutdown, StopsEveryHandlerAndDeletesOnlyThoseTheirOwnersReleased)
{
    ManualCommandClock clock;
    FakeSysexSender waitingSender, idleSender, unusedSender, releasedSender;
    SysexHandler waitingDevice(waitingSender), idleDevice(idleSender), unusedDevice(unusedSender), releasedDevice(releasedSender);

    auto* waiting = new DeviceCommHandler(waitingDevice, "ZQ1 Waiting", clock);
    auto* idle = new DeviceCommHandler(idleDevice, "ZQ1 Idle", clock);
    auto* unused = new DeviceCommHandler(unusedDevice, "USB Drum Kit", clock);
    auto* released = new DeviceCommHandler(releasedDevice, "ZQ1 Gone", clock);

    waiting->sendConfigRequest(std::make_unique<ConfigRequest>(ConfigRequest::statusStatic));
    idle->startCommThreadLazily();
    released->startCommThreadLazily();
    ASSERT_TRUE(clock.waitUntilBlocked(3));
    // Its record went: the handler waits for the message thread to delete it.
    released->stopOrDelete();
    ASSERT_EQ(DeviceCommHandler::getNumInstances(), 4);
    EXPECT_FALSE(DeviceCommHandler::hasBeenCleaned());

    DeviceCommHandler::cleanUpDeviceCommHandlers(2000);

    EXPECT_TRUE(DeviceCommHandler::hasBeenCleaned());
    EXPECT_EQ(DeviceCommHandler::getNumInstances(), 3) << "only the released handler is deleted";
    EXPECT_EQ(waitingSender.sentBodies().size(), 1u);
    EXPECT_TRUE(waitingSender.timeoutTimes().empty());

    // The records that still hold their handlers use them as before; nothing is sent any more,
    // and the unstarted one does not start.
    for (auto* handler : {waiting, idle, unused}) {
        handler->sendConfigRequest(std::make_unique<ConfigRequest>(ConfigRequest::hello));
        handler->signalGotResponse(0);
        EXPECT_EQ(handler->getCurrentConfigType(), ConfigRequest::noRequest);
    }
    kelvanto::testing::pumpMessagesFor(50);
    EXPECT_EQ(waitingSender.sentBodies().size(), 1u);
    EXPECT_TRUE(idleSender.sentBodies().empty());
    EXPECT_TRUE(unusedSender.sentBodies().empty());

    // Each goes when its record lets go of it.
    for (auto* handler : {waiting, idle, unused})
        handler->stopOrDelete();
    EXPECT_TRUE(kelvanto::testing::pumpMessagesUntil([] { return DeviceCommHandler::getNumInstances() == 0; }));
}
