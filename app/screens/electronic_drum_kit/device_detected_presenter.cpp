/*
 * Queues offers so that one dialog shows at a time. presentScreen() drops a kit already shown or
 * waiting, keeps one that arrives during another, and otherwise starts present(), which on ending
 * hands over to presentNextKept().
 */
#include "screens/electronic_drum_kit/device_detected_presenter.h"

#include "state/sensors_model.h"
#include "screens/electronic_drum_kit/device_detected_screen.h"
#include "services/platform/platform_services.h"
#include "widgets/dialogs/dialog_route.h"

#include <algorithm>

namespace kelvanto {

DeviceDetectedPresenter::DeviceDetectedPresenter(ElectronicKitHolders holders, juce::Component& root)
    : holders_(holders),
      root_(&root)
{
}

bool DeviceDetectedPresenter::isKnown(const std::string& deviceId) const
{
    return (presenting_ && presenting_->deviceId == deviceId) ||
        std::any_of(kept_.begin(), kept_.end(), [&](const Offer& kept) { return kept.deviceId == deviceId; });
}

bool DeviceDetectedPresenter::offer(const Sensor& sensor)
{
    if (root_ == nullptr)
        return false;
    (void)presentScreen(sensor);
    // Also true for a kit that was only kept or was already known.
    return true;
}

runtime::Task<void> DeviceDetectedPresenter::presentScreen(const Sensor& sensor)
{
    Offer next{sensor.name(), sensor.id()};
    if (isKnown(next.deviceId))
        return runtime::completedTask();
    if (presenting_) {
        kept_.push_back(std::move(next));
        return runtime::completedTask();
    }
    return present(std::move(next));
}

runtime::Task<void> DeviceDetectedPresenter::present(Offer offer)
{
    presenting_ = offer;
    std::exception_ptr failure;
    try {
        if (root_ != nullptr)
            co_await showKelvantoDialog(*root_, std::make_unique<DeviceDetectedDialog>(holders_, offer.name, offer.deviceId));
    } catch (...) {
        // Held back until the queue has moved on: were presenting_ left set after a failure, later
        // offers would be kept and never shown.
        failure = std::current_exception();
    }
    // Must be cleared before the next offer starts, since present() sets it again.
    presenting_.reset();
    presentNextKept();
    if (failure)
        std::rethrow_exception(failure);
}

void DeviceDetectedPresenter::presentNextKept()
{
    while (!kept_.empty()) {
        auto next = std::move(kept_.front());
        kept_.pop_front();
        if (!stillConnected_ || stillConnected_(next.deviceId)) {
            (void)present(std::move(next));
            // One offer per call; the rest wait until that screen ends and its present() returns
            // here.
            return;
        }
        (void)platform::platformServices().preferences.remove(SensorsModel::shownDrumKitKeyPrefix + next.deviceId);
    }
}

}  // namespace kelvanto
