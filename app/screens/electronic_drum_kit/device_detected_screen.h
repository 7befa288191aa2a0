#pragma once
// DeviceDetectedScreen: the offer to configure a newly connected electronic kit: the kit picture
// with its parts lighting up in turn, the device's name, and "Get Started" (which opens the kit's
// configuration in place of this screen) or "Cancel". On the desktop it is shown as a dialog of
// 430 x 584 points over the window (DeviceDetectedDialog).

#include "screens/electronic_drum_kit/electronic_kit_holders.h"
#include "widgets/dialogs/dialog_content.h"
#include "widgets/kelvanto_button.h"
#include "widgets/page_scaffold.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace kelvanto {

class DeviceDetectedScreen : public juce::Component {
public:
    static constexpr const char* barTag = "detected_drum";
    static constexpr const char* title = "Configure Drum Kit";
    static inline const juce::Colour nameBandColour{0xFFE2E2E2};

    DeviceDetectedScreen(ElectronicKitHolders holders, juce::String name, std::string deviceId);
    ~DeviceDetectedScreen() override;

    const juce::String& name() const { return name_; }
    const std::string& deviceId() const { return deviceId_; }
    KelvantoButton& getStartedButton() const;
    KelvantoButton& cancelButton() const;
    DrumKitWidget& picture() const;

    // "Get Started": the kit's configuration replaces this screen on the root navigator.
    void getStarted();

    void resized() override;

private:
    class Body;

    ElectronicKitHolders holders_;
    juce::String name_;
    std::string deviceId_;
    Body* body_ = nullptr;
    std::unique_ptr<PageScaffold> scaffold_;
};

// The desktop's frame of the new-device screen: a dialog of 430 x 584 with rounded corners, right
// up to the window's edges when the window is smaller; a tap outside closes it.
class DeviceDetectedDialog : public DialogContent {
public:
    static constexpr int width = 430;
    static constexpr int height = 584;

    DeviceDetectedDialog(ElectronicKitHolders holders, juce::String name, std::string deviceId);

    DeviceDetectedScreen& screen() const { return *screen_; }
    juce::BorderSize<int> screenInsets() const override { return {}; }

private:
    std::unique_ptr<DeviceDetectedScreen> screen_;
};

}  // namespace kelvanto
