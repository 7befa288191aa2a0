#pragma once
// Speaks the sensor protocol over System Exclusive for one device. Requests are encoded, packed
// into 7-bit bytes behind the manufacturer byte and handed to the sender (the device record),
// which frames and sends them. Received bodies are unpacked, decoded by their message id and
// reported to the listeners, one call per message, from the last added listener to the first.

#include "Communication/Config/sysex_formatter.h"
#include "Communication/Config/zq_protocol.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <mutex>

class SysexHandler : public juce::ReferenceCountedObject {
public:
    // One operation per message kind, called on the thread that delivers the System Exclusive
    // data (the MIDI input thread). Record pointers are valid only during the call.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void handleHello(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5) = 0;
        virtual void handleStatusStatic(const zq_comm_status_static_t* status) = 0;
        virtual void handleStatusDynamic(const zq_comm_status_dynamic_t* status) = 0;
        virtual void handleCrashDumpGet(const uint8_t* dump, uint16_t length) = 0;
        virtual void handlePadConfigGet(const zq_comm_pad_config_t* pad) = 0;
        virtual void handlePadConfigSet(uint8_t result) = 0;
        virtual void handlePadRemove(uint8_t slot) = 0;
        virtual void handlePadConfigList(uint16_t slotList) = 0;
        virtual void handleKitConfigSet() = 0;
        virtual void handleKitConfigGet(const zq_comm_kit_config_t* kit) = 0;
        virtual void handleConfigHashGet(uint32_t hash) = 0;
        virtual void handleConfigCommit() = 0;
        virtual void handleConfigLoad() = 0;
        virtual void handleEnterDFU() = 0;
        virtual void handleReset() = 0;
        virtual void handleDebug(uint32_t code, uint32_t value) = 0;
        // Also called with 255 for a message whose id is none of the protocol's kinds.
        virtual void handleError(uint8_t code) = 0;
    };

    // Carries the handler's bytes to the device (implemented by the device record).
    class MidiSysexSender {
    public:
        virtual ~MidiSysexSender() = default;
        // Sends the bytes (the manufacturer byte and the packed message) as the body of one
        // System Exclusive message; 0 when sent.
        virtual int sendSysexData(const unsigned char* data, unsigned int size) = 0;
        // A reply wait has expired.
        virtual void handleSysexTimeout() = 0;
    };

    // Code of handleError for a message of an unknown kind.
    static constexpr uint8_t unknownMessageError = 255;

    static constexpr int sendBufferSize = 512;
    static constexpr int frameBufferSize = 1 + zq_sysex_packed_size(sendBufferSize);
    static constexpr int receiveBufferSize = 512;
    static constexpr int dumpBufferSize = 512;
    // The longest packed payload that unpacks into the receive buffer.
    static constexpr int maxPackedPayload = receiveBufferSize * 8 / 7;
    static_assert(zq_sysex_unpacked_span(maxPackedPayload) <= receiveBufferSize);
    static_assert(zq_sysex_unpacked_span(maxPackedPayload + 1) > receiveBufferSize);

    explicit SysexHandler(MidiSysexSender& sender);

    // Requests. Each returns the sender's result when the request went out, otherwise the
    // negative code of the codec or of the packing (nothing is sent then).
    int sendHello(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4);
    int sendStatusStatic();
    int sendStatusDynamic();
    int sendCrashDumpGet();
    int sendPadConfigGet(uint8_t slot);
    // The six bytes from the normal note to the spare byte go out as 0 when their bit 7 is set
    // (a note of -1 means no note); the name is cut at 20 bytes and NUL-padded.
    int sendPadConfigSet(uint8_t slot, int8_t yawLower, int8_t yawUpper, int8_t pitchLower, int8_t pitchUpper, uint8_t noteNormal,
                         uint8_t noteLeft, uint8_t noteRight, uint8_t noteSpare, uint8_t ccPitch, uint8_t spare,
                         uint8_t padNumber, uint8_t red, uint8_t green, uint8_t blue, const char* name);
    int sendPadRemove(uint8_t slot);
    int sendPadConfigList();
    int sendKitConfigSet(zq_comm_kit_config_t& kit);
    int sendKitConfigGet();
    int sendConfigHashGet();
    int sendConfigCommit();
    int sendConfigLoad();
    int sendEnterDFU();
    int sendReset();
    int sendDebug(uint32_t code, uint32_t value);

    // Decodes one received body: the bytes after 0xF0, without 0xF7. Bodies that are not the
    // sensors' (another manufacturer byte), empty, oversized or undecodable are dropped silently.
    void handleSysexData(const unsigned char* data, unsigned int size);

    // Passes an expired reply wait on to the sender.
    void handleSysexTimeout();

    // Ignores null and a listener already present.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

private:
    template <typename Record> using Codec = int (*)(zq_comm_direction_t, zq_comm_form_t, Record*, uint8_t*, int32_t);

    template <typename Record> int sendRequest(Codec<Record> codec, Record& request);
    template <typename Record> int sendRequest(Codec<Record> codec);
    // Packs the `length` encoded bytes behind the manufacturer byte and sends them.
    int sendRawData(int length);

    void decodeReply(int length);
    template <typename Record, typename Notify> void decodeReply(Codec<Record> codec, Record& reply, int length, Notify notify);
    template <typename Call> void callListeners(Call call);

    MidiSysexSender& sender;
    juce::Array<Listener*, juce::CriticalSection> listeners;

    std::mutex sendLock;  // one request at a time through the send and frame buffers
    uint8_t sendBuffer[sendBufferSize] = {};
    uint8_t frameBuffer[frameBufferSize] = {};

    // Used only by the receiving thread, never by a send.
    uint8_t receiveBuffer[receiveBufferSize] = {};
    uint8_t dumpBuffer[dumpBufferSize] = {};

    JUCE_DECLARE_NON_COPYABLE(SysexHandler)
};
