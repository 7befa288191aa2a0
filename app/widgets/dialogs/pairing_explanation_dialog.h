#pragma once
// The explanation of how to pair a Bluetooth MIDI device, shown in the app's own dialog when the
// program finds no Bluetooth settings tool to open for "Connect".

#include "widgets/dialogs/error_dialog.h"

#include <memory>

namespace kelvanto {

inline constexpr const char* pairingExplanationTitle = "Pair a Bluetooth MIDI device";

std::unique_ptr<ErrorDialog> makePairingExplanationDialog();

}  // namespace kelvanto
