#pragma once
// The frame the two sensor settings pages share: a page (tag given) that looks its sensor up by id
// at every change of the sensors holder, shows its content while the sensor is listed and the
// centred text "Sensor disconnected" while it is not, and takes the sensor's display name as its
// title (the page's own fallback while the sensor is not listed). Also the look of their rows.

#include "state/sensor.h"
#include "state/sensors_model.h"
#include "runtime/AppScope.h"
#include "widgets/page_scaffold.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace kelvanto {

class SensorSettingsPage : public juce::Component {
public:
    static constexpr const char* disconnectedText = "Sensor disconnected";
    static constexpr int sideMargin = 16;
    static constexpr int rowHeight = 52;
    static constexpr int rowPadding = 16;
    static constexpr float cardRadius = 10.0f;

    ~SensorSettingsPage() override;

    const std::string& deviceId() const { return deviceId_; }
    // The listed sensor with the page's id, or null.
    std::shared_ptr<Sensor> currentSensor() const { return sensors_.getSensor(deviceId_); }
    bool showsDisconnected() const;
    PageScaffold& scaffold() { return scaffold_; }
    juce::String title() const;

    void resized() override;

    // The look of the settings rows: a light card, and a label with its value on the right.
    static void drawCard(juce::Graphics& g, juce::Rectangle<float> area);
    static void drawLabelledValue(juce::Graphics& g, juce::Rectangle<float> row, const juce::String& label,
                                  const juce::String& value);

protected:
    // `tag` names the page's bar; the title is `fallbackTitle` while the sensor is not listed.
    SensorSettingsPage(std::string deviceId, juce::String fallbackTitle, juce::String tag, runtime::AppScope& scope);

    // Sets what is shown while the sensor is listed and starts following the sensors holder; the
    // derived page calls it once, at the end of its constructor.
    void showContent(std::unique_ptr<juce::Component> content);
    // The sensor listed again, or changed: bring the content up to date.
    virtual void showSensor(const Sensor& sensor) = 0;

    SensorsModel& sensors_;

private:
    class Body;
    void sensorsChanged();

    std::string deviceId_;
    juce::String fallbackTitle_;
    Body* body_;
    PageScaffold scaffold_;
    runtime::Subscription sensorsListener_;
};

}  // namespace kelvanto
