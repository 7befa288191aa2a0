#pragma once
// PermissionModel: the host's last answer to the Bluetooth permission request. The desktop host
// never sends one, so on the desktop the flag stays false.

#include "runtime/Observable.h"
#include "services/host_message_targets.h"

namespace kelvanto {

class PermissionModel final : public runtime::Observable, public PermissionModelMessages {
public:
    bool permissionGranted() const { return permissionGranted_; }

    void setPermissionGranted(bool granted) override
    {
        permissionGranted_ = granted;
        notifyListeners();
    }

private:
    bool permissionGranted_ = false;
};

}  // namespace kelvanto
