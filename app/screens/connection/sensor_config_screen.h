#pragma once
// SensorConfigScreen: the settings of one motion sensor: its hit meter, its placement (a press
// opens the placement page), its display name (edited in place and stored on every change, at
// most 40 characters), its battery, and its address and versions. It follows the sensors holder:
// while the sensor is not listed the page says "Sensor disconnected".
//
// Name edits go to the sensor listed under the page's id at the moment of the edit, so a device
// report that arrived while the page was open does not leave the rows showing the old name.

#include "screens/connection/sensor_settings_page.h"
#include "runtime/Scheduler.h"

#include <memory>
#include <string>

namespace kelvanto {

class KelvantoTextField;
class NoteAnimationWidget;
class Pressable;

class SensorConfigScreen : public SensorSettingsPage {
public:
    static constexpr int maximumNameLength = 40;

    // `scope` and `scheduler` must outlive the page.
    SensorConfigScreen(std::string deviceId, runtime::AppScope& scope, runtime::Scheduler& scheduler);
    // Leaving the page logs "sensor_renamed" when the name differs from the one it opened with.
    ~SensorConfigScreen() override;

    // The display name when the page opened ("" when the sensor was not listed then).
    const juce::String& sensorName() const { return sensorName_; }
    KelvantoTextField& nameField();
    Pressable& placementRow();
    // The value texts of the rows, top to bottom: placement, battery, address, firmware, hardware.
    std::vector<juce::String> rowValues() const;

    void openPlacement();

protected:
    void showSensor(const Sensor& sensor) override;

private:
    class Content;

    void nameEdited();

    runtime::AppScope& scope_;
    runtime::Scheduler& scheduler_;
    juce::String sensorName_;
    juce::Value textController_;
    Content* content_;
};

}  // namespace kelvanto
