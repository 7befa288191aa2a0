#pragma once
// Every name that crosses between the program and the app library, declared once: the functions
// the program exports (name and C function type) and the events it posts on the app library's
// port (name and payload values, in order). The exporting side declares its functions from this
// list, the binding side looks them up with these types, the event sender builds each message
// from its event's values and the router compares against these names; so a name or a type that
// one side spells differently does not compile.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

// X(name, result type, parameter types...). Texts are NUL-terminated UTF-8 copies and buffers a
// pointer plus a 32-bit length, both malloc'ed by the app library and owned by the program from
// the call on; a boolean crosses as int32_t 1 or 0.
#define KELVANTO_HOST_FUNCTIONS(X)                                                                                               \
    X(InitializeScriptApi, intptr_t, void* /* the runtime API table */)                                                          \
    X(SetScriptApiMessagePort, void, int64_t /* port */)                                                                         \
    X(stopRequestingDevices, void)                                                                                               \
    X(requestSensors, void)                                                                                                      \
    X(performHandshake, void)                                                                                                    \
    X(setupDrumKit, void, const char* /* pads JSON */)                                                                           \
    X(setupDrumKitWithDevice, void, const char* /* pads JSON */, const char* /* device address */)                               \
    X(setReverbDryWet, void, double /* wet */)                                                                                   \
    X(sendMidiFile, void, const uint8_t*, int32_t)                                                                               \
    X(sendMusicFiles, void, const uint8_t* /* optional track */, int32_t, const uint8_t* /* main */, int32_t)                    \
    X(playSong, void)                                                                                                            \
    X(pauseSong, void)                                                                                                           \
    X(stopSong, void)                                                                                                            \
    X(warmup, void)                                                                                                              \
    X(endWarmup, void)                                                                                                           \
    X(sendAssignmentStarted, void, int32_t /* note */)                                                                           \
    X(sendAssignmentStopped, void)                                                                                               \
    X(sendDrumKitAssignment, void, const char* /* assignments JSON */)                                                           \
    X(setSongPosition, void, double /* seconds */)                                                                               \
    X(setSongSection, void, double /* start */, double /* duration */)                                                           \
    X(setVolume, void, int32_t /* a VolumeTrack */, double /* gain */)                                                           \
    X(setPlaybackSpeed, void, double /* ratio */)                                                                                \
    X(setSensorPlacement, void, int32_t /* 1 foot, 0 stick */, const char* /* address */)                                        \
    X(prepareRecording, void)                                                                                                    \
    X(startRecording, void)                                                                                                      \
    X(stopRecording, void)                                                                                                       \
    X(playNote, void, int32_t /* note */)                                                                                        \
    X(loadInstruments, void, const char* /* instruments JSON */)                                                                 \
    X(bluetoothPermissionsGranted, int32_t)                                                                                      \
    X(requestAndroidPermissions, int32_t)                                                                                        \
    X(startAndroidBluetoothDiscovery, void)                                                                                      \
    X(connectToAndroidBluetoothSensor, void, const char* /* id */)                                                               \
    X(disconnectToAndroidBluetoothSensor, void, const char* /* id */)

// X(name, payload value types...). A std::optional value is the last one and is sent only when
// present, so a reader of the values before it reads them as before.
#define KELVANTO_HOST_EVENTS(X)                                                                                                  \
    X(handleDrumkitLoaded, double /* progress */)                                                                                \
    X(handleAvailableMidiDevicesUpdated, std::string /* device list JSON */)                                                     \
    X(handleAvailableMidiDevicesEmpty)                                                                                           \
    X(handleDevicesEmpty)                                                                                                        \
    X(handleHoverStateChanged, std::string /* address */, int32_t /* value */, int32_t /* pad */)                                \
    X(handleNoteOn, std::string /* address */, int32_t /* channel */, int32_t /* note */, double /* velocity */,                 \
      double /* time */, std::optional<double> /* received at */)                                                                \
    X(sendBpmTempo, double /* bpm */)                                                                                            \
    X(startSendingMidi)                                                                                                          \
    X(addMidiData, int32_t /* index */, double /* start */, double /* duration */, int32_t /* note */, int32_t /* velocity */)   \
    X(sentAllMidi)                                                                                                               \
    X(musicTimeUpdated, double /* position */, double /* total */, double /* section position */, double /* section duration */, \
      std::optional<double> /* heard at */)                                                                                      \
    X(startSendingTimeSignatures)                                                                                                \
    X(addedTimeSignature, double /* time */, int32_t /* numerator */, int32_t /* denominator */)                                 \
    X(timeSignaturesSent)                                                                                                        \
    X(androidDeviceListUpdated, int32_t /* count */, std::string /* name */, std::string /* address */,                          \
      std::string /* connection state */)                                                                                        \
    X(stoppedAudioRecording, std::string /* path */)                                                                             \
    X(permissionRequested, bool /* granted */)                                                                                   \
    X(handleAudioOutputUnavailable, std::string /* reason */)

namespace kelvanto::contract {

// What the number of setVolume names.
enum class VolumeTrack : int32_t { vocals = 0, instrumentals = 1, metronome = 2 };

// One type per exported function: its symbol name and its C function type.
namespace functions {
#define KELVANTO_CONTRACT_FUNCTION(name, Result, ...)                                                                            \
    struct name {                                                                                                                \
        static constexpr const char* symbol = #name;                                                                             \
        using Type = Result (*)(__VA_ARGS__);                                                                                    \
    };
KELVANTO_HOST_FUNCTIONS(KELVANTO_CONTRACT_FUNCTION)
#undef KELVANTO_CONTRACT_FUNCTION
}  // namespace functions

// One type per event: its message name and its payload values.
namespace events {
#define KELVANTO_CONTRACT_EVENT(name, ...)                                                                                       \
    struct name {                                                                                                                \
        static constexpr std::string_view id = #name;                                                                            \
        using Values = std::tuple<__VA_ARGS__>;                                                                                  \
    };
KELVANTO_HOST_EVENTS(KELVANTO_CONTRACT_EVENT)
#undef KELVANTO_CONTRACT_EVENT
}  // namespace events

}  // namespace kelvanto::contract
