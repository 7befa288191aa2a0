#pragma once
// ExitConfigurationDialog: asks whether to leave a part's assignment before it is done. "Exit"
// closes the dialog and then calls back; "Cancel" (or a tap outside) only closes it.

#include "widgets/dialogs/dialog_content.h"

#include <functional>

namespace kelvanto {

class ExitConfigurationDialog : public DialogContent {
public:
    explicit ExitConfigurationDialog(std::function<void()> onExit);

private:
    std::function<void()> onExit_;
};

}  // namespace kelvanto
