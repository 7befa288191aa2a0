#include "services/native_messaging.h"
#include "runtime/Log.h"

#include "services/audio_output_notice.h"
#include "services/kelvanto_interop.h"

#include "runtime/Ports.h"
#include "runtime/ScriptApi.h"

#include <juce_core/juce_core.h>

#include <stdexcept>

namespace kelvanto {
namespace {

std::function<RootHolders*()>& rootHolders()
{
    static std::function<RootHolders*()> root;
    return root;
}

std::function<void()>& methodChannelInstaller()
{
    static std::function<void()> installer;
    return installer;
}

template <typename Value>
const Value& valueAt(const PortPayload& payload, size_t index, const char* kind)
{
    if (index >= payload.size())
        throw std::invalid_argument("value " + std::to_string(index) + " is missing");
    const auto* value = std::get_if<Value>(&payload[index]);
    if (value == nullptr)
        throw std::invalid_argument("value " + std::to_string(index) + " is not " + kind);
    return *value;
}

std::vector<double> allDoubles(const PortPayload& payload)
{
    std::vector<double> values;
    values.reserve(payload.size());
    for (size_t i = 0; i < payload.size(); ++i)
        values.push_back(valueAt<double>(payload, i, "a double"));
    return values;
}

template <typename Holder>
Holder* fromRoot(RootHolders* root, Holder* (RootHolders::*lookup)())
{
    return root != nullptr ? (root->*lookup)() : nullptr;
}

void routeDeviceList(const std::string& name, const PortPayload& payload, HostMessageReferences& refs, RootHolders* root)
{
    SensorsModelMessages* sensors = refs.sensorsModel ? refs.sensorsModel : fromRoot(root, &RootHolders::sensorsModel);
    if (sensors == nullptr)
        return;
    if (name == "handleAvailableMidiDevicesEmpty") {
        sensors->clearAll();
        return;
    }
    if (name == "handleDevicesEmpty") {
        sensors->cleared();
        return;
    }
    DeviceUpdateHolders holders;
    holders.notesModel = refs.notesModel ? refs.notesModel : fromRoot(root, &RootHolders::notesModel);
    if (refs.sensorsModel != nullptr) {
        holders.drumKitModel = refs.drumKitModel;
        holders.userModel = refs.userModel;
        holders.electronicDrumKitModel = refs.electronicDrumKitModel;
    } else {
        holders.drumKitModel = fromRoot(root, &RootHolders::drumKitModel);
        holders.userModel = fromRoot(root, &RootHolders::userModel);
        holders.electronicDrumKitModel = refs.electronicDrumKitModel ? refs.electronicDrumKitModel : fromRoot(root, &RootHolders::electronicDrumKitModel);
    }
    sensors->deviceUpdated(payload, holders);
}

void routeSongMessage(const std::string& name, const PortPayload& payload, HostMessageReferences& refs)
{
    if (name == "musicTimeUpdated") {
        if (refs.playbackModel == nullptr && refs.durationModel == nullptr)
            return;
        const auto values = allDoubles(payload);
        if (refs.playbackModel != nullptr)
            refs.playbackModel->timeUpdated(values);
        if (refs.durationModel != nullptr)
            refs.durationModel->timeUpdated(values, refs.noteHighwayModel);
        return;
    }
    NoteHighwayModelMessages* highway = refs.noteHighwayModel;
    if (highway == nullptr)
        return;
    if (name == "startSendingMidi")
        highway->startSendingMidi();
    else if (name == "addMidiData")
        highway->addMidiData(payload);
    else if (name == "sentAllMidi")
        highway->sentAllMidi();
    else if (name == "startSendingTimeSignatures")
        highway->startSendingTimeSignatures();
    else if (name == "addedTimeSignature")
        highway->addTimeSignature(payload);
    else if (name == "timeSignaturesSent")
        highway->notifyObservers();
    else if (name == "sendBpmTempo")
        highway->sendBpmTempo(valueAt<double>(payload, 0, "a double"));
}

// Runs the routed operation when the root has the holder.
template <typename Holder, typename Operation>
void withRootHolder(RootHolders* root, Holder* (RootHolders::*lookup)(), Operation operation)
{
    if (Holder* holder = fromRoot(root, lookup))
        operation(*holder);
}

void route(const std::string& name, const PortPayload& payload, HostMessageReferences& refs, RootHolders* root)
{
    if (name == "handleAvailableMidiDevicesUpdated" || name == "handleAvailableMidiDevicesEmpty" || name == "handleDevicesEmpty")
        routeDeviceList(name, payload, refs, root);
    else if (name == "androidDeviceListUpdated")
        withRootHolder(root, &RootHolders::bluetoothDevicesModel, [&](auto& h) { h.addAll(payload); });
    else if (name == "handleNoteOn")
        withRootHolder(root, &RootHolders::notesModel, [&](auto& h) { h.handleNoteOn(payload); });
    else if (name == "handleHoverStateChanged")
        withRootHolder(root, &RootHolders::hoverModel, [&](auto& h) { h.handleHoverStateChanged(payload); });
    else if (name == "stoppedAudioRecording")
        withRootHolder(root, &RootHolders::stitchingModel, [&](auto& h) { h.addAudioFile(valueAt<std::string>(payload, 0, "a text")); });
    else if (name == "permissionRequested")
        withRootHolder(root, &RootHolders::permissionModel, [&](auto& h) { h.setPermissionGranted(valueAt<bool>(payload, 0, "a boolean")); });
    else if (name == "handleAudioOutputUnavailable")
        AudioOutputNotice::shared().reportUnavailable(valueAt<std::string>(payload, 0, "a text"));
    else if (name == "handleDrumkitLoaded") {
        const double progress = valueAt<double>(payload, 0, "a double");
        if (progress >= 1.0)
            juce::Logger::writeToLog("the host has loaded the drum kit");
        withRootHolder(root, &RootHolders::drumKitModel, [&](auto& h) { h.drumKitLoaded(progress); });
    }
    else
        routeSongMessage(name, payload, refs);
}

}  // namespace

HostMessageReferences& hostMessageReferences()
{
    static HostMessageReferences references;
    return references;
}

void registerSongHolders(NoteHighwayModelMessages& highway, PlaybackModelMessages& playback, DurationModelMessages& duration)
{
    auto& references = hostMessageReferences();
    references.noteHighwayModel = &highway;
    references.playbackModel = &playback;
    references.durationModel = &duration;
}

bool isRegisteredSong(const NoteHighwayModelMessages& highway) { return hostMessageReferences().noteHighwayModel == &highway; }

bool clearSongHolders(const NoteHighwayModelMessages& highway)
{
    if (!isRegisteredSong(highway))
        return false;
    auto& references = hostMessageReferences();
    references.noteHighwayModel = nullptr;
    references.playbackModel = nullptr;
    references.durationModel = nullptr;
    return true;
}

void setRootHolders(std::function<RootHolders*()> root) { rootHolders() = std::move(root); }

void setMethodChannelInstaller(std::function<void()> installer) { methodChannelInstaller() = std::move(installer); }

void routeNativeMessage(const runtime::PortMessage& message, HostMessageReferences& references, RootHolders* root)
{
    const std::string* name = message.empty() ? nullptr : std::get_if<std::string>(&message.front());
    if (name == nullptr) {
        juce::Logger::writeToLog("host message without a name ignored");
        return;
    }
    const PortPayload payload(message.begin() + 1, message.end());
    try {
        route(*name, payload, references, root);
    } catch (const std::exception& error) {
        log::warning("host message " + juce::String(*name) + " not handled: " + error.what());
    }
}

void handleNativeMessage(const runtime::PortMessage& message)
{
    const auto& root = rootHolders();
    routeNativeMessage(message, hostMessageReferences(), root ? root() : nullptr);
}

void initNativeMessaging()
{
    using InitializeScriptApiFunction = intptr_t (*)(void*);
    using SetScriptApiMessagePortFunction = void (*)(int64_t);

    auto initialize = reinterpret_cast<InitializeScriptApiFunction>(interop::findHostSymbol("InitializeScriptApi"));
    if (initialize == nullptr || initialize(const_cast<KelvantoScriptApiData*>(KelvantoScriptApiGetData())) != 0) {
        log::error("Failed to initialize Script API");
        return;
    }
    juce::Logger::writeToLog("start native messaging");

    // The port stays open for the life of the process.
    static auto* port = new runtime::ReceivePort(handleNativeMessage);
    if (auto setPort = reinterpret_cast<SetScriptApiMessagePortFunction>(interop::findHostSymbol("SetScriptApiMessagePort")))
        setPort(port->number());

    if (const auto& installer = methodChannelInstaller())
        installer();
}

}  // namespace kelvanto
