#pragma once
// A motion sensor played in-process on the virtual MIDI backend. It reads the host's System
// Exclusive requests and answers them byte by byte as the sensor protocol lays them out, keeps
// its pad slots and kit record, and can report hovers, strike notes, stay silent or answer late.
// It is written from the protocol's layouts alone and shares no code with the host's codec, so a
// fault in that codec cannot hide itself here.

#include "Sensor/VirtualMidiBackend.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kelvanto::testing {

class SimulatedSensor {
public:
    // Message ids as they appear in byte 0 of a message.
    enum MessageId : uint8_t {
        hello = 0x00,
        statusStatic = 0x01,
        statusDynamic = 0x02,
        crashDump = 0x08,
        padConfigSet = 0x10,
        padConfigGet = 0x11,
        padRemove = 0x12,
        padConfigList = 0x13,
        kitConfigSet = 0x14,
        kitConfigGet = 0x15,
        configHashGet = 0x1D,
        configCommit = 0x1E,
        configLoad = 0x1F,
        enterDfu = 0x80,
        reset = 0x81,
        debug = 0x8F,
        error = 0xFE,
    };

    static constexpr int kitBodySize = 42;  // the kit record after its id byte
    static constexpr int padBodySize = 39;  // the pad record after its id byte
    using KitBody = std::array<uint8_t, kitBodySize>;

    // What the sensor reports about itself.
    struct Identity {
        std::array<uint8_t, 4> helloConstant{};  // echoed in every hello reply
        uint8_t helloExtra = 0x07;
        std::array<uint8_t, 6> address{0x0A, 0x00, 0xFF, 0x12, 0x03, 0xB4};
        uint8_t hardwareVersion = 3;
        uint8_t firmwareVersion = 12;
        uint8_t battery = 87;
        int8_t temperatureHalfDegrees = 47;  // 23.5 degrees
        KitBody kit = defaultKit(false);
    };

    // A pad slot as the host wrote it, field by field from the wire.
    struct PadSlot {
        uint8_t slot = 0;
        int8_t yawLower = 0;
        int8_t yawUpper = 0;
        int8_t pitchLower = 0;
        int8_t pitchUpper = 0;
        uint8_t noteNormal = 0;
        uint8_t noteRight = 0;
        uint8_t noteLeft = 0;
        uint8_t noteSpare = 0;
        uint8_t ccPitch = 0;
        uint8_t spare = 0;
        uint8_t padNumber = 0;
        uint8_t red = 0;
        uint8_t green = 0;
        uint8_t blue = 0;
        std::string name;  // up to the first NUL of the 20-byte field
        std::array<uint8_t, 4> trailing{};
    };

    // One System Exclusive request as received: the unpacked message (id first) and the whole
    // frame as it came (F0 ... F7).
    struct Request {
        uint8_t id = 0;
        std::vector<uint8_t> message;
        std::vector<uint8_t> frame;
    };

    // A kit record whose kit byte 2 bit 0 says foot or hand, with kit byte 12 to match and every
    // other byte distinct, so that a changed byte shows.
    static KitBody defaultKit(bool foot);

    // 7-bit packing of the protocol, written out here on purpose (not the host's).
    static std::vector<uint8_t> pack(const std::vector<uint8_t>& message);
    static std::vector<uint8_t> unpack(const uint8_t* packed, size_t count);

    // Plugs the sensor into the backend under `portName` (an input and an output of that name).
    SimulatedSensor(VirtualMidiBackend& backend, const juce::String& portName, Identity identity);
    ~SimulatedSensor();

    // Unplugs it from the backend; it can be plugged in again.
    void unplug();
    void plugIn();
    const juce::String& getPortName() const { return portName; }

    // Behaviour.
    void setSilent(bool silent);  // answer nothing at all
    void setReplyDelayMs(int delayMs);  // answer every request this late
    void ignoreRequests(std::set<uint8_t> messageIds);  // never answer these kinds
    void setAnswersLegacyCheck(bool answers);  // controller 21 value 3 after controller 120

    // Acting as the player would.
    void sendHover(uint8_t value, uint8_t padNumber);
    void strike(int note, uint8_t velocity, int channel = 1);
    // Sends raw bytes to the host as one System Exclusive body (after F0, without F7).
    void sendSysexBody(const std::vector<uint8_t>& body);

    // What the host did to it.
    std::vector<Request> getRequests() const;
    std::vector<uint8_t> getRequestIds() const;
    int countRequests(uint8_t id) const;
    std::vector<juce::MidiMessage> getOtherMessages() const;  // everything but System Exclusive
    std::map<int, PadSlot> getPadSlots() const;
    // Frames refused: a byte with bit 7 set inside (never answered), or a request shorter or
    // longer than its kind (answered with an error).
    int getRefusedFrameCount() const;
    KitBody getKit() const;
    int getCommitCount() const;
    void clearRecords();

private:
    void receive(const juce::MidiMessage& message);
    void answer(const std::vector<uint8_t>& request);
    void reply(const std::vector<uint8_t>& message);
    std::shared_ptr<VirtualMidiBackend::Device> currentDevice() const;
    PadSlot readPad(const std::vector<uint8_t>& request) const;
    std::vector<uint8_t> writePad(const PadSlot& pad) const;

    VirtualMidiBackend& backend;
    juce::String portName;
    std::shared_ptr<VirtualMidiBackend::Device> device;

    mutable std::mutex lock;
    Identity identity;
    bool silent = false;
    int replyDelayMs = 0;
    std::set<uint8_t> ignored;
    bool answersLegacyCheck = false;
    std::vector<Request> requests;
    std::vector<juce::MidiMessage> otherMessages;
    std::map<int, PadSlot> padSlots;
    int commits = 0;
    int refusedFrames = 0;
};

}  // namespace kelvanto::testing
