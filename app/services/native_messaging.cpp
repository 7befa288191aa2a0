/*
 * Receives the host's messages on a port and passes each, by its event name, to the state holder
 * that takes it. initNativeMessaging sets up the port; from then on handleNativeMessage looks up
 * the root, and routeNativeMessage splits off the name and contains exceptions. Holders come from
 * two places, the registered references and the root's lookups, and which one is asked depends on
 * the event. A device list without a sensors holder is kept, and deliverUnclaimedDeviceList later
 * sends it through the same path again.
 */
#include "services/native_messaging.h"
#include "runtime/Log.h"

#include "services/audio_output_notice.h"
#include "services/kelvanto_interop.h"
#include "services/port_payload_reader.h"

#include "runtime/HostContract.h"
#include "runtime/Ports.h"
#include "runtime/ScriptApi.h"

#include <juce_core/juce_core.h>

#include <stdexcept>
#include <utility>

namespace kelvanto {
namespace {

// Holds a function and not a pointer, so the root is asked for anew with each message and may come
// and go in between.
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

namespace events = contract::events;

// Whether the message's name is the event's.
template <typename Event> bool is(const std::string& name)
{
    return name == Event::id;
}

// The one value of a one-value event.
template <typename Event> auto onlyValueOf(const PortPayload& payload)
{
    return std::get<0>(readEvent<Event>(payload));
}

// Every value, each a double: the position report's four, or five when the moment it is heard
// comes with it.
std::vector<double> allDoubles(const PortPayload& payload)
{
    std::vector<double> values;
    values.reserve(payload.size());
    for (size_t i = 0; i < payload.size(); ++i)
        values.push_back(detail::portValueAt<double>(payload, i, events::musicTimeUpdated::id));
    return values;
}

// Folds two cases into one null result: there is no root, or the root has no such holder.
template <typename Holder> Holder* fromRoot(RootHolders* root, Holder* (RootHolders::*lookup)())
{
    return root != nullptr ? (root->*lookup)() : nullptr;
}

void routeDeviceList(const std::string& name, const PortPayload& payload, HostMessageReferences& refs, RootHolders* root)
{
    SensorsModelMessages* sensors = refs.sensorsModel ? refs.sensorsModel : fromRoot(root, &RootHolders::sensorsModel);
    if (sensors == nullptr) {
        // Rebuilds the whole message with the name in front, because deliverUnclaimedDeviceList
        // replays it through handleNativeMessage, which expects that form. A list kept earlier is
        // overwritten.
        runtime::PortMessage whole{runtime::PortValue(name)};
        whole.insert(whole.end(), payload.begin(), payload.end());
        refs.unclaimedDeviceList = std::move(whole);
        return;
    }
    // This message supersedes a kept one; without the reset a later deliverUnclaimedDeviceList
    // would bring back an outdated list.
    refs.unclaimedDeviceList.reset();
    if (is<events::handleAvailableMidiDevicesEmpty>(name)) {
        sensors->clearAll();
        return;
    }
    if (is<events::handleDevicesEmpty>(name)) {
        sensors->cleared();
        return;
    }
    DeviceUpdateHolders holders;
    holders.notesModel = refs.notesModel ? refs.notesModel : fromRoot(root, &RootHolders::notesModel);
    // The drum kit, user and electronic kit holders follow the source of the sensors holder. When
    // that one is registered, they come from the references alone, even if null there. Otherwise
    // the root supplies them, except that a registered electronic kit holder still goes first. The
    // notes holder above is outside this split: reference first, then root.
    if (refs.sensorsModel != nullptr) {
        holders.drumKitModel = refs.drumKitModel;
        holders.userModel = refs.userModel;
        holders.electronicDrumKitModel = refs.electronicDrumKitModel;
    } else {
        holders.drumKitModel = fromRoot(root, &RootHolders::drumKitModel);
        holders.userModel = fromRoot(root, &RootHolders::userModel);
        holders.electronicDrumKitModel =
            refs.electronicDrumKitModel ? refs.electronicDrumKitModel : fromRoot(root, &RootHolders::electronicDrumKitModel);
    }
    sensors->deviceUpdated(payload, holders);
}

// Takes every message that route did not match. Song holders come from the references only, never
// from the root, so song messages are dropped once clearSongHolders has run. An unknown name
// passes through the whole chain without effect and without a log line.
void routeSongMessage(const std::string& name, const PortPayload& payload, HostMessageReferences& refs)
{
    if (is<events::musicTimeUpdated>(name)) {
        // Tested before decoding, so without a listener the payload is not read at all and cannot
        // raise an error.
        if (refs.playbackModel == nullptr && refs.durationModel == nullptr)
            return;
        const auto values = allDoubles(payload);
        if (refs.playbackModel != nullptr)
            refs.playbackModel->timeUpdated(values);
        // The highway handed over here may be null, since it is only tested further down.
        if (refs.durationModel != nullptr)
            refs.durationModel->timeUpdated(values, refs.noteHighwayModel);
        return;
    }
    NoteHighwayModelMessages* highway = refs.noteHighwayModel;
    if (highway == nullptr)
        return;
    if (is<events::startSendingMidi>(name))
        highway->startSendingMidi();
    else if (is<events::addMidiData>(name))
        highway->addMidiData(payload);
    else if (is<events::sentAllMidi>(name))
        highway->sentAllMidi();
    else if (is<events::startSendingTimeSignatures>(name))
        highway->startSendingTimeSignatures();
    else if (is<events::addedTimeSignature>(name))
        highway->addTimeSignature(payload);
    else if (is<events::timeSignaturesSent>(name))
        highway->notifyObservers();
    else if (is<events::sendBpmTempo>(name))
        highway->sendBpmTempo(onlyValueOf<events::sendBpmTempo>(payload));
}

// Runs the routed operation when the root has the holder.
template <typename Holder, typename Operation>
void withRootHolder(RootHolders* root, Holder* (RootHolders::*lookup)(), Operation operation)
{
    if (Holder* holder = fromRoot(root, lookup))
        operation(*holder);
}

// The first matching name wins, and what is left goes to routeSongMessage. The recording and
// permission values are decoded inside the lambdas, so they are read only when the root has the
// holder.
void route(const std::string& name, const PortPayload& payload, HostMessageReferences& refs, RootHolders* root)
{
    if (is<events::handleAvailableMidiDevicesUpdated>(name) || is<events::handleAvailableMidiDevicesEmpty>(name) ||
        is<events::handleDevicesEmpty>(name))
        routeDeviceList(name, payload, refs, root);
    else if (is<events::androidDeviceListUpdated>(name))
        withRootHolder(root, &RootHolders::bluetoothDevicesModel, [&](auto& h) { h.addAll(payload); });
    else if (is<events::handleNoteOn>(name))
        withRootHolder(root, &RootHolders::notesModel, [&](auto& h) { h.handleNoteOn(payload); });
    else if (is<events::handleHoverStateChanged>(name))
        withRootHolder(root, &RootHolders::hoverModel, [&](auto& h) { h.handleHoverStateChanged(payload); });
    else if (is<events::stoppedAudioRecording>(name))
        withRootHolder(root, &RootHolders::stitchingModel,
                       [&](auto& h) { h.addAudioFile(onlyValueOf<events::stoppedAudioRecording>(payload)); });
    else if (is<events::permissionRequested>(name))
        withRootHolder(root, &RootHolders::permissionModel,
                       [&](auto& h) { h.setPermissionGranted(onlyValueOf<events::permissionRequested>(payload)); });
    else if (is<events::handleAudioOutputUnavailable>(name))
        AudioOutputNotice::shared().reportUnavailable(onlyValueOf<events::handleAudioOutputUnavailable>(payload));
    else if (is<events::handleDrumkitLoaded>(name)) {
        // Decoded before the holder lookup because the log line is written even when the root has
        // no drum kit holder. A progress of 0.5 is only passed on; 1.0 is also logged.
        const double progress = onlyValueOf<events::handleDrumkitLoaded>(payload);
        if (progress >= 1.0)
            juce::Logger::writeToLog("the host has loaded the drum kit");
        withRootHolder(root, &RootHolders::drumKitModel, [&](auto& h) { h.drumKitLoaded(progress); });
    } else
        routeSongMessage(name, payload, refs);
}

}  // namespace

HostMessageReferences& hostMessageReferences()
{
    static HostMessageReferences references;
    return references;
}

// Stores plain addresses and takes no ownership. The three holders must stay alive until
// clearSongHolders has run or another song has replaced them, or later messages would reach
// destroyed objects.
void registerSongHolders(NoteHighwayModelMessages& highway, PlaybackModelMessages& playback, DurationModelMessages& duration)
{
    auto& references = hostMessageReferences();
    references.noteHighwayModel = &highway;
    references.playbackModel = &playback;
    references.durationModel = &duration;
}

bool isRegisteredSong(const NoteHighwayModelMessages& highway)
{
    return hostMessageReferences().noteHighwayModel == &highway;
}

// The highway's address stands for the whole song. If song A registers and then song B, clearing
// with A's highway returns false and B's three pointers stay.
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

void setRootHolders(std::function<RootHolders*()> root)
{
    rootHolders() = std::move(root);
}

void setMethodChannelInstaller(std::function<void()> installer)
{
    methodChannelInstaller() = std::move(installer);
}

void routeNativeMessage(const runtime::PortMessage& message, HostMessageReferences& references, RootHolders* root)
{
    // An empty message and a first value that is not a string both give null here. The pointer
    // refers into message, so no copy of the name is needed while routing.
    const std::string* name = message.empty() ? nullptr : std::get_if<std::string>(&message.front());
    if (name == nullptr) {
        juce::Logger::writeToLog("host message without a name ignored");
        return;
    }
    const PortPayload payload(message.begin() + 1, message.end());
    // An exception from reading the payload or from a holder ends this one message and does not
    // reach the port that called the listener.
    try {
        route(*name, payload, references, root);
    } catch (const std::exception& error) {
        log::warning("host message " + juce::String(*name) + " not handled: " + error.what());
    }
}

void handleNativeMessage(const runtime::PortMessage& message)
{
    const auto& root = rootHolders();
    // Without an installed root function the root is null, and messages can still reach the
    // registered references.
    routeNativeMessage(message, hostMessageReferences(), root ? root() : nullptr);
}

void deliverUnclaimedDeviceList()
{
    // The slot is emptied before routing, because routing may fill it again: if there is still no
    // sensors holder, routeDeviceList puts the list back, and clearing afterwards would lose it.
    if (auto kept = std::exchange(hostMessageReferences().unclaimedDeviceList, std::nullopt))
        handleNativeMessage(*kept);
}

void initNativeMessaging()
{
    using contract::functions::InitializeScriptApi;
    using contract::functions::SetScriptApiMessagePort;

    // A missing symbol and a nonzero result are treated alike: set-up ends here, with no port
    // opened and no method channel installed.
    auto initialize = reinterpret_cast<InitializeScriptApi::Type>(interop::findHostSymbol(InitializeScriptApi::symbol));
    if (initialize == nullptr || initialize(const_cast<KelvantoScriptApiData*>(KelvantoScriptApiGetData())) != 0) {
        log::error("Failed to initialize Script API");
        return;
    }
    juce::Logger::writeToLog("start native messaging");

    // The port stays open for the life of the process.
    static auto* port = new runtime::ReceivePort(handleNativeMessage);
    // If the host lacks this function it is not given the port number, but set-up goes on and the
    // installer still runs.
    if (auto setPort = reinterpret_cast<SetScriptApiMessagePort::Type>(interop::findHostSymbol(SetScriptApiMessagePort::symbol)))
        setPort(port->number());

    // Read once at this point, so an installer set after the set-up has run is not called.
    if (const auto& installer = methodChannelInstaller())
        installer();
}

}  // namespace kelvanto
