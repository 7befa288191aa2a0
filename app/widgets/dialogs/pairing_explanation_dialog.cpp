/*
 * Wraps fixed pairing instructions in a warning ErrorDialog, without the privacy link and without
 * a callback, so its one button has nothing to run before it closes the dialog.
 */
#include "widgets/dialogs/pairing_explanation_dialog.h"

namespace kelvanto {

std::unique_ptr<ErrorDialog> makePairingExplanationDialog()
{
    const juce::String message =
        "No Bluetooth settings tool was found on this computer. Switch the device on and keep it near the computer, "
        "make sure Bluetooth is on, then pair and connect the device in your desktop's Bluetooth settings (or with "
        "bluetoothctl in a terminal). Once connected, it appears in Kelvanto's list of devices.";
    return std::make_unique<ErrorDialog>(DialogType::warning, message, pairingExplanationTitle, "OK", false);
}

}  // namespace kelvanto
