#pragma once
// ConnectionButtonWidget: the connection status at the top left of the free play pane. While no
// device is connected it is a wide card that says so; a second after the first device connects
// it cross-fades (600 ms) into a small button; either one opens the connection screens. It is
// also where the notes and hover holders learn which devices are still connected, and it opens
// the connection screens when the Bluetooth permission is granted (phones; the desktop host never
// answers a permission request).

#include "runtime/AnimationController.h"
#include "runtime/AppScope.h"
#include "utils/lifetime/alive_token.h"
#include "utils/painters/shadow_painter.h"
#include "utils/styles/text_style.h"
#include "widgets/pressable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>
#include <vector>

#include <functional>
#include <memory>

namespace kelvanto {

class BluetoothActivatedModel;
class HoverModel;
class NotesModel;
class PermissionModel;
class SensorsModel;

// The card's text for that many listed devices.
juce::String connectionCardText(size_t deviceCount);

class ConnectionButtonWidget : public juce::Component {
public:
    static constexpr runtime::Milliseconds collapseDelay{1000};
    static constexpr runtime::Milliseconds crossFadeDuration{600};
    static constexpr int height = 72;

    // The holders come from `scope` (sensors, notes, hover, permission, Bluetooth activation);
    // `scope` and `scheduler` must outlive the widget.
    ConnectionButtonWidget(runtime::AppScope& scope, runtime::Scheduler& scheduler);
    ~ConnectionButtonWidget() override;

    // What a tap on either button does: the page that shows the button opens the connection
    // screens from it.
    std::function<void()> onOpenConnectionScreens;

    bool showSmallButton() const { return showSmallButton_; }
    // 0: the card is shown, 1: the small button (in between while they cross-fade).
    double crossFade() const { return crossFade_.value(); }
    juce::String cardText() const;
    juce::String cardIconKey() const;

    // The two buttons, for tests and scenes.
    Pressable& card() const;
    Pressable& smallButton() const;

    void resized() override;

private:
    class NotConnectedButton;
    class ConnectedButton;

    void updateSmallButton(bool immediate);
    void sensorsChanged();
    void permissionChanged();
    void rebuild();
    void openConnectionScreens();

    runtime::Scheduler& scheduler_;
    SensorsModel& sensors_;
    NotesModel& notes_;
    HoverModel& hover_;
    PermissionModel& permission_;
    BluetoothActivatedModel& bluetoothActivated_;

    bool showSmallButton_ = false;
    int generation_ = 0;
    std::optional<std::vector<std::string>> shownIds_;  // the devices the button shows, once known
    runtime::AnimationController crossFade_;
    juce::Component cardLayer_;
    juce::Component buttonLayer_;
    std::unique_ptr<NotConnectedButton> card_;
    std::unique_ptr<ConnectedButton> smallButton_;
    runtime::Subscription crossFadeTicks_;
    runtime::Subscription sensorsListener_;
    runtime::Subscription permissionListener_;
    runtime::Subscription bluetoothListener_;
    AliveToken alive_;
};

}  // namespace kelvanto
