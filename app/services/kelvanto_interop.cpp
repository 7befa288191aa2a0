/*
 * Carries the app's calls to functions exported by the running program, which are found by name at
 * run time. The wrappers turn their arguments into the contract's plain types and go through
 * call(), which checks those types at compile time, then bind(), which finds the export and keeps
 * its pointer. All of it shares one handle, made on first use, with the lookup, the found pointers
 * and whether messaging was started. Exports that return a value are bound directly, since call()
 * covers only void ones.
 */
#include "services/kelvanto_interop.h"

#include "services/native_messaging.h"

#include "runtime/HostContract.h"

#include <juce_core/juce_core.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <type_traits>

namespace kelvanto::interop {
namespace {

void* lookInRunningProgram(const char* name)
{
    // A null file name makes dlopen return the program itself, so dlsym also searches the
    // libraries loaded with it. One static handle serves every lookup.
    static void* program = dlopen(nullptr, RTLD_NOW);
    return program != nullptr ? dlsym(program, name) : nullptr;
}

struct HostHandle {
    bool opened = false;
    bool messagingStarted = false;
    SymbolLookup lookup = nullptr;
    // Each export, looked up once; a missing export stays null and its binding does nothing.
    std::map<std::string, void*> bound;
};

HostHandle openRunningProgram()
{
    HostHandle h;
    h.lookup = &lookInRunningProgram;
    h.opened = dlopen(nullptr, RTLD_NOW) != nullptr;
    juce::Logger::writeToLog(h.opened ? "script loaded juce lib" : "unable to load juce library");
    return h;
}

HostHandle& hostHandle()
{
    static HostHandle handle = openRunningProgram();
    return handle;
}

// The host handle; its first read starts the native messaging set-up.
HostHandle& host()
{
    HostHandle& h = hostHandle();
    if (!h.messagingStarted) {
        // Set before the set-up runs, so that a binding used from inside it passes through host()
        // without starting it again.
        h.messagingStarted = true;
        if (h.opened)
            initNativeMessaging();
    }
    return h;
}

namespace functions = contract::functions;

// The export's binding, with the type the contract gives it.
template <typename Export> typename Export::Type bind()
{
    HostHandle& h = host();
    const char* name = Export::symbol;
    auto found = h.bound.find(name);
    if (found == h.bound.end()) {
        // A null result is stored like any other, so a missing export is searched for and logged
        // once, until the table is cleared.
        void* symbol = findHostSymbol(name);
        if (h.opened && symbol == nullptr)
            juce::Logger::writeToLog(juce::String("host function missing: ") + name);
        found = h.bound.emplace(name, symbol).first;
    }
    return reinterpret_cast<typename Export::Type>(found->second);
}

// What was handed over for a call that cannot be made goes back to the heap.
void release(const char* text)
{
    std::free(const_cast<char*>(text));
}
void release(const uint8_t* bytes)
{
    std::free(const_cast<uint8_t*>(bytes));
}
// Numbers own nothing and land here. For the two pointer types above, the plain overloads win over
// this template, so their copies are freed.
template <typename Value> void release(Value)
{
}

// Calls the host's export when it exists; a missing one does nothing. The values are those of
// the export's contract type.
template <typename Export, typename Function = typename Export::Type> struct ExportCall;

// Matches only exports returning void and takes their parameter types from the function pointer
// type. When the export is missing, the fold releases each value in turn, so both copies made by
// setupDrumKitWithDevice() are freed.
template <typename Export, typename... Parameters> struct ExportCall<Export, void (*)(Parameters...)> {
    static void call(Parameters... values)
    {
        if (auto function = bind<Export>())
            function(values...);
        else
            (release(values), ...);
    }

    // The values must be of the export's parameter types exactly: another type or count does
    // not compile, and nothing is converted on the way.
    template <typename... Values> static void callWith(Values... values)
    {
        // A bool or an enum passed where the contract has int32_t stops the build, hence the casts
        // in setVolume() and setSensorPlacement().
        static_assert(std::is_same_v<std::tuple<Values...>, std::tuple<Parameters...>>,
                      "the values differ from the export's parameters in runtime/HostContract.h");
        call(values...);
    }
};

template <typename Export, typename... Values> void call(Values... values)
{
    ExportCall<Export>::callWith(values...);
}

// A malloc'ed NUL-terminated copy that the host takes over.
const char* handOverText(const std::string& text)
{
    // One byte more than the text, for the terminator: "abc" takes 4 bytes.
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// A malloc'ed copy of the bytes that the host takes over; a zero-byte allocation when empty.
const uint8_t* handOverBytes(const Bytes& bytes)
{
    // An empty array still asks for one byte, as malloc(0) may return null. The copy is then
    // skipped, because data() of an empty vector may be null too.
    auto* copy = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!bytes.empty())
        std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

int32_t byteCount(const Bytes& bytes)
{
    return static_cast<int32_t>(bytes.size());
}

}  // namespace

bool loadJuceLibrary()
{
    return host().opened;
}

void* findHostSymbol(const char* name)
{
    HostHandle& h = host();
    return h.opened && h.lookup != nullptr ? h.lookup(name) : nullptr;
}

void setSymbolLookupForTesting(SymbolLookup lookup, bool hostOpened)
{
    // Uses hostHandle() because host() would start messaging; marking it as started keeps later
    // calls from doing so. Pointers found through the former lookup must be dropped, or bind()
    // would go on returning them.
    HostHandle& h = hostHandle();
    h.messagingStarted = true;
    h.lookup = lookup;
    h.opened = hostOpened;
    h.bound.clear();
}

bool bluetoothPermissionsGranted()
{
    auto function = bind<functions::bluetoothPermissionsGranted>();
    // Only exactly 1 counts as granted; any other number or a missing export reads as not granted.
    return function != nullptr && function() == 1;
}

int32_t requestAndroidPermissions()
{
    auto function = bind<functions::requestAndroidPermissions>();
    // A missing export gives 0, which a caller cannot tell from a host that answered 0.
    return function != nullptr ? function() : 0;
}

void requestSensors()
{
    requestSensorsInJuce();
}
void requestSensorsInJuce()
{
    call<functions::requestSensors>();
}
void stopRequestingDevices()
{
    call<functions::stopRequestingDevices>();
}
void performHandshake()
{
    call<functions::performHandshake>();
}
void setupDrumKit(const std::string& padsJson)
{
    call<functions::setupDrumKit>(handOverText(padsJson));
}

void setupDrumKitWithDevice(const std::string& padsJson, const std::string& deviceId)
{
    const char* pads = handOverText(padsJson);
    const char* device = handOverText(deviceId);
    call<functions::setupDrumKitWithDevice>(pads, device);
}

void setReverbDryWet(double wet)
{
    call<functions::setReverbDryWet>(wet);
}
void sendMidiFile(const Bytes& data)
{
    call<functions::sendMidiFile>(handOverBytes(data), byteCount(data));
}

void sendMusicFiles(const std::optional<Bytes>& optionalTrack, const Bytes& mainTrack)
{
    // An absent track is sent like an empty one, with length 0. Naming the empty value lets the
    // reference below bind to the caller's bytes without copying the track.
    const Bytes none;
    const Bytes& optional = optionalTrack ? *optionalTrack : none;
    const uint8_t* optionalCopy = handOverBytes(optional);
    const uint8_t* mainCopy = handOverBytes(mainTrack);
    call<functions::sendMusicFiles>(optionalCopy, byteCount(optional), mainCopy, byteCount(mainTrack));
}

void playSong()
{
    call<functions::playSong>();
}
void pauseSong()
{
    call<functions::pauseSong>();
}
void stopSong()
{
    call<functions::stopSong>();
}
void warmup()
{
    call<functions::warmup>();
}
void endWarmup()
{
    call<functions::endWarmup>();
}
void sendAssignmentStarted(int32_t note)
{
    call<functions::sendAssignmentStarted>(note);
}
void sendAssignmentStopped()
{
    call<functions::sendAssignmentStopped>();
}
void sendDrumKitAssignment(const std::string& assignmentsJson)
{
    call<functions::sendDrumKitAssignment>(handOverText(assignmentsJson));
}
void setSongPosition(double seconds)
{
    call<functions::setSongPosition>(seconds);
}
void setSongSection(double start, double duration)
{
    call<functions::setSongSection>(start, duration);
}
void setVolume(contract::VolumeTrack track, double gain)
{
    call<functions::setVolume>(static_cast<int32_t>(track), gain);
}
void setPlaybackSpeed(double ratio)
{
    call<functions::setPlaybackSpeed>(ratio);
}
void setSensorPlacement(bool isFoot, const std::string& deviceId)
{
    call<functions::setSensorPlacement>(int32_t(isFoot ? 1 : 0), handOverText(deviceId));
}
void prepareRecording()
{
    call<functions::prepareRecording>();
}
void startRecording()
{
    call<functions::startRecording>();
}
void stopRecording()
{
    call<functions::stopRecording>();
}
void playNote(int32_t note)
{
    call<functions::playNote>(note);
}
void loadInstruments(const std::string& instrumentsJson)
{
    call<functions::loadInstruments>(handOverText(instrumentsJson));
}
void startBluetoothDiscovery()
{
    call<functions::startAndroidBluetoothDiscovery>();
}
void connectToBluetoothSensor(const std::string& id)
{
    call<functions::connectToAndroidBluetoothSensor>(handOverText(id));
}
void disconnectToBluetoothSensor(const std::string& id)
{
    call<functions::disconnectToAndroidBluetoothSensor>(handOverText(id));
}

}  // namespace kelvanto::interop
