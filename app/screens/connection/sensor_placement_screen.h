#pragma once
// SensorPlacementScreen: the choice between stick and foot for one sensor. A tap on a tile sends
// the placement to the host at once (the sensor gets the kit's pads for it half a second later);
// after each accepted tap the tiles ignore taps for 2 seconds. While the sensor is not listed
// the page says "Sensor disconnected".

#include "screens/connection/sensor_settings_page.h"
#include "runtime/Scheduler.h"
#include "utils/lifetime/alive_token.h"

#include <string>

namespace kelvanto {

class Pressable;

class SensorPlacementScreen : public SensorSettingsPage {
public:
    static constexpr runtime::Milliseconds tapLock{2000};
    static constexpr int tileGap = 24;

    static juce::String tileKey(SensorPlacement placement);

    // `deviceName` is the host's name of the device, the title while it is not listed. `scope`
    // and `scheduler` must outlive the page.
    SensorPlacementScreen(std::string deviceId, std::string deviceName, runtime::AppScope& scope, runtime::Scheduler& scheduler);

    // A tap on the tile of `placement`.
    void choosePlacement(SensorPlacement placement);
    bool tapsEnabled() const { return tapEnabled_; }
    // "Stick Devices" or "Foot Devices".
    juce::String placementTitle() const;
    Pressable& tile(SensorPlacement placement);

protected:
    void showSensor(const Sensor& sensor) override;

private:
    class Content;
    class Tile;

    runtime::Scheduler& scheduler_;
    bool tapEnabled_ = true;
    Content* content_;
    AliveToken alive_;
};

}  // namespace kelvanto
