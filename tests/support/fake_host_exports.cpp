/*
 * Stands in for the host by writing down each exported call instead of acting on it. An export
 * appends a Call under its own name, then files its arguments by kind, in the order they came, so
 * a test reads calls() to see what arrived and in which sequence. Text and byte arguments pass to
 * the fake, which copies and then frees them. The answers that tests can set and the recorded list
 * are shared by the whole process, so reset() has to run between tests that must not see each
 * other's calls.
 */
#include "support/fake_host_exports.h"

#include "runtime/HostExports.h"

#include <cstdlib>
#include <cstring>

// C linkage keeps the names unmangled and default visibility keeps them in the dynamic symbol
// table, even in a build that hides symbols; a lookup by name needs both.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace fake_host {

std::vector<Call>& calls()
{
    // A local static is built on the first call, so recording works even if it starts while other
    // globals are still being set up.
    static std::vector<Call> recorded;
    return recorded;
}
int32_t permissionAnswer = 1;
intptr_t initializeScriptApiAnswer = 0;
int64_t lastMessagePort = -1;

void reset()
{
    calls().clear();
    permissionAnswer = 1;
    initializeScriptApiAnswer = 0;
    lastMessagePort = -1;
}

namespace {

Call& record(const char* name)
{
    // The returned reference points into the vector, and the next push_back may move its elements.
    // Fill in one call completely before recording another.
    calls().push_back({name, {}, {}, {}, {}, {}});
    return calls().back();
}

// The host owns what it is handed: record it, then free it as the real host does.
void takeText(Call& call, const char* text)
{
    // The copy must come before the free. The text has to be NUL-terminated and allocated with
    // malloc or a compatible function, since std::free releases it.
    call.texts.emplace_back(text, std::strlen(text));
    std::free(const_cast<char*>(text));
}

void takeBytes(Call& call, const uint8_t* data, int32_t length)
{
    // The length alone decides how much is copied, so zero bytes inside a MIDI file are kept. A
    // length of 0 still adds an empty buffer and a 0, which keeps buffers and lengths in step.
    call.buffers.emplace_back(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    call.lengths.push_back(length);
    std::free(const_cast<uint8_t*>(data));
}

}  // namespace
}  // namespace fake_host

using namespace fake_host;

FAKE_EXPORT intptr_t InitializeScriptApi(void*)
{
    record("InitializeScriptApi");
    return initializeScriptApiAnswer;
}
FAKE_EXPORT void SetScriptApiMessagePort(int64_t port)
{
    record("SetScriptApiMessagePort");
    lastMessagePort = port;
}
FAKE_EXPORT void stopRequestingDevices()
{
    record("stopRequestingDevices");
}
FAKE_EXPORT void requestSensors()
{
    record("requestSensors");
}
FAKE_EXPORT void performHandshake()
{
    record("performHandshake");
}
FAKE_EXPORT void setupDrumKit(const char* pads)
{
    takeText(record("setupDrumKit"), pads);
}
FAKE_EXPORT void setupDrumKitWithDevice(const char* pads, const char* address)
{
    Call& call = record("setupDrumKitWithDevice");
    // texts[0] holds the pads and texts[1] the address.
    takeText(call, pads);
    takeText(call, address);
}
FAKE_EXPORT void setReverbDryWet(double wet)
{
    record("setReverbDryWet").doubles.push_back(wet);
}
FAKE_EXPORT void sendMidiFile(const uint8_t* data, int32_t length)
{
    takeBytes(record("sendMidiFile"), data, length);
}
FAKE_EXPORT void sendMusicFiles(const uint8_t* optional, int32_t optionalLength, const uint8_t* main, int32_t mainLength)
{
    Call& call = record("sendMusicFiles");
    // The optional file is recorded first, so the main one is at index 1 of both buffers and
    // lengths.
    takeBytes(call, optional, optionalLength);
    takeBytes(call, main, mainLength);
}
FAKE_EXPORT void playSong()
{
    record("playSong");
}
FAKE_EXPORT void pauseSong()
{
    record("pauseSong");
}
FAKE_EXPORT void stopSong()
{
    record("stopSong");
}
FAKE_EXPORT void warmup()
{
    record("warmup");
}
FAKE_EXPORT void endWarmup()
{
    record("endWarmup");
}
FAKE_EXPORT void sendAssignmentStarted(int32_t note)
{
    record("sendAssignmentStarted").ints.push_back(note);
}
FAKE_EXPORT void sendAssignmentStopped()
{
    record("sendAssignmentStopped");
}
FAKE_EXPORT void sendDrumKitAssignment(const char* assignments)
{
    takeText(record("sendDrumKitAssignment"), assignments);
}
FAKE_EXPORT void setSongPosition(double seconds)
{
    record("setSongPosition").doubles.push_back(seconds);
}
FAKE_EXPORT void setSongSection(double start, double duration)
{
    record("setSongSection").doubles = {start, duration};
}
FAKE_EXPORT void setVolume(int32_t type, double gain)
{
    Call& call = record("setVolume");
    call.ints.push_back(type);
    call.doubles.push_back(gain);
}
FAKE_EXPORT void setPlaybackSpeed(double ratio)
{
    record("setPlaybackSpeed").doubles.push_back(ratio);
}
FAKE_EXPORT void setSensorPlacement(int32_t isFoot, const char* address)
{
    Call& call = record("setSensorPlacement");
    // The flag is kept as the integer that arrived, so a test can tell 1 from another non-zero
    // value.
    call.ints.push_back(isFoot);
    takeText(call, address);
}
FAKE_EXPORT void prepareRecording()
{
    record("prepareRecording");
}
FAKE_EXPORT void startRecording()
{
    record("startRecording");
}
FAKE_EXPORT void stopRecording()
{
    record("stopRecording");
}
FAKE_EXPORT void playNote(int32_t note)
{
    record("playNote").ints.push_back(note);
}
FAKE_EXPORT void loadInstruments(const char* instruments)
{
    takeText(record("loadInstruments"), instruments);
}
FAKE_EXPORT int32_t bluetoothPermissionsGranted()
{
    record("bluetoothPermissionsGranted");
    return permissionAnswer;
}
FAKE_EXPORT int32_t requestAndroidPermissions()
{
    record("requestAndroidPermissions");
    // This answer is fixed; permissionAnswer changes only what bluetoothPermissionsGranted
    // returns.
    return 1;
}
FAKE_EXPORT void startAndroidBluetoothDiscovery()
{
    record("startAndroidBluetoothDiscovery");
}
FAKE_EXPORT void connectToAndroidBluetoothSensor(const char* id)
{
    takeText(record("connectToAndroidBluetoothSensor"), id);
}
FAKE_EXPORT void disconnectToAndroidBluetoothSensor(const char* id)
{
    takeText(record("disconnectToAndroidBluetoothSensor"), id);
}
