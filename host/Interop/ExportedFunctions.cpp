// The functions the app library binds by name from the running program. Each command copies its
// texts and buffers at once (and frees what the app library handed over, which it never frees
// itself), then runs on the message thread in call order. Commands before set-up are dropped.

#include "Interop/HostStartup.h"
#include "Interop/ScriptApiBinding.h"
#include "runtime/HostExports.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdlib>

#define KELVANTO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Takes ownership of a handed-over text: the UTF-8 copy, and the original freed.
juce::String takeText(const char* text)
{
    if (text == nullptr)
        return {};
    juce::String copy = juce::String::fromUTF8(text);
    std::free(const_cast<char*>(text));
    return copy;
}

// Takes ownership of a handed-over buffer; a negative length counts as empty.
juce::MemoryBlock takeBytes(const uint8_t* data, int32_t length)
{
    juce::MemoryBlock copy;
    if (data != nullptr && length > 0)
        copy.append(data, static_cast<size_t>(length));
    std::free(const_cast<uint8_t*>(data));
    return copy;
}

// Runs the command on the message thread, provided the engine is set up now. The engine is looked
// up again when the command runs, since the program may have ended it in between.
template <typename Command> void postCommand(Command command)
{
    if (HostStartup::engineIfSetUp() == nullptr)
        return;
    juce::MessageManager::callAsync([command = std::move(command)]() mutable {
        if (EngineCommands* engine = HostStartup::engineIfSetUp())
            command(*engine);
    });
}

}  // namespace

KELVANTO_EXPORT intptr_t InitializeScriptApi(void* data)
{
    return ScriptApiBinding::initialize(data);
}

KELVANTO_EXPORT void SetScriptApiMessagePort(int64_t port)
{
    ScriptApiBinding::setMessagePort(port);
    HostStartup::queueStartupTask();
}

KELVANTO_EXPORT void stopRequestingDevices()
{
    postCommand([](EngineCommands& e) { e.stopRequestingDevices(); });
}
KELVANTO_EXPORT void requestSensors()
{
    postCommand([](EngineCommands& e) { e.requestSensors(); });
}
KELVANTO_EXPORT void performHandshake()
{
    postCommand([](EngineCommands& e) { e.performHandshake(); });
}

KELVANTO_EXPORT void setupDrumKit(const char* pads)
{
    postCommand([pads = takeText(pads)](EngineCommands& e) { e.setupDrumKit(pads); });
}

KELVANTO_EXPORT void setupDrumKitWithDevice(const char* pads, const char* address)
{
    postCommand([pads = takeText(pads), address = takeText(address)](EngineCommands& e) { e.setupDrumKit(pads, address); });
}

KELVANTO_EXPORT void setReverbDryWet(double wet)
{
    postCommand([wet = static_cast<float>(wet)](EngineCommands& e) { e.setReverbDryWet(wet); });
}

KELVANTO_EXPORT void sendMidiFile(const uint8_t* data, int32_t length)
{
    postCommand([file = takeBytes(data, length)](EngineCommands& e) mutable { e.loadMidiFile(std::move(file)); });
}

KELVANTO_EXPORT void sendMusicFiles(const uint8_t* optionalTrack, int32_t optionalLength, const uint8_t* mainTrack,
                                    int32_t mainLength)
{
    postCommand([optional = takeBytes(optionalTrack, optionalLength), main = takeBytes(mainTrack, mainLength)](
                    EngineCommands& e) mutable { e.loadMusicFiles(std::move(optional), std::move(main)); });
}

KELVANTO_EXPORT void playSong()
{
    postCommand([](EngineCommands& e) { e.playSong(); });
}
KELVANTO_EXPORT void pauseSong()
{
    postCommand([](EngineCommands& e) { e.pauseSong(); });
}
KELVANTO_EXPORT void stopSong()
{
    postCommand([](EngineCommands& e) { e.stopSong(); });
}
KELVANTO_EXPORT void warmup()
{
    postCommand([](EngineCommands& e) { e.warmup(); });
}
KELVANTO_EXPORT void endWarmup()
{
    postCommand([](EngineCommands& e) { e.endWarmup(); });
}

KELVANTO_EXPORT void sendAssignmentStarted(int32_t note)
{
    postCommand([note](EngineCommands& e) { e.sendAssignmentStarted(note); });
}

KELVANTO_EXPORT void sendAssignmentStopped()
{
    postCommand([](EngineCommands& e) { e.sendAssignmentStopped(); });
}

KELVANTO_EXPORT void sendDrumKitAssignment(const char* assignments)
{
    postCommand([assignments = takeText(assignments)](EngineCommands& e) { e.sendDrumKitAssignment(assignments); });
}

KELVANTO_EXPORT void setSongPosition(double seconds)
{
    postCommand([seconds](EngineCommands& e) { e.setSongPosition(seconds); });
}

KELVANTO_EXPORT void setSongSection(double start, double duration)
{
    postCommand([start, duration](EngineCommands& e) { e.setSongSection(start, duration); });
}

KELVANTO_EXPORT void setVolume(int32_t type, double gain)
{
    postCommand([type, gain](EngineCommands& e) { e.setVolume(type, gain); });
}

KELVANTO_EXPORT void setPlaybackSpeed(double ratio)
{
    postCommand([ratio](EngineCommands& e) { e.setPlaybackSpeed(ratio); });
}

KELVANTO_EXPORT void setSensorPlacement(int32_t isFoot, const char* address)
{
    postCommand(
        [isFoot = (isFoot == 1), address = takeText(address)](EngineCommands& e) { e.setSensorPlacement(isFoot, address); });
}

KELVANTO_EXPORT void prepareRecording()
{
    postCommand([](EngineCommands& e) { e.prepareRecording(); });
}
KELVANTO_EXPORT void startRecording()
{
    postCommand([](EngineCommands& e) { e.startRecording(); });
}
KELVANTO_EXPORT void stopRecording()
{
    postCommand([](EngineCommands& e) { e.stopRecording(); });
}

KELVANTO_EXPORT void playNote(int32_t note)
{
    postCommand([note](EngineCommands& e) { e.playNote(note); });
}

KELVANTO_EXPORT void loadInstruments(const char* instruments)
{
    postCommand([instruments = takeText(instruments)](EngineCommands& e) { e.loadInstruments(instruments); });
}

KELVANTO_EXPORT int32_t bluetoothPermissionsGranted()
{
    auto* engine = HostStartup::engineIfSetUp();
    return engine != nullptr && engine->bluetoothPermissionsGranted() ? 1 : 0;
}

KELVANTO_EXPORT int32_t requestAndroidPermissions()
{
    auto* engine = HostStartup::engineIfSetUp();
    return engine != nullptr && engine->requestAndroidPermissions() ? 1 : 0;
}

// The phone build's Bluetooth commands: the desktop pairs devices through the system instead.
KELVANTO_EXPORT void startAndroidBluetoothDiscovery()
{
}
KELVANTO_EXPORT void connectToAndroidBluetoothSensor(const char* id)
{
    std::free(const_cast<char*>(id));
}
KELVANTO_EXPORT void disconnectToAndroidBluetoothSensor(const char* id)
{
    std::free(const_cast<char*>(id));
}

// Every export of the list by address: one that is declared but never defined does not link.
#define KELVANTO_EXPORT_ADDRESS(name, Result, ...) reinterpret_cast<const void*>(&::name),
extern __attribute__((visibility("hidden"))) const void* const kelvantoHostExportAddresses[];
const void* const kelvantoHostExportAddresses[] = {KELVANTO_HOST_FUNCTIONS(KELVANTO_EXPORT_ADDRESS)};
#undef KELVANTO_EXPORT_ADDRESS
