/*
 * Delays each sensor's pad report before it shows as a hover. A report goes into the pending map
 * and starts a timer, and the timer copies it to the applied map, which isHover reads, if it still
 * matches.
 */
#include "state/hover_model.h"

#include "services/port_payload_reader.h"

#include <algorithm>

namespace kelvanto {

HoverModel::HoverModel(runtime::Scheduler& scheduler)
    : scheduler_(scheduler)
{
}

void HoverModel::handleHoverStateChanged(const PortPayload& payload)
{
    const auto [deviceId, unread, padNumber] = readEvent<contract::events::handleHoverStateChanged>(payload);
    (void)unread;
    pendingHoverStates_[deviceId] = padNumber;
    scheduler_.postAfter(debounce, alive_.guard([this, deviceId, padNumber] {
        // With pad 3 reported at 0 ms and pad 5 at 50 ms, the timer at 150 ms finds 5 pending and
        // drops 3; the one at 200 ms applies 5.
        const auto pending = pendingHoverStates_.find(deviceId);
        if (pending == pendingHoverStates_.end() || pending->second != padNumber)
            return;
        hoverStates_[deviceId] = padNumber;
        notifyListeners();
    }));
}

bool HoverModel::isHover(const PadNoteLookup& drumKit, DrumKitItemType part) const
{
    const auto partNotes = notesOfPart(part);
    return std::any_of(hoverStates_.begin(), hoverStates_.end(), [&](const auto& entry) {
        const std::optional<int> note = drumKit.getMidiNoteFromPadId(entry.second);
        return note.has_value() && std::find(partNotes.begin(), partNotes.end(), *note) != partNotes.end();
    });
}

void HoverModel::updateDevices(const std::vector<std::string>& connectedDeviceIds)
{
    std::erase_if(hoverStates_, [&](const auto& entry) {
        return std::find(connectedDeviceIds.begin(), connectedDeviceIds.end(), entry.first) == connectedDeviceIds.end();
    });
    notifyListeners();
}

}  // namespace kelvanto
