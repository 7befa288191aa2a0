#pragma once
// The pad assignments of electronic drum kits: which MIDI note a kit sends for each zone,
// stored per device, and the document that hands them to the host's sampler.

#include "models/classes/assignment_step_type.h"
#include "models/database/assignment.h"
#include "runtime/Task.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvanto {

// The notes a kit sends per zone, in the order the zones were assigned; a zone without a note is
// not assigned. Each zone appears at most once.
using ZoneNotes = std::vector<std::pair<AssignmentStepType, std::optional<std::int64_t>>>;

class AssignmentDatabaseService {
public:
    // Every stored assignment of the device, in stored order, with their ids.
    static runtime::Task<std::vector<Assignment>> fetchAssignments(std::string deviceName);

    // Replaces all of the device's assignments with one row per zone that has a note, in the
    // given order, in one transaction: when a write fails, the device keeps its earlier rows.
    // Completes with the rows written, without their ids.
    static runtime::Task<std::vector<Assignment>> insertAssignments(ZoneNotes zoneNotes, std::string deviceName);
};

// The compact JSON list the host's sampler reads (AssignmentListJson): one object per
// assignment, in list order, with "id" (null for rows not read back), "device_name",
// "assignment_part_id" and "midi_note".
std::string assignmentListJson(const std::vector<Assignment>& assignments);

}  // namespace kelvanto
