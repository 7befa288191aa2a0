// The assignment store: an electronic kit's zone notes saved per device, read back, and the
// document that hands them to the host.
#include "store_test_support.h"

#include "services/database/assignment_database_service.h"

#include <gmock/gmock.h>

namespace kelvanto::testing {
namespace {

using Service = AssignmentDatabaseService;
using Zone = AssignmentStepType;

// These tests write zone notes through insertAssignments and read them back through
// fetchAssignments on a seeded database. Both helpers wait for the service, so a save has finished
// before the next statement reads or replaces its rows.
class AssignmentStoreTest : public SeededStoreTest {
protected:
    std::vector<Assignment> save(ZoneNotes notes, const std::string& device)
    {
        return awaitResult(Service::insertAssignments(std::move(notes), device));
    }
    std::vector<Assignment> fetch(const std::string& device) { return awaitResult(Service::fetchAssignments(device)); }
};

TEST_F(AssignmentStoreTest, SaveReplacesTheDevicesRowsInTheGivenOrder)
{
    // Three earlier rows, none in a zone of the later save, so any row that survives the
    // replacement shows up in the size check.
    save({{Zone::rideOuter, 60}, {Zone::crashInner, 61}, {Zone::lowTom, 62}}, "TD-17");
    save({{Zone::kick, 40}}, "Other kit");

    // The open hi-hat has no note and so gives no row. Kick (part 12) comes before snare (part
    // 11), so a result sorted by part id would fail.
    const auto written = save({{Zone::kick, 36}, {Zone::openHiHatOuter, std::nullopt}, {Zone::snare, 38}}, "TD-17");

    // The returned rows carry no id; ids appear only once the rows are fetched.
    EXPECT_EQ(written, (std::vector<Assignment>{{std::nullopt, "TD-17", 12, 36}, {std::nullopt, "TD-17", 11, 38}}));
    EXPECT_EQ(assignmentListJson(written),
              R"([{"id":null,"device_name":"TD-17","assignment_part_id":12,"midi_note":36},)"
              R"({"id":null,"device_name":"TD-17","assignment_part_id":11,"midi_note":38}])");

    const auto stored = fetch("TD-17");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].assignmentPartId, 12);
    EXPECT_EQ(stored[1].assignmentPartId, 11);
    // Both ids must be present before they are dereferenced to build the expected text below.
    ASSERT_TRUE(stored[0].id && stored[1].id);
    EXPECT_EQ(assignmentListJson(stored),
              R"([{"id":)" + std::to_string(*stored[0].id) +
                  R"(,"device_name":"TD-17","assignment_part_id":12,"midi_note":36},{"id":)" + std::to_string(*stored[1].id) +
                  R"(,"device_name":"TD-17","assignment_part_id":11,"midi_note":38}])");

    const auto other = fetch("Other kit");
    ASSERT_EQ(other.size(), 1u) << "another device's rows stay";
    EXPECT_EQ(other[0].assignmentPartId, 12);
    EXPECT_EQ(other[0].midiNote, 40);
}

TEST_F(AssignmentStoreTest, MapWithoutNotesLeavesTheDeviceWithNoRows)
{
    save({{Zone::kick, 36}}, "TD-17");
    const auto written = save({{Zone::kick, std::nullopt}, {Zone::snare, std::nullopt}}, "TD-17");
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(assignmentListJson(written), "[]");
    EXPECT_TRUE(fetch("TD-17").empty());
}

// Device names are values, never SQL: quotes and statement text are stored and matched as text.
TEST_F(AssignmentStoreTest, DeviceNamesWithQuotesAreOrdinaryText)
{
    const std::string names[] = {
        "Player's kit",
        R"(Kit "Pro")",
        "x'); DROP TABLE assignments; --",
        "Batterie électronique",
    };
    // Every name is stored before any is read, so a lookup that matched too widely would return
    // more than one row.
    for (const auto& name : names)
        save({{Zone::hiTom, 48}}, name);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto stored = fetch(name);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].deviceName, name);
        // Two notes replace the single one: the fetch gives 2 rows, where appending would give 3.
        save({{Zone::snare, 40}, {Zone::kick, 35}}, name);
        EXPECT_EQ(fetch(name).size(), 2u);
    }
    // Four names with two rows each make 8, so no save touched another name's rows.
    EXPECT_EQ(count("assignments"), 8);
}

// The save is one transaction: when a write fails after the delete, the device keeps the
// mapping it had.
TEST_F(AssignmentStoreTest, InterruptedSaveKeepsTheOldRows)
{
    save({{Zone::kick, 36}, {Zone::snare, 38}}, "TD-17");
    const auto before = fetch("TD-17");
    // The kick's 35 passes this trigger and the snare's 99 does not. RAISE(ABORT) undoes just the
    // failing statement, so bringing back the deleted rows depends on the surrounding transaction
    // being rolled back.
    database->execute("CREATE TEMP TRIGGER refuse_note BEFORE INSERT ON assignments WHEN NEW.midi_note = 99"
                      " BEGIN SELECT RAISE(ABORT, 'note refused'); END");

    const auto failure = awaitFailure(Service::insertAssignments({{Zone::kick, 35}, {Zone::snare, 99}}, "TD-17"));

    EXPECT_THAT(failure, ::testing::HasSubstr("note refused"));
    EXPECT_EQ(fetch("TD-17"), before);
}

}  // namespace
}  // namespace kelvanto::testing
