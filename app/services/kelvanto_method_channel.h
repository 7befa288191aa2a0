#pragma once
// The app library's end of the method channel to the program: the calls the app makes (song menu
// state, Bluetooth pairing, file download, and the phone-only calls), and the handler for the
// program's calls (menu commands, sensor count, audio stitching, Bluetooth activation).

#include "runtime/Error.h"
#include "runtime/MethodChannel.h"
#include "runtime/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kelvanto {

// Where the program's calls go. The app's state holders implement these; an entry left empty (a
// holder that does not exist yet) makes the call do nothing, and it is still answered.
struct HostCallTargets {
    // "menuInvoked": runs MenuHandler::handleClick with the command, the value (absent when none)
    // and the song holders as they are at the moment it runs. Called after the next frame.
    std::function<void(const std::string& command, const std::optional<std::string>& value)> menuClicked;
    // "updatedNumberOfSensorsFound": the Bluetooth devices holder's total, when that holder is set.
    std::function<void(int64_t number)> sensorsFoundUpdated;
    // "audioStitchComplete": the root's stitching holder, when the root is shown. "" means failed.
    std::function<void(const std::string& path)> audioStitchCompleted;
    // "bluetoothActivated": notifies the root's Bluetooth-activated holder, when the root is shown.
    std::function<void()> bluetoothActivated;
    // "showPairingExplanation": the program found no Bluetooth settings tool to open; the app
    // explains how to pair a device in its own dialog.
    std::function<void()> pairingExplanationRequested;
    // "programWillQuit": the program asks before it ends; it is answered when this completes (the
    // program waits a bounded time). The app gives back what a song took from the account.
    std::function<runtime::Task<void>()> programWillQuit;
};

// A call to the program that failed: the program's handler raised an error (platform error), it
// does not handle the method (not implemented), or its answer was not of the expected type.
class MethodChannelError : public runtime::Error {
public:
    enum class Reason { platformError, notImplemented, typeError };

    MethodChannelError(Reason reason, const std::string& method, std::string code, std::string message);

    Reason reason() const noexcept { return reason_; }
    const std::string& code() const noexcept { return code_; }
    const std::string& message() const noexcept { return message_; }

private:
    Reason reason_;
    std::string code_;
    std::string message_;
};

class KelvantoMethodChannel {
public:
    explicit KelvantoMethodChannel(const std::string& channelName);

    // Installs the handler for the program's calls. Menu commands run after the task scheduler's
    // next frame.
    void installHandler(HostCallTargets targets);

    // Calls made by the app; each completes once the program has answered, and fails with a
    // MethodChannelError. Callers that do not wait may drop the Task: it runs on, and a failure
    // nobody looked at is logged.
    runtime::Task<void> openMacMidiWindow();
    runtime::Task<void> startPracticeMode();
    runtime::Task<void> startPerformanceMode();
    runtime::Task<void> pausedSong();
    runtime::Task<void> resumedSong();
    runtime::Task<void> stopPlayingSong();
    // `headersJson` is a JSON object text of header names to values.
    runtime::Task<runtime::ChannelBytes> downloadBinaryFileOnApple(const std::string& url, const std::string& headersJson);
    // Phone and tablet calls; the desktop program does not handle them.
    runtime::Task<bool> activateBluetooth();
    runtime::Task<bool> saveFile(const std::string& path);
    runtime::Task<void> sharePressed(const std::string& path);
    runtime::Task<void> recordingStopped(const std::string& audioUrl, const std::string& videoUrl, int64_t orientation);

private:
    runtime::Task<void> call(const char* method, runtime::ChannelValue arguments = {});

    runtime::MethodChannel channel_;
};

// The app library's one channel to the program, named by the shared channel-name setting and
// created on first use.
KelvantoMethodChannel& kelvantoMethodChannel();

// Makes the native messaging set-up install kelvantoMethodChannel()'s handler as its last step.
// Call it during app start-up, before the set-up runs.
void installMethodChannelWithMessaging(HostCallTargets targets);

}  // namespace kelvanto
