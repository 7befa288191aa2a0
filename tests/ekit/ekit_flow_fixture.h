/*
 * Builds a fresh set of holders and a navigator for each test, and offers helpers that move time,
 * find what is on top, seed the database and make strokes. The pages and the test share the same
 * holders, so a stroke given to the notes holder reaches an open page and the page's changes can
 * be read back from the kit holder. Pushes, closings and database tasks need the clock to run, so
 * a test acts, calls run() and then looks.
 */
#pragma once
// The electronic kit pages in a window of 831 x 751 on the root navigator, over the seeded
// database's built-in kit, with the preferences file, the host's exports recorded and a manual
// clock driving frames and delays.

#include "account_data/account_test_support.h"
#include "support/drum_kit_holder.h"

#include "state/drum_kit_model.h"
#include "state/electronic_drum_kit_model.h"
#include "state/hover_model.h"
#include "state/notes_model.h"
#include "runtime/ManualScheduler.h"
#include "screens/electronic_drum_kit/electronic_kit_holders.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/page_routes.h"

namespace kelvanto::testing {

class EkitFlowTest : public AccountDataTest {
protected:
    static constexpr int windowWidth = 831;
    static constexpr int windowHeight = 751;
    static constexpr const char* kitId = "TD-17 Electronic Kit";

    void SetUp() override
    {
        AccountDataTest::SetUp();
        tasks = std::make_unique<runtime::ScopedTaskScheduler>(clock);
        drumKits = readDrumKitHolder(clock);
        hover = std::make_unique<HoverModel>(clock);
        navigator = std::make_unique<Navigator>(clock);
        navigator->setBounds(0, 0, windowWidth, windowHeight);
        navigator->setInitialRoute(std::make_unique<CrossDissolveRoute>(std::make_unique<juce::Component>()));
    }

    void TearDown() override
    {
        // The pages on the navigator work on the holders below, so they go first. The clock is
        // then drained while the scheduler and the base fixture's services still stand.
        navigator.reset();
        hover.reset();
        drumKits.reset();
        clock.runUntilIdle();
        tasks.reset();
        AccountDataTest::TearDown();
    }

    ElectronicKitHolders holders() { return {*drumKits, notes, *hover, ekit}; }

    // Frames of 16 ms for `duration`, running whatever falls due.
    void run(runtime::Milliseconds duration)
    {
        // The last step is cut short so that the clock stops exactly at the end: 250 ms is fifteen
        // steps of 16 ms and one of 10.
        const auto until = clock.now() + duration;
        while (clock.now() < until) {
            clock.advance(std::min(runtime::Milliseconds(16), until - clock.now()));
            clock.frame();
            clock.runUntilIdle();
        }
    }

    template <typename Page> Page* topPage() const
    {
        auto* route = navigator->topRoute();
        return route != nullptr ? dynamic_cast<Page*>(&route->page()) : nullptr;
    }

    template <typename Content> Content* topDialog() const
    {
        // The cast gives null both for an empty navigator and for a top route that is not a
        // dialog.
        auto* route = dynamic_cast<DialogRoute*>(navigator->topRoute());
        return route != nullptr ? dynamic_cast<Content*>(&route->content()) : nullptr;
    }

    const DrumKitItem& part(const std::string& name) const
    {
        for (const auto& item : drumKits->drumKitItems())
            if (item.soundName == name)
                return item;
        // Throwing makes a misspelt part name end the test instead of returning a dangling
        // reference.
        throw std::out_of_range("no kit part named " + name);
    }

    void storeAssignments(const ZoneNotes& zoneNotes)
    {
        auto stored = AssignmentDatabaseService::insertAssignments(zoneNotes, kitId);
        // The insert is a task on the manual clock, so it is run before its result is taken.
        clock.runUntilIdle();
        stored.result();
    }

    static PortPayload strokeFrom(const std::string& device, int note)
    {
        // Strokes made here differ in device and note alone; the other three values are fixed.
        return {runtime::PortValue(device), runtime::PortValue(int32_t{10}), runtime::PortValue(int32_t(note)),
                runtime::PortValue(100.0), runtime::PortValue(1.0)};
    }

    static size_t hostCallCount(const std::string& name)
    {
        // Counts since the last fake_host::reset(), so tests reset just before the action they
        // measure.
        size_t count = 0;
        for (const auto& call : fake_host::calls())
            count += call.name == name ? 1 : 0;
        return count;
    }

    // Declared first and so destroyed last, after everything built on it.
    runtime::ManualScheduler clock;
    std::unique_ptr<runtime::ScopedTaskScheduler> tasks;
    std::shared_ptr<DrumKitModel> drumKits;
    NotesModel notes;
    std::unique_ptr<HoverModel> hover;
    ElectronicDrumKitModel ekit;
    std::unique_ptr<Navigator> navigator;
};

}  // namespace kelvanto::testing
