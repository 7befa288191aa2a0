/*
 * Links the method channel to the shell's services: incoming calls are dispatched by method name,
 * and outgoing ones are sent by the three send methods. A call is answered within
 * handleMethodCall(), except for an accepted download, which is answered from the downloader's
 * callback. Work posted to the message loop and the quit answer hold a weak pointer to alive_, so
 * they do nothing once this object has gone.
 */
#include "ShellMethodChannel.h"
#include "runtime/Log.h"

#include <juce_events/juce_events.h>

using kelvanto::runtime::ChannelValue;
using kelvanto::runtime::MethodCall;
using kelvanto::runtime::MethodReply;
using kelvanto::runtime::ReplySender;

namespace {

// Header names and values go into the request verbatim, so a line break would start a header of
// its own; such headers are refused like any other malformed header object.
bool isSafeHeader(const std::string& name, const std::string& value)
{
    if (name.empty() || name.find_first_of(":\r\n") != std::string::npos)
        return false;
    return value.find_first_of("\r\n") == std::string::npos;
}

// The "headers" argument: a JSON object whose values are all texts. Nothing when it is not one.
std::optional<BinaryDownloader::Headers> parseHeaders(const std::string& json)
{
    juce::var parsed;
    const juce::Result result = juce::JSON::parse(juce::String::fromUTF8(json.c_str()), parsed);
    if (result.failed()) {
        kelvanto::log::warning("download headers are not valid JSON: " + result.getErrorMessage());
        return std::nullopt;
    }
    // Valid JSON can still be an array, a number or a text, which gives null here. An empty object
    // passes and yields an empty list, which is not the same as nothing.
    auto* object = parsed.getDynamicObject();
    if (object == nullptr)
        return std::nullopt;
    BinaryDownloader::Headers headers;
    for (const auto& property : object->getProperties()) {
        if (!property.value.isString())
            return std::nullopt;
        std::string name = property.name.toString().toStdString();
        std::string value = property.value.toString().toStdString();
        if (!isSafeHeader(name, value))
            return std::nullopt;
        headers.emplace_back(std::move(name), std::move(value));
    }
    return headers;
}

// The text under `key` when `arguments` is a map whose values are all texts.
const std::string* textArgument(const ChannelValue& arguments, const char* key)
{
    const auto* map = arguments.map();
    if (map == nullptr)
        return nullptr;
    // One value that is not a text refuses the whole map, even under a key that was not asked for:
    // with {"url": "u", "count": 1}, looking up "url" gives null.
    for (const auto& entry : *map)
        if (entry.value.text() == nullptr)
            return nullptr;
    const auto* value = map->find(key);
    return value != nullptr ? value->text() : nullptr;
}

}  // namespace

ShellMethodChannel::ShellMethodChannel(const std::string& channelName, Services services)
    : services_(std::move(services)),
      channel_(channelName, kelvanto::runtime::ChannelSide::host)
{
    // The handler holds a plain `this`. channel_ is the last member and so is destroyed first,
    // while the services_ and alive_ that the handler uses still exist.
    channel_.setMethodCallHandler([this](const MethodCall& call, const ReplySender& reply) { handleMethodCall(call, reply); });
}

void ShellMethodChannel::sendMenuInvoked(const MenuInvocation& invocation)
{
    channel_.invokeMethod(menuInvokedMethod, invocation.toArguments());
}

void ShellMethodChannel::sendPairingExplanation()
{
    channel_.invokeMethod(pairingExplanationMethod);
}

void ShellMethodChannel::sendProgramWillQuit(std::function<void()> answered)
{
    // The reply's content is ignored, so a "not implemented" reply counts as an answer too and
    // quitting is not held up by it.
    channel_.invokeMethod(programWillQuitMethod, {},
                          [alive = std::weak_ptr<bool>(alive_), answered = std::move(answered)](const MethodReply&) {
                              if (alive.lock() && answered)
                                  answered();
                          });
}

void ShellMethodChannel::handleMethodCall(const MethodCall& call, const ReplySender& reply)
{
    if (call.method == "openMacMidiWindow") {
        // The reply only says the request was accepted; the tool or dialog opens afterwards.
        juce::MessageManager::callAsync([alive = std::weak_ptr<bool>(alive_), open = services_.openPairingWindow] {
            // The function was copied into the closure, so nothing of this object is read here;
            // lock() fails once alive_ has been destroyed.
            if (alive.lock() && open)
                open();
        });
        reply(MethodReply::success(true));
    } else if (services_.songMenu.apply(call.method)) {
        // apply() has both recognised the name and changed the state, so the song method names
        // stay in SongMenu alone. The callback runs before the reply goes out and already sees the
        // new state.
        if (services_.songMenuChanged)
            services_.songMenuChanged();
        reply(MethodReply::success(true));
    } else if (call.method == "downloadBinaryFileOnApple") {
        download(call.arguments, reply);
    } else {
        reply(MethodReply::notImplemented());
    }
}

void ShellMethodChannel::download(const ChannelValue& arguments, const ReplySender& reply)
{
    const auto* url = textArgument(arguments, "url");
    const auto* headersJson = textArgument(arguments, "headers");
    // Missing or malformed arguments get a success without a value, the same reply as a download
    // that yields no body, so the app has a single "no data" case to handle.
    if (url == nullptr || headersJson == nullptr) {
        reply(MethodReply::success());
        return;
    }
    auto headers = parseHeaders(*headersJson);
    if (!BinaryDownloader::isValidAddress(*url) || !headers) {
        reply(MethodReply::success());
        return;
    }
    // Captures a copy of `reply` and nothing of this object, so the answer does not depend on the
    // reference passed in here staying alive.
    services_.downloader.download(*url, std::move(*headers), [reply](std::optional<BinaryDownloader::Bytes> body) {
        reply(body ? MethodReply::success(std::move(*body)) : MethodReply::success());
    });
}
