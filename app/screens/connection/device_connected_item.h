#pragma once
// DeviceConnectedItem: one row of the device list: the device's display name, its hit meter and,
// for a motion sensor, its battery and placement; for an electronic kit whether every part of the
// selected kit has its pads assigned. A press opens the sensor's settings, or the kit's configuration.
//
// "Configured" is worked out per kit from that kit's own stored assignments, so two connected
// kits each show their own state.

#include "state/sensor.h"
#include "runtime/AppScope.h"
#include "runtime/Task.h"
#include "widgets/connection/note_animation_widget.h"
#include "widgets/pressable.h"

#include <memory>
#include <optional>

namespace kelvanto {

class DrumKitModel;
class ElectronicDrumKitModel;

// The placement as the rows and settings pages write it: "Stick" or "Foot".
juce::String placementText(SensorPlacement placement);

class DeviceConnectedItem : public Pressable, public runtime::TaskOwner {
public:
    static constexpr int preferredHeight = 76;
    static constexpr float cornerRadius = 10.0f;
    static constexpr const char* disclosureKey = "assets/images/general/disclosure-icon.png";
    static constexpr const char* batteryKey = "assets/images/connection/device-battery.png";

    // The holders (notes, drum kit, electronic kit) come from `scope`; `scope` and `scheduler`
    // must outlive the row.
    DeviceConnectedItem(std::shared_ptr<Sensor> sensor, runtime::AppScope& scope, runtime::Scheduler& scheduler);
    ~DeviceConnectedItem() override;

    // A newer report brought a new object for the same device.
    void setSensor(std::shared_ptr<Sensor> sensor);
    const Sensor& sensor() const { return *sensor_; }

    // A device without firmware text is an electronic kit for this row.
    bool showsElectronicKit() const { return sensor_->firmware().empty(); }
    // None until the kit's stored assignments have been read (and for motion sensors).
    std::optional<bool> configured() const { return configured_; }
    // What the second line says after the meter.
    juce::String detailText() const;

    NoteAnimationWidget& meter() { return meter_; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    runtime::Task<void> readConfiguration();
    void open();
    void openElectronicKitConfiguration();

    std::shared_ptr<Sensor> sensor_;
    runtime::AppScope& scope_;
    runtime::Scheduler& scheduler_;
    NoteAnimationWidget meter_;
    std::optional<bool> configured_;
    runtime::Subscription electronicKitListener_;
};

}  // namespace kelvanto
