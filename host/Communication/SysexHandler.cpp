/*
 * Turns typed requests into packed System Exclusive bodies and received bodies back into listener
 * calls. A request record is encoded into the send buffer, packed behind the manufacturer byte in
 * the frame buffer and passed to the sender, all under one lock. In the other direction a body is
 * checked, unpacked into the receive buffer, decoded according to its first byte and reported. The
 * two directions share no buffer, so a listener that sends from its callback does not overwrite
 * the reply being read. The receive buffers have no lock of their own, so bodies must be delivered
 * one at a time.
 */
#include "Communication/SysexHandler.h"

#include <cstring>

namespace {

// A byte with bit 7 set is not a valid note or controller value: it goes out as 0.
uint8_t clearIfHighBitSet(uint8_t value)
{
    // A note of -1 arrives as 0xFF and becomes 0, while 0x7F, the highest valid value, passes
    // unchanged.
    return (value & 0x80) != 0 ? 0 : value;
}

}  // namespace

SysexHandler::SysexHandler(MidiSysexSender& senderToUse)
    : sender(senderToUse)
{
    // Written once for the handler's lifetime: packing starts at index 1, so this byte stays in
    // front of every request.
    frameBuffer[0] = ZQ_SYSEX_MANUFACTURER_ID;
}

template <typename Record> int SysexHandler::sendRequest(Codec<Record> codec, Record& request)
{
    // Held through encoding, packing and sending, because the sender reads straight from the frame
    // buffer. The mutex is not recursive, so the sender must not start another request on this
    // handler from within its send call.
    const std::lock_guard<std::mutex> lock(sendLock);
    return sendRawData(codec(ZQ_COMM_ENCODE, ZQ_COMM_REQUEST, &request, sendBuffer, sendBufferSize));
}

template <typename Record> int SysexHandler::sendRequest(Codec<Record> codec)
{
    // For requests without arguments; the record type follows from the codec's signature. The lock
    // is left to the overload called below, since taking it here as well would block the thread on
    // itself.
    Record request{};
    return sendRequest(codec, request);
}

int SysexHandler::sendRawData(int length)
{
    // A negative length is the codec's error code and goes back to the caller unchanged, before
    // any packing.
    if (length < 0)
        return length;
    const int packed = pack_8bit_to_sysex(frameBuffer + 1, sendBuffer, length);
    if (packed < 0)
        return packed;
    // The extra 1 counts the manufacturer byte: 16 packed bytes go out as a body of 17.
    return sender.sendSysexData(frameBuffer, static_cast<unsigned int>(packed + 1));
}

int SysexHandler::sendHello(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4)
{
    // Zeroing the record also settles the fields the caller cannot set, here the fifth byte that a
    // reply reports as extra.
    zq_comm_hello_t request{};
    request.constant[0] = b1;
    request.constant[1] = b2;
    request.constant[2] = b3;
    request.constant[3] = b4;
    return sendRequest(zq_comm_codec_hello, request);
}

int SysexHandler::sendStatusStatic()
{
    return sendRequest(zq_comm_codec_status_static);
}

int SysexHandler::sendStatusDynamic()
{
    return sendRequest(zq_comm_codec_status_dynamic);
}

int SysexHandler::sendCrashDumpGet()
{
    return sendRequest(zq_comm_codec_crash_dump);
}

int SysexHandler::sendPadConfigGet(uint8_t slot)
{
    zq_comm_pad_config_t request{};
    request.slot = slot;
    return sendRequest(zq_comm_codec_pad_config_get, request);
}

int SysexHandler::sendPadConfigSet(uint8_t slot, int8_t yawLower, int8_t yawUpper, int8_t pitchLower, int8_t pitchUpper,
                                   uint8_t noteNormal, uint8_t noteLeft, uint8_t noteRight, uint8_t noteSpare, uint8_t ccPitch,
                                   uint8_t spare, uint8_t padNumber, uint8_t red, uint8_t green, uint8_t blue, const char* name)
{
    zq_comm_pad_config_set_t request{};
    auto& pad = request.config;
    pad.slot = slot;
    pad.yaw_lower = yawLower;
    pad.yaw_upper = yawUpper;
    pad.pitch_lower = pitchLower;
    pad.pitch_upper = pitchUpper;
    pad.note_normal = clearIfHighBitSet(noteNormal);
    pad.note_left = clearIfHighBitSet(noteLeft);
    pad.note_right = clearIfHighBitSet(noteRight);
    pad.note_spare = clearIfHighBitSet(noteSpare);
    pad.cc_pitch = clearIfHighBitSet(ccPitch);
    pad.spare = clearIfHighBitSet(spare);
    // The pad number and the colours skip the high-bit rule above: they are plain 8-bit data, and
    // the packing carries bit 7, so a colour of 255 is kept.
    pad.pad_number = padNumber;
    pad.red = red;
    pad.green = green;
    pad.blue = blue;
    // Copies at most the field's size and never reads past the end of a shorter name. The zeroed
    // record supplies the padding: "36" fills two bytes and the rest stay 0. A name that fills the
    // field has no terminator, and a null name leaves the field all zeros.
    if (name != nullptr)
        std::memcpy(pad.name, name, strnlen(name, sizeof pad.name));
    return sendRequest(zq_comm_codec_pad_config_set, request);
}

int SysexHandler::sendPadRemove(uint8_t slot)
{
    zq_comm_pad_slot_t request{};
    request.slot = slot;
    return sendRequest(zq_comm_codec_pad_remove, request);
}

int SysexHandler::sendPadConfigList()
{
    return sendRequest(zq_comm_codec_pad_config_list);
}

int SysexHandler::sendKitConfigSet(zq_comm_kit_config_t& kit)
{
    juce::Logger::writeToLog("commit");
    // The codec works on the caller's own record, not on a copy, so the kit must not be changed
    // elsewhere until this returns.
    return sendRequest(zq_comm_codec_kit_config_set, kit);
}

int SysexHandler::sendKitConfigGet()
{
    return sendRequest(zq_comm_codec_kit_config_get);
}

int SysexHandler::sendConfigHashGet()
{
    return sendRequest(zq_comm_codec_config_hash_get);
}

int SysexHandler::sendConfigCommit()
{
    return sendRequest(zq_comm_codec_config_commit);
}

int SysexHandler::sendConfigLoad()
{
    return sendRequest(zq_comm_codec_config_load);
}

int SysexHandler::sendEnterDFU()
{
    return sendRequest(zq_comm_codec_enter_dfu);
}

int SysexHandler::sendReset()
{
    return sendRequest(zq_comm_codec_reset);
}

int SysexHandler::sendDebug(uint32_t code, uint32_t value)
{
    zq_comm_debug_t request{};
    request.code = code;
    request.value = value;
    return sendRequest(zq_comm_codec_debug, request);
}

void SysexHandler::handleSysexData(const unsigned char* data, unsigned int size)
{
    // The order matters: the first byte may be read only once the pointer and the size are known
    // to be good. The size check also keeps the subtraction below from wrapping round.
    if (data == nullptr || size == 0 || data[0] != ZQ_SYSEX_MANUFACTURER_ID)
        return;
    const unsigned int packedLength = size - 1;
    // The limit is 512 * 8 / 7 = 585 packed bytes, the most that fits the receive buffer.
    // Comparing as unsigned before the cast to int stops a huge size from turning negative.
    if (packedLength > static_cast<unsigned int>(maxPackedPayload))
        return;
    const int length = unpack_sysex_to_8bit(receiveBuffer, data + 1, static_cast<int>(packedLength));
    // Zero is dropped along with errors: the dispatch reads the first byte of the receive buffer,
    // which would otherwise still be that of an earlier message.
    if (length <= 0)
        return;
    decodeReply(length);
}

template <typename Call> void SysexHandler::callListeners(Call call)
{
    // Held for the whole round, so a removal from another thread waits until the round is over.
    // The lock is re-entrant, which lets a listener add or remove listeners during its own call.
    const juce::ScopedLock lock(listeners.getLock());
    // Counting down keeps the remaining indexes valid when the current listener removes itself. If
    // the last of three removes itself and the second, index 1 is skipped by the check below and
    // index 0 is still called.
    for (int i = listeners.size(); --i >= 0;) {
        // A listener may remove itself (or another) during its call.
        if (i < listeners.size())
            call(*listeners.getUnchecked(i));
    }
}

template <typename Record, typename Notify>
void SysexHandler::decodeReply(Codec<Record> codec, Record& reply, int length, Notify notify)
{
    // The codec checks the body against the record's layout; on failure no listener is called, so
    // listeners do not see a half-filled record.
    if (codec(ZQ_COMM_DECODE, ZQ_COMM_REPLY, &reply, receiveBuffer, length) < 0)
        return;
    // The record lives on the dispatching method's stack, so a listener that needs it later must
    // copy it.
    callListeners([&](Listener& listener) { notify(listener, reply); });
}

void SysexHandler::decodeReply(int length)
{
    // The first unpacked byte is the message id. handleSysexData passes on only lengths above 0,
    // so it belongs to the current message.
    switch (receiveBuffer[0]) {
    case ZQ_COMM_ID_HELLO: {
        zq_comm_hello_t reply{};
        decodeReply(zq_comm_codec_hello, reply, length, [](Listener& l, const zq_comm_hello_t& r) {
            l.handleHello(r.constant[0], r.constant[1], r.constant[2], r.constant[3], r.extra);
        });
        break;
    }
    case ZQ_COMM_ID_STATUS_STATIC: {
        zq_comm_status_static_t reply{};
        decodeReply(zq_comm_codec_status_static, reply, length,
                    [](Listener& l, const zq_comm_status_static_t& r) { l.handleStatusStatic(&r); });
        break;
    }
    case ZQ_COMM_ID_STATUS_DYNAMIC: {
        zq_comm_status_dynamic_t reply{};
        decodeReply(zq_comm_codec_status_dynamic, reply, length,
                    [](Listener& l, const zq_comm_status_dynamic_t& r) { l.handleStatusDynamic(&r); });
        break;
    }
    case ZQ_COMM_ID_CRASH_DUMP: {
        zq_comm_crash_dump_t reply{};
        // This record refers to its bytes through a pointer, so the buffer and its capacity must
        // be set before decoding. The next dump reuses the same buffer, so listeners must copy
        // what they want to keep.
        reply.data = dumpBuffer;
        reply.data_capacity = dumpBufferSize;
        decodeReply(zq_comm_codec_crash_dump, reply, length,
                    [](Listener& l, const zq_comm_crash_dump_t& r) { l.handleCrashDumpGet(r.data, r.length); });
        break;
    }
    case ZQ_COMM_ID_PAD_CONFIG_SET: {
        zq_comm_pad_config_set_t reply{};
        decodeReply(zq_comm_codec_pad_config_set, reply, length,
                    [](Listener& l, const zq_comm_pad_config_set_t& r) { l.handlePadConfigSet(r.result); });
        break;
    }
    case ZQ_COMM_ID_PAD_CONFIG_GET: {
        zq_comm_pad_config_t reply{};
        decodeReply(zq_comm_codec_pad_config_get, reply, length,
                    [](Listener& l, const zq_comm_pad_config_t& r) { l.handlePadConfigGet(&r); });
        break;
    }
    case ZQ_COMM_ID_PAD_REMOVE: {
        zq_comm_pad_slot_t reply{};
        decodeReply(zq_comm_codec_pad_remove, reply, length,
                    [](Listener& l, const zq_comm_pad_slot_t& r) { l.handlePadRemove(r.slot); });
        break;
    }
    case ZQ_COMM_ID_PAD_CONFIG_LIST: {
        zq_comm_pad_config_list_t reply{};
        decodeReply(zq_comm_codec_pad_config_list, reply, length,
                    [](Listener& l, const zq_comm_pad_config_list_t& r) { l.handlePadConfigList(r.slot_list); });
        break;
    }
    // The reply is still decoded although no field is passed on: a body that fails to decode must
    // not be reported as a stored kit.
    case ZQ_COMM_ID_KIT_CONFIG_SET: {
        zq_comm_kit_config_t reply{};
        decodeReply(zq_comm_codec_kit_config_set, reply, length,
                    [](Listener& l, const zq_comm_kit_config_t&) { l.handleKitConfigSet(); });
        break;
    }
    case ZQ_COMM_ID_KIT_CONFIG_GET: {
        zq_comm_kit_config_t reply{};
        decodeReply(zq_comm_codec_kit_config_get, reply, length,
                    [](Listener& l, const zq_comm_kit_config_t& r) { l.handleKitConfigGet(&r); });
        break;
    }
    case ZQ_COMM_ID_CONFIG_HASH_GET: {
        zq_comm_config_hash_get_t reply{};
        decodeReply(zq_comm_codec_config_hash_get, reply, length,
                    [](Listener& l, const zq_comm_config_hash_get_t& r) { l.handleConfigHashGet(r.hash); });
        break;
    }
    case ZQ_COMM_ID_CONFIG_COMMIT:
    case ZQ_COMM_ID_CONFIG_LOAD:
    case ZQ_COMM_ID_ENTER_DFU:
    case ZQ_COMM_ID_RESET: {
        // The four id-only kinds share one layout; only the listener operation differs.
        zq_comm_id_only_t reply{};
        decodeReply(zq_comm_codec_config_commit, reply, length, [](Listener& l, const zq_comm_id_only_t& r) {
            // One capture-free lambda serves all four ids, so it chooses by the decoded id; the
            // default branch stands for the reset, the one id not listed.
            switch (r.id) {
            case ZQ_COMM_ID_CONFIG_COMMIT:
                l.handleConfigCommit();
                break;
            case ZQ_COMM_ID_CONFIG_LOAD:
                l.handleConfigLoad();
                break;
            case ZQ_COMM_ID_ENTER_DFU:
                l.handleEnterDFU();
                break;
            default:
                l.handleReset();
                break;
            }
        });
        break;
    }
    case ZQ_COMM_ID_DEBUG: {
        zq_comm_debug_t reply{};
        decodeReply(zq_comm_codec_debug, reply, length,
                    [](Listener& l, const zq_comm_debug_t& r) { l.handleDebug(r.code, r.value); });
        break;
    }
    case ZQ_COMM_ID_ERROR: {
        zq_comm_error_t reply{};
        decodeReply(zq_comm_codec_error, reply, length, [](Listener& l, const zq_comm_error_t& r) { l.handleError(r.code); });
        break;
    }
    // No codec runs here: an unknown id is reported whatever follows it, whereas a known id with a
    // bad body is dropped.
    default:
        callListeners([](Listener& l) { l.handleError(unknownMessageError); });
        break;
    }
}

void SysexHandler::handleSysexTimeout()
{
    sender.handleSysexTimeout();
}

void SysexHandler::addListener(Listener* listener)
{
    // Only the pointer is stored, so a listener must be removed before it is destroyed. The
    // duplicate check keeps one removal enough to stop all calls to it.
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void SysexHandler::removeListener(Listener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}
