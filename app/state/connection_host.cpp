#include "state/connection_host.h"

#include "services/kelvanto_interop.h"
#include "services/kelvanto_method_channel.h"
#include "services/native_messaging.h"
#include "state/bluetooth_devices_model.h"
#include "state/installed_host.h"

namespace kelvanto {
namespace {

// The program's: its exported functions, the method channel and the message routing.
class ProgramConnectionHost final : public ConnectionHost {
public:
    void startBluetoothDiscovery() override { interop::startBluetoothDiscovery(); }
    void performHandshake() override { interop::performHandshake(); }
    void requestSensors() override { interop::requestSensors(); }
    // A failure is only logged by the call itself.
    void openPairingWindow() override { (void)kelvantoMethodChannel().openMacMidiWindow(); }
    void reportFoundDevicesTo(BluetoothDevicesModel& devices) override
    {
        hostMessageReferences().bluetoothDevicesModel = &devices;
    }
};

}  // namespace

ConnectionHost& connectionHost()
{
    static ProgramConnectionHost program;
    return InstalledHost<ConnectionHost>::orProgram(program);
}

}  // namespace kelvanto
