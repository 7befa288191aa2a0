#pragma once
// HoverModel: the app-wide holder of the pad that each sensor hovers over. A report is applied
// 150 ms after it arrived, and only when the sensor has reported nothing else since, so a hand
// passing over pads does not flicker the kit picture and the lane icons.

#include "models/classes/drum_kit_item_type.h"
#include "runtime/Observable.h"
#include "runtime/Scheduler.h"
#include "services/host_message_targets.h"
#include "utils/lifetime/alive_token.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

// Turns a pad number into the note of the selected kit's part with that pad (the drum kit holder).
class PadNoteLookup {
public:
    virtual ~PadNoteLookup() = default;
    virtual std::optional<int> getMidiNoteFromPadId(int padNumber) const = 0;
};

class HoverModel final : public runtime::Observable, public HoverModelMessages {
public:
    // The scheduler runs the debounce; it must outlive the holder.
    explicit HoverModel(runtime::Scheduler& scheduler);

    static constexpr runtime::Milliseconds debounce{150};

    // Device id to the applied pad number, and to the last reported one.
    const std::map<std::string, int>& hoverStates() const { return hoverStates_; }
    const std::map<std::string, int>& pendingHoverStates() const { return pendingHoverStates_; }

    // "handleHoverStateChanged": [device id text, an integer that is not read, pad number int].
    // Throws std::invalid_argument, changing nothing, when an element has the wrong type.
    void handleHoverStateChanged(const PortPayload& payload) override;

    // True when a hovered pad plays one of the part's notes in the selected kit.
    bool isHover(const PadNoteLookup& drumKit, DrumKitItemType part) const;

    // Forgets the applied hover of devices that are not connected (pending reports stay), then
    // notifies.
    void updateDevices(const std::vector<std::string>& connectedDeviceIds);

private:
    runtime::Scheduler& scheduler_;
    std::map<std::string, int> hoverStates_;
    std::map<std::string, int> pendingHoverStates_;
    AliveToken alive_;
};

}  // namespace kelvanto
