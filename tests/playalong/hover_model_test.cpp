// The hover holder's 150 ms debounce on the manual clock, the device-list update and isHover.
#include "state/hover_model.h"
#include "runtime/ManualScheduler.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kelvanto;
using namespace std::chrono_literals;
using kelvanto::runtime::PortValue;

namespace {

PortPayload hover(const std::string& device, int pad)
{
    // The handler insists on these types, a string and two int32_t values: a pad sent as 2.0
    // throws.
    return {PortValue(device), PortValue(int32_t{0}), PortValue(int32_t(pad))};
}

// Members are destroyed in reverse order, so the subscription ends before the counter it writes
// to, and the model goes before the scheduler it was built on.
struct HoverFixture : ::testing::Test {
    runtime::ManualScheduler scheduler;
    HoverModel model{scheduler};
    int notifications = 0;
    runtime::Subscription subscription = model.addListener([this] { ++notifications; });
};

// Pad 1 is reported at 0 ms and pad 2 at 100 ms. The timer due at 150 ms finds a newer report and
// applies nothing; pad 2 has to wait until 250 ms, so the map is still empty at 249 ms.
TEST_F(HoverFixture, OnlyAReportLeftAloneFor150msIsApplied)
{
    model.handleHoverStateChanged(hover("A", 1));
    scheduler.advance(100ms);
    model.handleHoverStateChanged(hover("A", 2));
    scheduler.advance(50ms);  // A's first timer: the sensor has moved on
    EXPECT_TRUE(model.hoverStates().empty());
    EXPECT_EQ(notifications, 0);
    scheduler.advance(99ms);
    EXPECT_TRUE(model.hoverStates().empty());
    scheduler.advance(1ms);
    EXPECT_EQ(model.hoverStates(), (std::map<std::string, int>{{"A", 2}}));
    EXPECT_EQ(notifications, 1);

    model.handleHoverStateChanged(hover("A", 2));
    scheduler.advance(150ms);
    EXPECT_EQ(notifications, 2) << "a repeated report re-applies and notifies";
}

// The payloads have a non-string device, a double in each number slot in turn, and one value too
// few. Checking must finish before anything is stored or scheduled, hence no pending entry and no
// delayed task.
TEST_F(HoverFixture, WronglyTypedReportChangesNothing)
{
    const std::vector<PortPayload> bad = {
        {PortValue(int32_t{1}), PortValue(int32_t{0}), PortValue(int32_t{2})},
        {PortValue(std::string("A")), PortValue(0.0), PortValue(int32_t{2})},
        {PortValue(std::string("A")), PortValue(int32_t{0}), PortValue(2.0)},
        {PortValue(std::string("A")), PortValue(int32_t{0})},
    };
    for (const auto& payload : bad)
        EXPECT_THROW(model.handleHoverStateChanged(payload), std::invalid_argument);
    scheduler.advance(1s);
    EXPECT_TRUE(model.pendingHoverStates().empty());
    EXPECT_EQ(scheduler.pendingDelayedCount(), 0u);
}

TEST_F(HoverFixture, DeviceUpdatePrunesAppliedStatesOnlyAndNotifies)
{
    model.handleHoverStateChanged(hover("A", 1));
    model.handleHoverStateChanged(hover("B", 3));
    scheduler.advance(150ms);
    model.handleHoverStateChanged(hover("gone", 5));  // pending when the list changes
    model.updateDevices({"B"});
    EXPECT_EQ(model.hoverStates(), (std::map<std::string, int>{{"B", 3}}));
    // A pending entry outlasts its own application: A was applied at 150 ms and is now pruned from
    // the applied map, yet it is still found here.
    EXPECT_EQ(model.pendingHoverStates().count("A"), 1u);
    // A and B each notified when applied; the device update is the third.
    EXPECT_EQ(notifications, 3);

    scheduler.advance(150ms);
    EXPECT_EQ(model.hoverStates().count("gone"), 1u) << "applied until the next device update";
}

// Pad 1 gives note 46, which belongs to the hi-hat. Pad 9 has no note in this kit, so its hover
// lights no part.
TEST_F(HoverFixture, IsHoverMapsPadsThroughTheSelectedKit)
{
    struct Kit final : PadNoteLookup {
        std::optional<int> getMidiNoteFromPadId(int pad) const override
        {
            switch (pad) {
            case 1:
                return 46;
            case 2:
                return 36;
            default:
                return std::nullopt;
            }
        }
    } kit;
    model.handleHoverStateChanged(hover("A", 1));
    model.handleHoverStateChanged(hover("B", 9));
    scheduler.advance(150ms);
    for (DrumKitItemType part : allDrumKitItemTypes)
        EXPECT_EQ(model.isHover(kit, part), part == DrumKitItemType::hiHat) << int(part);
}

TEST(HoverModelLifetime, PendingDebounceDoesNothingAfterTheHolderIsGone)
{
    runtime::ManualScheduler scheduler;
    // The next holder takes the same place in memory, so a debounce that outlived its holder
    // would land on it.
    std::optional<HoverModel> model;
    model.emplace(scheduler);
    model->handleHoverStateChanged(hover("A", 1));
    model.reset();

    scheduler.advance(100ms);
    model.emplace(scheduler);
    int notifications = 0;
    const auto subscription = model->addListener([&] { ++notifications; });
    // Device and pad are the same as before, so a stale callback at 150 ms would find a pending
    // report equal to its own and apply it 100 ms early.
    model->handleHoverStateChanged(hover("A", 1));
    scheduler.advance(50ms);  // the gone holder's debounce falls due
    EXPECT_TRUE(model->hoverStates().empty());
    EXPECT_EQ(notifications, 0);
    scheduler.advance(100ms);  // the new holder's own
    EXPECT_EQ(model->hoverStates(), (std::map<std::string, int>{{"A", 1}}));
    EXPECT_EQ(notifications, 1);
}

}  // namespace
