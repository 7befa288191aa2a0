#pragma once
// ElectronicDrumKitModel: the app-wide holder that runs the assignment of an electronic kit's pads
// and cymbal zones to the selected kit's parts. The player picks a part and strikes each of its
// zones a set number of times; the first strike of a zone records the kit's note for it, further
// strikes must bring the same note. While a part is assigned, the host plays every strike as the
// zone's General MIDI note.

#include "state/assignment_drum_kit.h"
#include "models/highway/note.h"
#include "runtime/Observable.h"
#include "runtime/Task.h"
#include "services/database/assignment_database_service.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

class DrumKitModel;

class ElectronicDrumKitModel final : public runtime::Observable, public runtime::TaskOwner {
public:
    // The pause between a zone's last strike and the next zone (or the part's completion).
    static constexpr runtime::Milliseconds stepPause{300};
    // Parts of a full kit.
    static constexpr int allParts = 8;

    const std::vector<std::shared_ptr<AssignmentDrumKit>>& parts() const { return parts_; }
    const std::shared_ptr<AssignmentDrumKit>& selectedPart() const { return selectedPart_; }
    // The kit being configured (its device id); set by the configuration screen, and back to the
    // kit of the page beneath when another kit's page over it closes.
    std::optional<std::string> deviceId;

    // Reads the device's stored assignments into parts for the drum kit holder's selected kit
    // and completes with how many of them are assigned (a part counts only when every zone of it
    // is stored). The parts become this holder's unless a configuration page of another kit is
    // open (see keepPartsFor): then the holder keeps that page's parts. Observers are not told. A
    // failing read leaves the parts as they were.
    runtime::Task<int> setupDrumKits(const DrumKitModel& drumKitModel, std::string deviceId);
    // The device whose stored assignments the parts were built from.
    const std::optional<std::string>& partsDeviceId() const { return partsDeviceId_; }

    // Keeps the parts on this kit while its configuration page is open (until the subscription
    // goes), so a device report with another kit cannot change what the page shows. With several
    // pages open the newest one's kit holds; when it closes, the parts of the kit beneath are read
    // again and observers are told.
    runtime::Subscription keepPartsFor(const DrumKitModel& drumKitModel, std::string deviceId);

    // Selects the record of that kit part (by pad id) and resets it.
    void selectDrumKit(const DrumKitItem& item);
    // Drops the selection without telling observers (the assignment screen has closed).
    void clearSelectedPart() { selectedPart_.reset(); }
    // Ends the host's assignment mode and puts the selected part back to its first zone.
    void reset();
    // Tells the host the note of the selected part's current zone.
    void startAssignment();
    // One strike. Notes the app played itself ("manual") are ignored.
    void hitNote(const Note& note);

    // Waits for the selected part's assignment page to close (`pageClosed` ends), then stores the
    // notes of the kit the part was selected on under that kit's device id and sends them to the
    // host; the selection is dropped either way. The kit is the one the parts were built for when
    // the page opened: a device report that rebuilds the parts meanwhile (for this kit or another)
    // changes neither the record being assigned nor where it is saved. The model runs it, so the
    // save survives the view that opened the page (a relayout may replace it meanwhile). Fails
    // with the store's error; nothing is sent then.
    runtime::Task<void> saveAssignmentWhenClosed(runtime::Task<void> pageClosed);

    int completed() const;
    // Every part's recorded notes, merged in part order (a later part overwrites an equal zone).
    ZoneNotes assignments() const;

private:
    runtime::Task<void> finishStepAfterPause(std::shared_ptr<AssignmentDrumKit> part);
    static ZoneNotes mergedNotes(const std::vector<std::shared_ptr<AssignmentDrumKit>>& parts);

    struct OpenKit {
        std::uint64_t id;
        const DrumKitModel* drumKitModel;
        std::string deviceId;
    };
    void releaseOpenKit(std::uint64_t id);
    runtime::Task<void> readOpenKitAgain(OpenKit kit);

    std::vector<std::shared_ptr<AssignmentDrumKit>> parts_;
    std::shared_ptr<AssignmentDrumKit> selectedPart_;
    std::optional<std::string> partsDeviceId_;
    // The kits of the open configuration pages, the newest last.
    std::vector<OpenKit> openKits_;
    std::uint64_t nextOpenKitId_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelvanto
