#pragma once
// AssignmentDrumKit: one part of the selected kit as the electronic kit assignment sees it: the
// zone being assigned, the strikes counted in it, a wrong strike, and the note recorded per zone.

#include "models/classes/assignment_step_content.h"
#include "services/database/drum_kit_database_service.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kelvanto {

// A rectangle in the coordinates of a part's own picture at 1x.
struct HitArea {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const HitArea&) const = default;
};

// Notes per zone in the order they were recorded; a zone appears once.
class ZoneNoteMap {
public:
    std::optional<int> find(AssignmentStepType step) const;
    // Sets the zone's note; a zone already present keeps its place.
    void put(AssignmentStepType step, int note);
    const std::vector<std::pair<AssignmentStepType, int>>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }

private:
    std::vector<std::pair<AssignmentStepType, int>> entries_;
};

struct AssignmentDrumKit {
    AssignmentDrumKit(DrumKitItem item, std::optional<DrumKitItem> standItem);

    DrumKitItem item;
    std::optional<DrumKitItem> standItem;
    std::optional<AssignmentStepType> step;
    int tries = 0;
    bool isCompleted = false;
    std::optional<int> errorTry;
    ZoneNoteMap notes;

    std::optional<DrumKitItemType> kind() const;
    bool isCymbal() const;
    HitArea hitArea() const;
    // Back to the first zone with nothing recorded.
    void restart();
};

// The name of the stand drawn with a part kind ("HiHat Stand Placeholder", ...); none for kinds
// without a stand.
std::optional<std::string> standNameOf(std::optional<DrumKitItemType> part);

}  // namespace kelvanto
