#pragma once
// Opens the desktop's Bluetooth settings so the player can pair a Bluetooth MIDI device. The tool
// is started from an argument vector (never through a shell); when no known tool is installed, a
// the caller's explanation (the app's dialog) says how to pair the device instead.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class BluetoothSettingsLauncher {
public:
    using ArgumentVector = std::vector<std::string>;

    // `searchPath` is a PATH-style list of folders; `explain` shows the pairing explanation.
    BluetoothSettingsLauncher(std::string searchPath, std::function<void()> explain);
    // Searches the process's PATH.
    explicit BluetoothSettingsLauncher(std::function<void()> explain);

    // Starts the first installed settings tool, else shows the explanation.
    void open();

    // The known tools in order of preference, each as its argument vector.
    static const std::vector<ArgumentVector>& knownTools();
    // The first known tool found in `searchPath`, with its program resolved to a full path.
    static std::optional<ArgumentVector> findInstalledTool(const std::string& searchPath);
    // Starts the program without waiting for it; false when it could not be started.
    static bool launch(const ArgumentVector& arguments);

private:
    std::string searchPath_;
    std::function<void()> explain_;
};
