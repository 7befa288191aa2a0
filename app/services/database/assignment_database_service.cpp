/*
 * Keeps each device's pad notes as rows of the assignments table, reads them back, and turns such
 * a list into JSON text. Writing clears the device's rows first, so a zone that is left out ends
 * up unassigned.
 */
#include "services/database/assignment_database_service.h"

#include "services/database/local_store.h"

namespace kelvanto {

runtime::Task<std::vector<Assignment>> AssignmentDatabaseService::fetchAssignments(std::string deviceName)
{
    std::vector<Assignment> assignments;
    for (const auto& row :
         local_store::database().query("SELECT * FROM assignments WHERE device_name = ? ORDER BY id", {deviceName}))
        assignments.push_back(Assignment::fromJson(row));
    co_return assignments;
}

runtime::Task<std::vector<Assignment>> AssignmentDatabaseService::insertAssignments(ZoneNotes zoneNotes, std::string deviceName)
{
    auto& database = local_store::database();
    std::vector<Assignment> written;
    runInTransaction(database, TransactionKind::immediate, [&] {
        // Runs even when zoneNotes is empty, which then leaves the device with no rows.
        database.deleteRows("assignments", "device_name = ?", {deviceName});
        for (const auto& [zone, note] : zoneNotes) {
            // With notes 38, none and 42 for three zones, two rows are written: 38, then 42.
            if (!note)
                continue;
            Assignment assignment{.deviceName = deviceName, .assignmentPartId = assignmentPartId(zone), .midiNote = *note};
            database.insert("assignments", assignment.toJson(), OnConflict::replace);
            written.push_back(std::move(assignment));
        }
    });
    co_return written;
}

std::string assignmentListJson(const std::vector<Assignment>& assignments)
{
    auto list = nlohmann::ordered_json::array();
    for (const auto& assignment : assignments)
        list.push_back(assignment.toJson());
    return list.dump();
}

}  // namespace kelvanto
