#pragma once
// DeviceDetectedPresenter: offers the configuration of newly connected electronic kits, one
// new-device screen at a time, over the root navigator. An offer that arrives while a screen is
// showing is kept and shown once that screen has closed (or given way to the kit's configuration),
// so a second kit connected at the same time is offered too. A kept kit that has gone by its turn
// is not offered; its "offered" mark is removed, so it is offered when it next connects.

#include "state/sensor.h"
#include "runtime/Task.h"
#include "screens/electronic_drum_kit/electronic_kit_holders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
#include <string>

namespace kelvanto {

class DeviceDetectedPresenter : public runtime::TaskOwner {
public:
    struct Offer {
        std::string name;
        std::string deviceId;
        bool operator==(const Offer&) const = default;
    };

    // `root` is the root navigator (or a view inside it) the screens are shown over; it must outlive
    // the presenter or be gone before the next offer.
    DeviceDetectedPresenter(ElectronicKitHolders holders, juce::Component& root);

    // Whether a kit is still connected when its kept offer's turn comes; all are, without one.
    void setStillConnected(std::function<bool(const std::string& deviceId)> stillConnected)
    {
        stillConnected_ = std::move(stillConnected);
    }

    bool isPresenting() const { return presenting_.has_value(); }
    const std::optional<Offer>& presented() const { return presenting_; }
    const std::deque<Offer>& keptOffers() const { return kept_; }

    // Shows the new-device screen for the kit, or keeps the offer while another one shows. Ends
    // when the screen has closed or given way to the configuration; at once for a kept offer.
    runtime::Task<void> presentScreen(const Sensor& sensor);
    // The connected devices holder's hook: true when the kit is (or will be) offered, false when
    // there is no window to show it in.
    bool offer(const Sensor& sensor);

private:
    runtime::Task<void> present(Offer offer);
    void presentNextKept();
    bool isKnown(const std::string& deviceId) const;

    ElectronicKitHolders holders_;
    juce::Component::SafePointer<juce::Component> root_;
    std::function<bool(const std::string&)> stillConnected_;
    std::optional<Offer> presenting_;
    std::deque<Offer> kept_;
};

}  // namespace kelvanto
