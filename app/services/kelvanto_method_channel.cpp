#include "services/kelvanto_method_channel.h"

#include "services/native_messaging.h"

#include <juce_core/juce_core.h>

namespace kelvanto {

using runtime::ChannelMap;
using runtime::ChannelValue;
using runtime::MethodCall;
using runtime::MethodReply;
using runtime::ReplySender;

namespace {

std::optional<ChannelFailure> failureOf(const MethodReply& reply)
{
    switch (reply.kind) {
    case MethodReply::Kind::success: return std::nullopt;
    case MethodReply::Kind::error: return ChannelFailure{ChannelFailure::Kind::platformError, reply.errorCode, reply.errorMessage};
    case MethodReply::Kind::notImplemented:
        return ChannelFailure{ChannelFailure::Kind::notImplemented, reply.errorCode, reply.errorMessage};
    }
    return std::nullopt;
}

ChannelFailure typeError(const char* method, const char* expected, const ChannelValue& answer)
{
    return {ChannelFailure::Kind::typeError, "typeError",
            std::string(method) + " answered " + answer.describe() + ", expected " + expected};
}

// The callers of most calls do not wait for them; their failures must still be seen somewhere.
void reportUnhandled(const char* method, const ChannelFailure& failure)
{
    juce::Logger::writeToLog(juce::String("unhandled error of the ") + method + " call: " + failure.describe());
}

void complete(const char* method, const CallCompletion& done, const std::optional<ChannelFailure>& failure)
{
    if (done)
        done(failure);
    else if (failure)
        reportUnhandled(method, *failure);
}

// Completes a call whose answer must be a T (read with `read`), else a type error.
template <typename T, typename Read>
runtime::ReplyCallback expectAnswer(const char* method, const char* expected, Read read, std::function<void(ChannelResult<T>)> done)
{
    return [method, expected, read, done = std::move(done)](const MethodReply& reply) {
        ChannelResult<T> result = [&]() -> ChannelResult<T> {
            if (auto failure = failureOf(reply))
                return *failure;
            if (const T* value = read(reply.value))
                return *value;
            return typeError(method, expected, reply.value);
        }();
        if (done)
            done(std::move(result));
        else if (const auto* failure = std::get_if<ChannelFailure>(&result))
            reportUnhandled(method, *failure);
    };
}

MethodReply emptyMapAnswer() { return MethodReply::success(ChannelMap{}); }

MethodReply invalidArgument(const MethodCall& call, const char* key, const char* expected)
{
    return MethodReply::error("invalidArgument", call.method + ": \"" + key + "\" must be " + expected + ", got " + call.arguments.describe());
}

const ChannelValue* argument(const MethodCall& call, const char* key)
{
    const auto* map = call.arguments.map();
    return map != nullptr ? map->find(key) : nullptr;
}

}  // namespace

std::string ChannelFailure::describe() const
{
    const char* kindName = kind == Kind::platformError ? "platform error" : kind == Kind::notImplemented ? "not implemented" : "type error";
    return std::string(kindName) + " (" + code + (message.empty() ? "" : ": " + message) + ")";
}

struct KelvantoMethodChannel::HandlerState {
    runtime::Scheduler* scheduler = nullptr;
    HostCallTargets targets;
};

KelvantoMethodChannel::KelvantoMethodChannel(const std::string& channelName)
    : channel_(channelName, runtime::ChannelSide::app)
{
}

void KelvantoMethodChannel::installHandler(runtime::Scheduler& scheduler, HostCallTargets targets)
{
    handlerState_ = std::make_shared<HandlerState>(HandlerState{&scheduler, std::move(targets)});
    channel_.setMethodCallHandler([state = handlerState_](const MethodCall& call, const ReplySender& reply) {
        handleMethodCall(state, call, reply);
    });
}

void KelvantoMethodChannel::handleMethodCall(const std::shared_ptr<HandlerState>& state, const MethodCall& call,
                                            const ReplySender& reply)
{
    const HostCallTargets& targets = state->targets;
    if (call.method == "menuInvoked") {
        // The command runs after the next frame, so the program has its answer first. The command
        // is read then, and a malformed one fails only that command.
        state->scheduler->postAfterNextFrame([state, arguments = call.arguments] {
            const auto* map = arguments.map();
            const auto* command = map != nullptr ? map->find("args") : nullptr;
            const auto* value = map != nullptr ? map->find("value") : nullptr;
            if (command == nullptr || command->text() == nullptr || (value != nullptr && !value->isNothing() && value->text() == nullptr)) {
                juce::Logger::writeToLog("menuInvoked with a malformed argument: " + arguments.describe());
                return;
            }
            std::optional<std::string> valueText;
            if (value != nullptr && value->text() != nullptr)
                valueText = *value->text();
            if (state->targets.menuClicked)
                state->targets.menuClicked(*command->text(), valueText);
        });
        reply(emptyMapAnswer());
    } else if (call.method == "updatedNumberOfSensorsFound") {
        const auto* number = argument(call, "number");
        if (number == nullptr || number->integer() == nullptr)
            return reply(invalidArgument(call, "number", "an integer"));
        if (targets.sensorsFoundUpdated)
            targets.sensorsFoundUpdated(*number->integer());
        reply(emptyMapAnswer());
    } else if (call.method == "audioStitchComplete") {
        const auto* path = argument(call, "path");
        if (path == nullptr || path->text() == nullptr)
            return reply(invalidArgument(call, "path", "a text"));
        if (targets.audioStitchCompleted)
            targets.audioStitchCompleted(*path->text());
        reply(emptyMapAnswer());
    } else if (call.method == "bluetoothActivated") {
        if (targets.bluetoothActivated)
            targets.bluetoothActivated();
        reply(emptyMapAnswer());
    } else {
        reply(MethodReply::notImplemented("notImplemented"));
    }
}

void KelvantoMethodChannel::call(const char* method, ChannelValue arguments, CallCompletion done)
{
    channel_.invokeMethod(method, std::move(arguments),
                          [method, done = std::move(done)](const MethodReply& reply) { complete(method, done, failureOf(reply)); });
}

void KelvantoMethodChannel::openMacMidiWindow(CallCompletion done) { call("openMacMidiWindow", {}, std::move(done)); }
void KelvantoMethodChannel::startPracticeMode(CallCompletion done) { call("startPracticeMode", {}, std::move(done)); }
void KelvantoMethodChannel::startPerformanceMode(CallCompletion done) { call("startPerformanceMode", {}, std::move(done)); }
void KelvantoMethodChannel::pausedSong(CallCompletion done) { call("pausedSong", {}, std::move(done)); }
void KelvantoMethodChannel::resumedSong(CallCompletion done) { call("resumedSong", {}, std::move(done)); }
void KelvantoMethodChannel::stopPlayingSong(CallCompletion done) { call("stopPlayingSong", {}, std::move(done)); }

void KelvantoMethodChannel::sharePressed(const std::string& path, CallCompletion done)
{
    call("sharedPressed", ChannelMap{{"platform", "other"}, {"path", path}}, std::move(done));
}

void KelvantoMethodChannel::downloadBinaryFileOnApple(const std::string& url, const std::string& headersJson,
                                                     std::function<void(ChannelResult<runtime::ChannelBytes>)> done)
{
    channel_.invokeMethod("downloadBinaryFileOnApple", ChannelMap{{"url", url}, {"headers", headersJson}},
                          expectAnswer<runtime::ChannelBytes>("downloadBinaryFileOnApple", "bytes",
                                                              [](const ChannelValue& v) { return v.bytes(); }, std::move(done)));
}

void KelvantoMethodChannel::saveFile(const std::string& path, std::function<void(ChannelResult<bool>)> done)
{
    channel_.invokeMethod("saveVideo", ChannelMap{{"path", path}},
                          expectAnswer<bool>("saveVideo", "a boolean", [](const ChannelValue& v) { return v.boolean(); }, std::move(done)));
}

void KelvantoMethodChannel::activateBluetooth(std::function<void(bool)> done)
{
    // Only a boolean answer counts; a failed call or any other answer counts as activated.
    channel_.invokeMethod("activateBluetooth", {}, [done = std::move(done)](const MethodReply& reply) {
        const bool* answer = reply.isSuccess() ? reply.value.boolean() : nullptr;
        if (done)
            done(answer != nullptr ? *answer : true);
    });
}

void KelvantoMethodChannel::recordingStopped(const std::string& audioUrl, const std::string& videoUrl, int64_t orientation,
                                            CallCompletion done)
{
    channel_.invokeMethod("recordingStopped", ChannelMap{{"audioUrl", audioUrl}, {"videoUrl", videoUrl}, {"orientation", orientation}},
                          [done = std::move(done)](const MethodReply& reply) {
                              auto failure = failureOf(reply);
                              // An error raised by the program's handler is only worth a log line here.
                              if (failure && failure->kind == ChannelFailure::Kind::platformError) {
                                  juce::Logger::writeToLog("recordingStopped failed: " + failure->describe());
                                  failure.reset();
                              }
                              complete("recordingStopped", done, failure);
                          });
}

KelvantoMethodChannel& kelvantoMethodChannel()
{
    static KelvantoMethodChannel channel(runtime::configuredMethodChannelName());
    return channel;
}

void installMethodChannelWithMessaging(runtime::Scheduler& scheduler, HostCallTargets targets)
{
    setMethodChannelInstaller([&channel = kelvantoMethodChannel(), &scheduler, targets = std::move(targets)] {
        channel.installHandler(scheduler, targets);
    });
}

}  // namespace kelvanto
