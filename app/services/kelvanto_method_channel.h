#pragma once
// The app library's end of the method channel to the program: the calls the app makes (song menu
// state, Bluetooth pairing, file download, and the phone-only calls), and the handler for the
// program's calls (menu commands, sensor count, audio stitching, Bluetooth activation).

#include "runtime/MethodChannel.h"
#include "runtime/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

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
};

// Why a call to the program failed.
struct ChannelFailure {
    enum class Kind {
        platformError,   // the program's handler answered with an error
        notImplemented,  // the program does not handle the method
        typeError,       // the answer was not of the expected type
    };
    Kind kind;
    std::string code;
    std::string message;

    std::string describe() const;
};

template <typename T>
using ChannelResult = std::variant<T, ChannelFailure>;

// Completion of a call whose answer is ignored: nothing on success, else the failure.
using CallCompletion = std::function<void(const std::optional<ChannelFailure>& failure)>;

class KelvantoMethodChannel {
public:
    explicit KelvantoMethodChannel(const std::string& channelName);

    // Installs the handler for the program's calls, once, at the end of the native messaging set-up.
    // Menu commands run on `scheduler` after its next frame; the scheduler must outlive this object.
    void installHandler(runtime::Scheduler& scheduler, HostCallTargets targets);

    // Calls made by the app. Each completes on the message thread once the program has answered.
    // A failure with no completion given is logged as an unhandled error.
    void openMacMidiWindow(CallCompletion done = {});
    void startPracticeMode(CallCompletion done = {});
    void startPerformanceMode(CallCompletion done = {});
    void pausedSong(CallCompletion done = {});
    void resumedSong(CallCompletion done = {});
    void stopPlayingSong(CallCompletion done = {});
    // `headersJson` is a JSON object text of header names to values.
    void downloadBinaryFileOnApple(const std::string& url, const std::string& headersJson,
                                   std::function<void(ChannelResult<runtime::ChannelBytes>)> done);
    // Phone and tablet calls; the desktop program does not handle them.
    void activateBluetooth(std::function<void(bool activated)> done);
    void saveFile(const std::string& path, std::function<void(ChannelResult<bool>)> done);
    void sharePressed(const std::string& path, CallCompletion done = {});
    void recordingStopped(const std::string& audioUrl, const std::string& videoUrl, int64_t orientation,
                          CallCompletion done = {});

private:
    struct HandlerState;

    void call(const char* method, runtime::ChannelValue arguments, CallCompletion done);
    static void handleMethodCall(const std::shared_ptr<HandlerState>& state, const runtime::MethodCall& call,
                                 const runtime::ReplySender& reply);

    runtime::MethodChannel channel_;
    std::shared_ptr<HandlerState> handlerState_;
};

// The app library's one channel to the program, named by the shared channel-name setting and
// created on first use.
KelvantoMethodChannel& kelvantoMethodChannel();

// Makes the native messaging set-up install kelvantoMethodChannel()'s handler as its last step.
// Call it during app start-up, before the set-up runs; `scheduler` must live as long as the app.
void installMethodChannelWithMessaging(runtime::Scheduler& scheduler, HostCallTargets targets);

}  // namespace kelvanto
