/*
 * Shows the pairing steps between an animation and two buttons, inside a scaffold whose bar
 * carries Cancel. The body only draws and passes presses on to the screen, which asks the
 * connection host to open pairing or swaps its own route for the device list. While the screen
 * lives, it also listens to the Bluetooth devices holder, and each change it hears of makes the
 * host shake hands and request the sensors again.
 */
#include "screens/connection/bluetooth_connection_screen.h"

#include "state/bluetooth_devices_model.h"
#include "screens/connection/device_list_screen.h"
#include "state/connection_host.h"
#include "utils/styles/text_theme.h"
#include "widgets/connection/no_sensors_animation_widget.h"
#include "widgets/navigation/kelvanto_navigator.h"

namespace kelvanto {

namespace {

constexpr int sideMargin = 24;
constexpr int numberColumn = 20;
constexpr int stepGap = 12;
constexpr int buttonGap = 16;
constexpr int bottomMargin = 24;

// The title with "Cancel" on the left and no back control.
PageScaffold::Options barOptions(std::function<void()> cancel)
{
    PageScaffold::Options options;
    options.automaticallyImplyLeading = false;
    options.leadingCallback = std::move(cancel);
    options.leadingStyle = TopBarStyle::cancel;
    options.text = juce::String(BluetoothConnectionScreen::title);
    return options;
}

}  // namespace

// The button callbacks keep a reference to the screen, so the body must not outlive it; the
// screen's scaffold is given ownership of the body for that reason.
class BluetoothConnectionScreen::Body : public juce::Component {
public:
    Body(BluetoothConnectionScreen& screen, runtime::Scheduler& scheduler)
        : animation_(false, scheduler),
          connect_({.title = "Connect", .style = KelvantoButtonStyle::primary, .onPressed = [&screen] { screen.connect(); }},
                   scheduler),
          continue_({.title = "Continue",
                     .style = KelvantoButtonStyle::secondary,
                     .onPressed = [&screen] { screen.continueToDeviceList(); }},
                    scheduler)
    {
        addAndMakeVisible(animation_);
        addAndMakeVisible(connect_);
        addAndMakeVisible(continue_);
        // The texts are built once here; their line breaks depend on the width and are worked out
        // in resized().
        for (const auto& [number, text] : steps())
            stepTexts_.push_back(
                {StyledText(number, text_themes::textTheme.bodyText1), StyledText(text, text_themes::textTheme.bodyText1)});
    }

    void resized() override
    {
        auto area = getLocalBounds();
        // The 16 added to the strip is trimmed off its top again, so the animation keeps its full
        // height below the gap.
        animation_.setBounds(area.removeFromTop(NoSensorsAnimationWidget::side + 16).withTrimmedTop(16));
        const int buttonHeight = static_cast<int>(KelvantoButton::heightFor(KelvantoButtonSize::regular));
        auto buttons = getLocalBounds().reduced(sideMargin, 0).withTrimmedBottom(bottomMargin);
        // Buttons are stacked from the bottom up: Continue takes the lowest place, then the gap,
        // then Connect above it.
        continue_.setBounds(buttons.removeFromBottom(buttonHeight));
        buttons.removeFromBottom(buttonGap);
        connect_.setBounds(buttons.removeFromBottom(buttonHeight));
        stepsTop_ = static_cast<float>(area.getY() + 24);
        for (auto& [number, text] : stepTexts_) {
            number.layout(static_cast<float>(numberColumn));
            // The text gets what both margins and the number column leave: in a body 375 wide, 375
            // - 48 - 20 = 307.
            text.layout(static_cast<float>(getWidth() - 2 * sideMargin - numberColumn));
        }
    }

    void paint(juce::Graphics& g) override
    {
        float y = stepsTop_;
        for (const auto& [number, text] : stepTexts_) {
            number.draw(g, {static_cast<float>(sideMargin), y});
            text.draw(g, {static_cast<float>(sideMargin + numberColumn), y});
            // The text's height, not the number's, sets the row, so a step that wraps pushes the
            // later ones down.
            y += text.height() + stepGap;
        }
    }

    NoSensorsAnimationWidget animation_;
    KelvantoButton connect_;
    KelvantoButton continue_;

private:
    std::vector<std::pair<StyledText, StyledText>> stepTexts_;
    float stepsTop_ = 0.0f;
};

const std::vector<std::pair<juce::String, juce::String>>& BluetoothConnectionScreen::steps()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::pair<juce::String, juce::String>> numbered{
        {"1.", "Select the connect button to open the Bluetooth MIDI settings screen."},
        {"2.", "Connect all your devices."},
        {"3.", "Select \"Continue\"."},
    };
    return numbered;
}

// The order of the members matters: body_ is declared before scaffold_, so it is already built
// when the scaffold takes it over. body_ stays behind as a plain pointer for reaching the buttons
// and must not be deleted here.
BluetoothConnectionScreen::BluetoothConnectionScreen(juce::Component::SafePointer<juce::Component> target,
                                                     runtime::AppScope& scope, runtime::Scheduler& scheduler)
    : target_(target),
      scope_(scope),
      scheduler_(scheduler),
      body_(new Body(*this, scheduler)),
      scaffold_(std::unique_ptr<juce::Component>(body_), "connect", barOptions([this] { cancel(); }))
{
    addAndMakeVisible(scaffold_);
    auto& bluetoothDevices = scope_.get<BluetoothDevicesModel>();
    // The phone hosts report found devices to this holder; the desktop host reports none.
    connectionHost().reportFoundDevicesTo(bluetoothDevices);
    // The callback captures nothing of the screen and goes through the host alone; the handshake
    // comes before the request for sensors.
    bluetoothDevicesListener_ = bluetoothDevices.addListener([] {
        connectionHost().performHandshake();
        connectionHost().requestSensors();
    });
}

BluetoothConnectionScreen::~BluetoothConnectionScreen()
{
    // Stops the listening before any member is destroyed.
    bluetoothDevicesListener_.reset();
}

KelvantoButton& BluetoothConnectionScreen::connectButton()
{
    return body_->connect_;
}
KelvantoButton& BluetoothConnectionScreen::continueButton()
{
    return body_->continue_;
}

void BluetoothConnectionScreen::connect()
{
    // The program opens the desktop's Bluetooth settings, or explains how to pair; its answer
    // is not needed, and a failure is only logged.
    connectionHost().openPairingWindow();
}

void BluetoothConnectionScreen::continueToDeviceList()
{
    // The weak pointer is null once the navigator is gone, and the device list would then have no
    // target to work on.
    if (target_ == nullptr)
        return;
    // Replaces this page's own route; nothing happens while this page is closing.
    (void)KelvantoNavigator::push(*this, std::make_unique<DeviceListScreen>(target_, scope_, scheduler_),
                                  {.crossDissolve = true, .replace = true});
}

void BluetoothConnectionScreen::cancel()
{
    Navigator::closeRouteHolding(*this);
}

void BluetoothConnectionScreen::resized()
{
    scaffold_.setBounds(getLocalBounds());
}

}  // namespace kelvanto
