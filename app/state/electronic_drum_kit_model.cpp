/*
 * Turns stored assignments into one record per kit part and runs the strike-by-strike assignment
 * of the selected one. Selecting a part resets it, strikes then fill its zones in order, and a
 * short pause after a zone's last strike either readies the next zone or completes the part. The
 * notes are stored once the page closes. Records are shared pointers, so the one being assigned
 * survives a rebuild of the list, and the stack of open kits decides whose parts the list may
 * hold.
 */
#include "state/electronic_drum_kit_model.h"

#include "state/drum_kit_model.h"
#include "services/kelvanto_interop.h"

#include <algorithm>

#include <juce_core/juce_core.h>

#include <nlohmann/json.hpp>

namespace kelvanto {

namespace {

// Gives none both when the part's type has no stand and when the kit lacks an item with the
// stand's sound name.
std::optional<DrumKitItem> standOf(const DrumKitItem& part, const std::vector<DrumKitItem>& items)
{
    const auto standName = standNameOf(itemType(part));
    if (!standName)
        return std::nullopt;
    const auto stand =
        std::find_if(items.begin(), items.end(), [&](const DrumKitItem& item) { return item.soundName == *standName; });
    return stand != items.end() ? std::optional(*stand) : std::nullopt;
}

std::optional<int> firstStoredNote(const std::vector<Assignment>& rows, AssignmentStepType step)
{
    for (const auto& row : rows)
        if (row.assignmentPartId == assignmentPartId(step))
            return static_cast<int>(row.midiNote);
    return std::nullopt;
}

}  // namespace

// The id is taken by value because the coroutine suspends at the read. The kit model is only
// referenced and its items are used after the read, so it must live until then.
runtime::Task<int> ElectronicDrumKitModel::setupDrumKits(const DrumKitModel& drumKitModel, std::string kitDeviceId)
{
    const auto rows = co_await AssignmentDatabaseService::fetchAssignments(kitDeviceId);
    const auto& items = drumKitModel.drumKitItems();

    std::vector<std::shared_ptr<AssignmentDrumKit>> parts;
    for (const auto& item : items) {
        auto part = std::make_shared<AssignmentDrumKit>(item, standOf(item, items));
        const auto steps = assignment_step::chain(part->kind());
        // A part whose chain has no zones starts as false, so it is never counted as assigned.
        bool everyStepStored = !steps.empty();
        for (const auto step : steps) {
            if (const auto note = firstStoredNote(rows, step))
                part->notes.put(step, *note);
            else
                everyStepStored = false;
        }
        // A part left after its first strikes has some zones stored but is not assigned: its
        // other zones would play nothing.
        part->isCompleted = everyStepStored;
        parts.push_back(std::move(part));
    }
    // Counted before the parts are moved, so the caller gets this kit's number even when another
    // open page keeps its own parts.
    const int assigned =
        static_cast<int>(std::count_if(parts.begin(), parts.end(), [](const auto& part) { return part->isCompleted; }));
    // Decided when the read ends: a page opened meanwhile holds the parts for its kit.
    if (openKits_.empty() || openKits_.back().deviceId == kitDeviceId) {
        parts_ = std::move(parts);
        partsDeviceId_ = std::move(kitDeviceId);
    }
    co_return assigned;
}

runtime::Subscription ElectronicDrumKitModel::keepPartsFor(const DrumKitModel& drumKitModel, std::string kitDeviceId)
{
    const auto id = nextOpenKitId_++;
    openKits_.push_back({id, &drumKitModel, std::move(kitDeviceId)});
    // The entry is found by id, not by place, because pages may close in any order. The weak
    // pointer turns a release after the model's end into a no-op.
    return runtime::Subscription([this, id, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock())
            releaseOpenKit(id);
    });
}

void ElectronicDrumKitModel::releaseOpenKit(std::uint64_t id)
{
    std::erase_if(openKits_, [id](const OpenKit& kit) { return kit.id == id; });
    // Closing a page beneath the newest one usually leaves the parts on the right kit, and then
    // nothing is read.
    if (!openKits_.empty() && partsDeviceId_ != openKits_.back().deviceId)
        (void)readOpenKitAgain(openKits_.back());
}

// Takes a copy of the entry, since its page may close and erase it from openKits_ while the read
// is suspended.
runtime::Task<void> ElectronicDrumKitModel::readOpenKitAgain(OpenKit kit)
{
    try {
        deviceId = kit.deviceId;
        co_await setupDrumKits(*kit.drumKitModel, kit.deviceId);
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("the open kit's assignments could not be read again: ") + error.what());
        co_return;
    }
    notifyListeners();
}

void ElectronicDrumKitModel::selectDrumKit(const DrumKitItem& item)
{
    const auto found =
        std::find_if(parts_.begin(), parts_.end(), [&](const auto& part) { return part->item.padId == item.padId; });
    // A pad id with no record clears the selection; the reset still ends the host's assignment
    // mode.
    selectedPart_ = found != parts_.end() ? *found : nullptr;
    reset();
}

void ElectronicDrumKitModel::reset()
{
    interop::sendAssignmentStopped();
    if (selectedPart_)
        selectedPart_->restart();
    notifyListeners();
}

void ElectronicDrumKitModel::startAssignment()
{
    if (selectedPart_ && selectedPart_->step)
        interop::sendAssignmentStarted(assignment_step::note(*selectedPart_->step));
}

void ElectronicDrumKitModel::hitNote(const Note& note)
{
    if (note.deviceId == Note::manualDeviceId)
        return;
    // This copy is handed to the pause coroutine, which finishes the same record even if another
    // part is selected meanwhile.
    const auto part = selectedPart_;
    const int total = part && part->step ? assignment_step::totalTries(*part->step) : 0;
    if (part && part->step && part->tries < total) {
        if (part->errorTry)
            return;
        const auto step = *part->step;
        const auto recorded = part->notes.find(step);
        // If the zone holds 38 and the second strike brings 40, tries is 1 and errorTry becomes 1.
        // The strike is not counted, and later ones are ignored while errorTry is set.
        if (recorded && *recorded != note.midiNote) {
            part->errorTry = part->tries;
            notifyListeners();
            return;
        }
        if (!recorded)
            part->notes.put(step, note.midiNote);
        ++part->tries;
        if (part->tries == total) {
            // The step moves on at once so the host hears of the next zone before the pause ends,
            // while tries keeps its full count until finishStepAfterPause clears it. No next step
            // means this was the last zone.
            part->step = assignment_step::next(step);
            if (part->step)
                interop::sendAssignmentStarted(assignment_step::note(*part->step));
            (void)finishStepAfterPause(part);
        } else {
            // Reassigning a completed part takes it out of the completed count until its last zone
            // is done again.
            part->isCompleted = false;
        }
    }
    notifyListeners();
}

runtime::Task<void> ElectronicDrumKitModel::finishStepAfterPause(std::shared_ptr<AssignmentDrumKit> part)
{
    co_await runtime::delay(stepPause);
    if (!part->step) {
        interop::sendAssignmentStopped();
        part->isCompleted = true;
    } else {
        part->tries = 0;
    }
    notifyListeners();
}

int ElectronicDrumKitModel::completed() const
{
    return static_cast<int>(std::count_if(parts_.begin(), parts_.end(), [](const auto& part) { return part->isCompleted; }));
}

runtime::Task<void> ElectronicDrumKitModel::saveAssignmentWhenClosed(runtime::Task<void> pageClosed)
{
    // The kit the assignment works on, taken now: the parts may be rebuilt meanwhile.
    const auto kitId = partsDeviceId_;
    const auto kitParts = parts_;
    const auto part = selectedPart_;
    // Held back until the selection has been dropped, so a failed close or save still cleans up
    // before the caller sees the error.
    std::exception_ptr failure;
    try {
        co_await std::move(pageClosed);
        if (kitId) {
            const auto rows = co_await AssignmentDatabaseService::insertAssignments(mergedNotes(kitParts), *kitId);
            auto json = nlohmann::ordered_json::array();
            for (const auto& row : rows)
                json.push_back(row.toJson());
            interop::sendDrumKitAssignment(json.dump());
        }
    } catch (...) {
        // Nothing is sent to the host when the assignments could not be stored.
        failure = std::current_exception();
    }
    // A part selected while the save was running is left alone.
    if (selectedPart_ == part)
        selectedPart_.reset();
    // Parts rebuilt for this kit while the page was open were read before this save: the
    // assigned record takes its part's place, so the kit's count includes it.
    if (!failure && part && kitId && partsDeviceId_ == kitId && parts_ != kitParts) {
        for (auto& rebuilt : parts_)
            if (rebuilt->item.padId == part->item.padId)
                rebuilt = part;
        notifyListeners();
    }
    if (failure)
        std::rethrow_exception(failure);
}

ZoneNotes ElectronicDrumKitModel::assignments() const
{
    return mergedNotes(parts_);
}

// Merging through a map first leaves one note per zone: if two parts hold the same zone with 38
// and then 40, the list has just 40.
ZoneNotes ElectronicDrumKitModel::mergedNotes(const std::vector<std::shared_ptr<AssignmentDrumKit>>& parts)
{
    ZoneNoteMap merged;
    for (const auto& part : parts)
        for (const auto& [step, note] : part->notes.entries())
            merged.put(step, note);
    ZoneNotes zoneNotes;
    for (const auto& [step, note] : merged.entries())
        zoneNotes.emplace_back(step, note);
    return zoneNotes;
}

}  // namespace kelvanto
