/*
 * Carries method calls both ways over one named channel between the app and the program hosting
 * it. Outgoing calls pair invokeMethod with a Completer: the caller gets the task at once, and the
 * reply callback later completes it or, for most calls, fails it with a MethodChannelError.
 * Incoming calls reach handleMethodCall(), which checks the arguments, runs the matching target if
 * one is set and sends a reply. The targets are fixed when the handler is installed and shared
 * with work that outlives the call, such as a delayed menu command.
 */
#include "services/kelvanto_method_channel.h"

#include "services/native_messaging.h"

#include <juce_core/juce_core.h>

namespace kelvanto {

using runtime::ChannelBytes;
using runtime::ChannelMap;
using runtime::ChannelValue;
using runtime::Completer;
using runtime::MethodCall;
using runtime::MethodReply;
using runtime::ReplySender;
using runtime::Task;

namespace {

std::string describeReason(MethodChannelError::Reason reason)
{
    switch (reason) {
    case MethodChannelError::Reason::platformError:
        return "failed in the program";
    case MethodChannelError::Reason::notImplemented:
        return "is not handled by the program";
    case MethodChannelError::Reason::typeError:
        return "got an answer of the wrong type";
    }
    return "failed";
}

// The failure a reply stands for; nothing when the program answered normally.
std::optional<MethodChannelError> failureOf(const char* method, const MethodReply& reply)
{
    switch (reply.kind) {
    case MethodReply::Kind::success:
        return std::nullopt;
    case MethodReply::Kind::error:
        return MethodChannelError(MethodChannelError::Reason::platformError, method, reply.errorCode, reply.errorMessage);
    case MethodReply::Kind::notImplemented:
        return MethodChannelError(MethodChannelError::Reason::notImplemented, method, reply.errorCode, reply.errorMessage);
    }
    return std::nullopt;
}

// Completes with the answer read by `read` (a pointer into the value, null when it is of another
// type), else fails with a type error.
template <typename T, typename Read>
runtime::ReplyCallback completeWithAnswer(const char* method, const char* expected, Read read, Completer<T> completer)
{
    // The lambda runs when the reply arrives and keeps the two texts as bare pointers, so they
    // must still be valid then, as string literals are. read() points into the reply, so the value
    // is used before the callback ends. If saveFile() is answered with a text, its task fails with
    // code "typeError" and a message ending in "expected a boolean".
    return [method, expected, read, completer](const MethodReply& reply) {
        if (auto failure = failureOf(method, reply))
            completer.fail(*failure);
        else if (const T* value = read(reply.value))
            completer.complete(*value);
        else
            completer.fail(MethodChannelError(MethodChannelError::Reason::typeError, method, "typeError",
                                              "answered " + reply.value.describe() + ", expected " + expected));
    };
}

MethodReply emptyMapAnswer()
{
    return MethodReply::success(ChannelMap{});
}

MethodReply invalidArgument(const MethodCall& call, const char* key, const char* expected)
{
    return MethodReply::error("invalidArgument",
                              call.method + ": \"" + key + "\" must be " + expected + ", got " + call.arguments.describe());
}

// Null when the arguments are not a map or lack the key, so callers test one pointer for both. The
// result points into the call and must not be kept beyond it.
const ChannelValue* argument(const MethodCall& call, const char* key)
{
    const auto* map = call.arguments.map();
    return map != nullptr ? map->find(key) : nullptr;
}

// Runs one menu command. Its argument is read only now, and a malformed one fails this command alone.
void runMenuCommand(const HostCallTargets& targets, const ChannelValue& arguments)
{
    const auto* map = arguments.map();
    const auto* command = map != nullptr ? map->find("args") : nullptr;
    const auto* value = map != nullptr ? map->find("value") : nullptr;
    // The command must be a text; its value may be absent, nothing or a text. With "value" set to
    // the number 3 the command is dropped, not run without its value, and only the log tells, as
    // the program's answer does not wait for this check.
    if (command == nullptr || command->text() == nullptr ||
        (value != nullptr && !value->isNothing() && value->text() == nullptr)) {
        juce::Logger::writeToLog("menuInvoked with a malformed argument: " + arguments.describe());
        return;
    }
    std::optional<std::string> valueText;
    if (value != nullptr && value->text() != nullptr)
        valueText = *value->text();
    if (targets.menuClicked)
        targets.menuClicked(*command->text(), valueText);
}

// Answers once the work has ended, failed or not: the program waits for the answer.
Task<void> answerWhenDone(Task<void> work, ReplySender reply)
{
    // Catching everything here is what gets the reply sent after a failure. The parameters are
    // taken by value because the coroutine can outlive its caller's variables while it waits.
    try {
        co_await work;
    } catch (...) {
        juce::Logger::writeToLog("getting ready to quit failed: " +
                                 juce::String(runtime::describeFailure(std::current_exception())));
    }
    reply(emptyMapAnswer());
}

// Argument checks come before the target, so a call with a malformed number or path gets an error
// reply and reaches no target. A known method whose target is not set is still answered with an
// empty map; only an unknown one is answered as not implemented.
void handleMethodCall(const std::shared_ptr<const HostCallTargets>& targets, const MethodCall& call, const ReplySender& reply)
{
    if (call.method == "menuInvoked") {
        // After the next frame, so the program has its answer before the command runs.
        runtime::taskScheduler().postAfterNextFrame(
            [targets, arguments = call.arguments] { runMenuCommand(*targets, arguments); });
        reply(emptyMapAnswer());
    } else if (call.method == "updatedNumberOfSensorsFound") {
        const auto* number = argument(call, "number");
        if (number == nullptr || number->integer() == nullptr)
            return reply(invalidArgument(call, "number", "an integer"));
        if (targets->sensorsFoundUpdated)
            targets->sensorsFoundUpdated(*number->integer());
        reply(emptyMapAnswer());
    } else if (call.method == "audioStitchComplete") {
        const auto* path = argument(call, "path");
        if (path == nullptr || path->text() == nullptr)
            return reply(invalidArgument(call, "path", "a text"));
        if (targets->audioStitchCompleted)
            targets->audioStitchCompleted(*path->text());
        reply(emptyMapAnswer());
    } else if (call.method == "bluetoothActivated") {
        if (targets->bluetoothActivated)
            targets->bluetoothActivated();
        reply(emptyMapAnswer());
    } else if (call.method == "programWillQuit") {
        // The reply is held back until the quitting work ends; the discarded task has no other
        // result. With no target the program is answered at once.
        if (targets->programWillQuit)
            static_cast<void>(answerWhenDone(targets->programWillQuit(), reply));
        else
            reply(emptyMapAnswer());
    } else if (call.method == "showPairingExplanation") {
        if (targets->pairingExplanationRequested)
            targets->pairingExplanationRequested();
        reply(emptyMapAnswer());
    } else {
        reply(MethodReply::notImplemented("notImplemented"));
    }
}

}  // namespace

// The base class is initialised first, so its text is built before code and message are moved into
// the members. For saveVideo with code "typeError" and no message it reads "the saveVideo call got
// an answer of the wrong type (typeError)".
MethodChannelError::MethodChannelError(Reason reason, const std::string& method, std::string code, std::string message)
    : runtime::Error(runtime::ErrorKind::other,
                     "the " + method + " call " + describeReason(reason) + " (" + code + (message.empty() ? "" : ": " + message) +
                         ")"),
      reason_(reason),
      code_(std::move(code)),
      message_(std::move(message))
{
}

KelvantoMethodChannel::KelvantoMethodChannel(const std::string& channelName)
    : channel_(channelName, runtime::ChannelSide::app)
{
}

void KelvantoMethodChannel::installHandler(HostCallTargets targets)
{
    // Behind a shared pointer, one set of targets serves every copy of the handler, and a menu
    // command waiting for its frame keeps them alive even if the handler is replaced meanwhile.
    channel_.setMethodCallHandler(
        [targets = std::make_shared<const HostCallTargets>(std::move(targets))](
            const MethodCall& call, const ReplySender& reply) { handleMethodCall(targets, call, reply); });
}

Task<void> KelvantoMethodChannel::call(const char* method, ChannelValue arguments)
{
    Completer<void> completer;
    // The value in a successful reply is ignored. The method name is captured as a pointer and
    // read again on failure, so callers pass string literals.
    channel_.invokeMethod(method, std::move(arguments), [method, completer](const MethodReply& reply) {
        if (auto failure = failureOf(method, reply))
            completer.fail(*failure);
        else
            completer.complete();
    });
    return completer.task();
}

Task<void> KelvantoMethodChannel::openMacMidiWindow()
{
    return call("openMacMidiWindow");
}
Task<void> KelvantoMethodChannel::startPracticeMode()
{
    return call("startPracticeMode");
}
Task<void> KelvantoMethodChannel::startPerformanceMode()
{
    return call("startPerformanceMode");
}
Task<void> KelvantoMethodChannel::pausedSong()
{
    return call("pausedSong");
}
Task<void> KelvantoMethodChannel::resumedSong()
{
    return call("resumedSong");
}
Task<void> KelvantoMethodChannel::stopPlayingSong()
{
    return call("stopPlayingSong");
}

Task<void> KelvantoMethodChannel::sharePressed(const std::string& path)
{
    // The call's name on the channel is "sharedPressed", which differs from this method's own
    // name.
    return call("sharedPressed", ChannelMap{{"platform", "other"}, {"path", path}});
}

Task<ChannelBytes> KelvantoMethodChannel::downloadBinaryFileOnApple(const std::string& url, const std::string& headersJson)
{
    Completer<ChannelBytes> completer;
    channel_.invokeMethod("downloadBinaryFileOnApple", ChannelMap{{"url", url}, {"headers", headersJson}},
                          completeWithAnswer(
                              "downloadBinaryFileOnApple", "bytes", [](const ChannelValue& v) { return v.bytes(); }, completer));
    return completer.task();
}

Task<bool> KelvantoMethodChannel::saveFile(const std::string& path)
{
    Completer<bool> completer;
    // An answer of false completes the task with false; the task fails only when the call failed
    // or the answer is not a boolean.
    channel_.invokeMethod("saveVideo", ChannelMap{{"path", path}},
                          completeWithAnswer(
                              "saveVideo", "a boolean", [](const ChannelValue& v) { return v.boolean(); }, completer));
    return completer.task();
}

Task<bool> KelvantoMethodChannel::activateBluetooth()
{
    // Only a boolean answer counts; a failed call or any other answer counts as activated.
    Completer<bool> completer;
    channel_.invokeMethod("activateBluetooth", {}, [completer](const MethodReply& reply) {
        // The task completes on every reply and never fails here, so a failed call leaves no trace
        // for the caller.
        const bool* answer = reply.isSuccess() ? reply.value.boolean() : nullptr;
        completer.complete(answer != nullptr ? *answer : true);
    });
    return completer.task();
}

Task<void> KelvantoMethodChannel::recordingStopped(const std::string& audioUrl, const std::string& videoUrl, int64_t orientation)
{
    Completer<void> completer;
    channel_.invokeMethod("recordingStopped",
                          ChannelMap{{"audioUrl", audioUrl}, {"videoUrl", videoUrl}, {"orientation", orientation}},
                          [completer](const MethodReply& reply) {
                              auto failure = failureOf("recordingStopped", reply);
                              // An error raised by the program's handler is only worth a log line here.
                              if (failure && failure->reason() == MethodChannelError::Reason::platformError) {
                                  juce::Logger::writeToLog(failure->what());
                                  failure.reset();
                              }
                              // A failure left at this point means the program does not handle the
                              // call, and the task fails. A raised error was cleared above, so the
                              // caller sees it as success.
                              if (failure)
                                  completer.fail(*failure);
                              else
                                  completer.complete();
                          });
    return completer.task();
}

KelvantoMethodChannel& kelvantoMethodChannel()
{
    // Built on first use, and the channel name is read only then, so a name configured later has
    // no effect.
    static KelvantoMethodChannel channel(runtime::configuredMethodChannelName());
    return channel;
}

void installMethodChannelWithMessaging(HostCallTargets targets)
{
    // The closure copies the targets each time it runs, so it can install the handler more than
    // once. Its reference to the channel stays valid because the channel is static.
    setMethodChannelInstaller(
        [&channel = kelvantoMethodChannel(), targets = std::move(targets)] { channel.installHandler(targets); });
}

}  // namespace kelvanto
