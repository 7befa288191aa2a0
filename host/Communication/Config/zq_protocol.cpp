/*
 * Describes each message kind once, as a sequence of field steps that either writes the record to
 * the buffer or fills it from there. Each public codec passes its kind and a small body to a
 * shared frame, which checks the pointers, handles the id byte and runs the body on a walker. The
 * walker holds the position and the first error, and its result is the message length or that
 * error. The form decides which fields a body visits, so both ends must agree on it: it is not
 * part of the bytes.
 */
#include "zq_protocol.h"

#include "serdes.h"

namespace {

// Walks the fields of one message in layout order. After the first failing field every further
// field is skipped, so a codec function reads as its layout table and still stops at the failure.
class FieldWalker {
public:
    // The base state is ok with offset 0; the buffer and capacity are used as given, and a
    // capacity of 0 makes the id step fail with -2.
    FieldWalker(zq_comm_direction_t direction, uint8_t* buffer, int32_t capacity)
        : decoding_(direction == ZQ_COMM_DECODE)
    {
        _ctx_init(direction, buffer, capacity);
    }

    bool decoding() const { return decoding_; }
    bool ok() const { return status_ == 0; }

    // Encoding stores the kind's id into the record first; decoding keeps the byte read in the
    // field's low byte.
    FieldWalker& id(uint32_t& field, zq_comm_message_id_t kind)
    {
        // The id is not compared with `kind` when decoding, so the caller has to pick the codec by
        // the first byte, as zq_comm_handle_rx_raw does.
        if (!decoding_)
            field = kind;
        uint8_t wire = static_cast<uint8_t>(field);
        u8(wire);
        // After a failed read the field stays as it was. On success only the low byte changes:
        // 0xAB00 with a wire byte of 0x12 becomes 0xAB12.
        if (decoding_ && ok())
            field = (field & ~0xFFu) | wire;
        return *this;
    }

    FieldWalker& u8(uint8_t& value)
    {
        // The lambda captures by reference, which is sound because step runs it before returning
        // and does not store it.
        return step([&] { return serdes_codec_u8(&context_, &value); });
    }
    FieldWalker& s8(int8_t& value)
    {
        // The bit pattern travels unchanged, so -2 is sent as 0xFE and read back as -2. Accessing
        // an int8_t through uint8_t is allowed by the aliasing rules.
        return step([&] { return serdes_codec_u8(&context_, reinterpret_cast<uint8_t*>(&value)); });
    }
    FieldWalker& u16(uint16_t& value)
    {
        return step([&] { return serdes_codec_u16(&context_, &value); });
    }
    FieldWalker& u32(uint32_t& value)
    {
        return step([&] { return serdes_codec_u32(&context_, &value); });
    }
    FieldWalker& blob(void* block, uint32_t length)
    {
        return step([&] { return serdes_codec_blob(&context_, block, length); });
    }

    // Ends the walk with a code of the caller's (the crash dump's own bound).
    void fail(int code)
    {
        // An earlier error wins, so the caller sees the cause and not a consequence of it. The
        // code must be nonzero, because 0 means ok and would let the walk go on.
        if (ok())
            status_ = code;
    }

    // The offset includes the id byte, so a successful message has a length of at least 1 and
    // cannot be confused with an error.
    int result() const { return ok() ? serdes_get_offset(&context_) : status_; }

private:
    void _ctx_init(zq_comm_direction_t direction, uint8_t* buffer, int32_t capacity)
    {
        if (direction == ZQ_COMM_DECODE)
            serdes_init_context_read(&context_, buffer, capacity);
        else
            serdes_init_context_write(&context_, buffer, capacity);
    }

    // Runs the field's operation only while no earlier field has failed.
    template <typename Operation> FieldWalker& step(Operation operation)
    {
        // A field operation returns 0 on success, which keeps the walker ok; any other value stops
        // the remaining steps.
        if (ok())
            status_ = operation();
        return *this;
    }

    serdes_context_t context_{};
    bool decoding_;
    int status_ = 0;
};

// The fields only run while the walker is still ok: FieldWalker skips them after a failure.
void _zq_comm_codec_pad_config_full(FieldWalker& fields, zq_comm_pad_config_t& pad)
{
    // This chain is the wire layout for both directions, so reordering it changes the format. With
    // the id in front, the 15 single-byte fields occupy offsets 1 to 15 and the name starts at
    // offset 16. The block sizes come from the record, so resizing either member there changes the
    // message length too.
    fields.u8(pad.slot)
        .s8(pad.yaw_lower)
        .s8(pad.yaw_upper)
        .s8(pad.pitch_lower)
        .s8(pad.pitch_upper)
        .u8(pad.note_normal)
        .u8(pad.note_right)  // the right note precedes the left note on the wire
        .u8(pad.note_left)
        .u8(pad.note_spare)
        .u8(pad.cc_pitch)
        .u8(pad.spare)
        .u8(pad.pad_number)
        .u8(pad.red)
        .u8(pad.green)
        .u8(pad.blue)
        .blob(pad.name, sizeof pad.name)
        .blob(pad.trailing, sizeof pad.trailing);
}

// Elements 4 and 5 are swapped on the wire. Counting the id as offset 0, bytes[3] is at offset 4,
// bytes[5] at 5, bytes[4] at 6 and bytes[6] at 7. Because one chain serves both directions,
// decoding undoes the swap.
void _zq_comm_codec_kit_config_full(FieldWalker& fields, zq_comm_kit_config_t& kit)
{
    // Wire order: kit bytes 0-3, 5, 4, 6-17, then the text, then the word.
    fields.blob(kit.bytes, 4).u8(kit.bytes[5]).u8(kit.bytes[4]).blob(kit.bytes + 6, ZQ_COMM_KIT_BYTES - 6);
    // The text is copied as it stands, while the word goes through the big-endian codec, so its
    // byte order does not depend on the host.
    fields.blob(kit.text, sizeof kit.text).u32(kit.word);
}

template <typename Record> uint32_t& messageId(Record& message)
{
    return message.id;
}

// This record keeps its id inside the nested configuration. Overload resolution prefers this plain
// function to the template above, so the shared frame needs no special case.
uint32_t& messageId(zq_comm_pad_config_set_t& message)
{
    return message.config.id;
}

// The shared frame of every codec function: the argument checks, the id byte, then the kind's body.
template <typename Record, typename Body>
int codec(zq_comm_direction_t direction, Record* message, uint8_t* buffer, int32_t capacity, zq_comm_message_id_t kind, Body body)
{
    // Checked here because the next steps dereference the record, and a body may be handed nothing
    // but valid references.
    if (message == nullptr || buffer == nullptr)
        return -1;
    FieldWalker fields(direction, buffer, capacity);
    fields.id(messageId(*message), kind);
    // A body may read record fields directly, as the crash dump does, so it starts only once the
    // id has passed. If a later field fails while decoding, the earlier ones have already been
    // stored: after a negative result the record can be partly filled.
    if (fields.ok())
        body(fields, *message);
    return fields.result();
}

// The empty body leaves just the id, so success returns 1.
int idOnly(zq_comm_direction_t direction, zq_comm_id_only_t* message, uint8_t* buffer, int32_t capacity,
           zq_comm_message_id_t kind)
{
    return codec(direction, message, buffer, capacity, kind, [](FieldWalker&, zq_comm_id_only_t&) {});
}

}  // namespace

bool zq_comm_is_known_id(uint8_t id)
{
    switch (id) {
    case ZQ_COMM_ID_HELLO:
    case ZQ_COMM_ID_STATUS_STATIC:
    case ZQ_COMM_ID_STATUS_DYNAMIC:
    case ZQ_COMM_ID_CRASH_DUMP:
    case ZQ_COMM_ID_PAD_CONFIG_SET:
    case ZQ_COMM_ID_PAD_CONFIG_GET:
    case ZQ_COMM_ID_PAD_REMOVE:
    case ZQ_COMM_ID_PAD_CONFIG_LIST:
    case ZQ_COMM_ID_KIT_CONFIG_SET:
    case ZQ_COMM_ID_KIT_CONFIG_GET:
    case ZQ_COMM_ID_CONFIG_HASH_GET:
    case ZQ_COMM_ID_CONFIG_COMMIT:
    case ZQ_COMM_ID_CONFIG_LOAD:
    case ZQ_COMM_ID_ENTER_DFU:
    case ZQ_COMM_ID_RESET:
    case ZQ_COMM_ID_DEBUG:
    case ZQ_COMM_ID_ERROR:
        return true;
    default:
        return false;
    }
}

int zq_comm_codec_hello(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_hello_t* message, uint8_t* buffer,
                        int32_t capacity)
{
    return codec(direction, message, buffer, capacity, ZQ_COMM_ID_HELLO, [form](FieldWalker& f, zq_comm_hello_t& m) {
        f.blob(m.constant, sizeof m.constant);
        // A request ends after the constant; `extra` is then neither sent nor, when decoding,
        // changed.
        if (form == ZQ_COMM_REPLY)
            f.u8(m.extra);
    });
}

int zq_comm_codec_status_static(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_status_static_t* message,
                                uint8_t* buffer, int32_t capacity)
{
    return codec(direction, message, buffer, capacity, ZQ_COMM_ID_STATUS_STATIC,
                 [form](FieldWalker& f, zq_comm_status_static_t& m) {
                     // A request is the bare id. Decoding with the wrong form goes wrong quietly
                     // here: a reply read as a request succeeds with length 1 and leaves the
                     // fields untouched.
                     if (form == ZQ_COMM_REPLY)
                         f.blob(m.address, sizeof m.address).u8(m.hardware_version).u8(m.firmware_version);
                 });
}

int zq_comm_codec_status_dynamic(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_status_dynamic_t* message,
                                 uint8_t* buffer, int32_t capacity)
{
    return codec(direction, message, buffer, capacity, ZQ_COMM_ID_STATUS_DYNAMIC,
                 [form](FieldWalker& f, zq_comm_status_dynamic_t& m) {
                     // A reply is 11 bytes: the id, three single bytes, three 16-bit words and the
                     // signed temperature.
                     if (form == ZQ_COMM_REPLY)
                         f.u8(m.status[0])
                             .u8(m.status[1])
                             .u8(m.battery)
                             .u16(m.status_words[0])
                             .u16(m.status_words[1])
                             .u16(m.status_words[2])
                             .s8(m.temperature);
                 });
}

int zq_comm_codec_crash_dump(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_crash_dump_t* message, uint8_t* buffer,
                             int32_t capacity)
{
    return codec(direction, message, buffer, capacity, ZQ_COMM_ID_CRASH_DUMP, [form](FieldWalker& f, zq_comm_crash_dump_t& m) {
        // A request asks for the dump with the id alone, so the length and data members are not
        // looked at.
        if (form != ZQ_COMM_REPLY)
            return;
        // If this step fails while decoding, m.length still holds the caller's old value. That
        // does no harm, since fail and blob both do nothing once the walker has an error.
        f.u16(m.length);
        // The announced length comes from the wire: never let it run past the caller's buffer.
        if (f.decoding() && m.data != nullptr && m.length > m.data_capacity)
            f.fail(-2);
        // After the bound check has failed this step is skipped, so nothing is copied. A null
        // pointer bypasses that check and gives -1 here. An announced length greater than what is
        // left of the message gives -2, for example 5 announced with 3 bytes remaining.
        f.blob(m.data, m.length);
    });
}

int zq_comm_codec_pad_config_set(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_pad_config_set_t* message,
                                 uint8_t* buffer, int32_t capacity)
{
    return codec(direction, message, buffer, capacity, ZQ_COMM_ID_PAD_CONFIG_SET,
                 [form](FieldWalker& f, zq_comm_pad_config_set_t& m) {
                     // The request carries the whole configuration and the reply one result byte,
                     // 2 bytes in total with the id. The get codec below has the long form on the
                     // reply side.
                     if (form == ZQ_COMM_REQUEST)
                         _zq_comm_codec_pad_config_full(f, m.config);
                     else
                         f.u8(m.result);
                 });
}

int zq_comm_codec_pad_config_get(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_pad_config_t* message,
                                 uint8_t* buffer, int32_t capacity)
{
    return codec(direction, message, buffer, capacity, ZQ_COMM_ID_PAD_CONFIG_GET,
                 [form](FieldWalker& f, zq_comm_pad_config_t& m) {
                     // Decoding a request sets the id and slot and leaves the other members as the
                     // caller had them.
                     if (form == ZQ_COMM_REQUEST)
                         f.u8(m.slot);
                     else
                         _zq_comm_codec_pad_config_full(f, m);
                 });
}

// The form is ignored: request and reply are both the id followed by the slot.
int zq_comm_codec_pad_remove(zq_comm_direction_t direction, zq_comm_form_t, zq_comm_pad_slot_t* message, uint8_t* buffer,
                             int32_t capacity)
{
    return codec(direction, message, buffer, capacity, ZQ_COMM_ID_PAD_REMOVE,
                 [](FieldWalker& f, zq_comm_pad_slot_t& m) { f.u8(m.slot); });
}

int zq_comm_codec_pad_config_list(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_pad_config_list_t* message,
                                  uint8_t* buffer, int32_t capacity)
{
    return codec(direction, message, buffer, capacity, ZQ_COMM_ID_PAD_CONFIG_LIST,
                 [form](FieldWalker& f, zq_comm_pad_config_list_t& m) {
                     // A reply is 3 bytes, with the list sent as one 16-bit value, high byte
                     // first.
                     if (form == ZQ_COMM_REPLY)
                         f.u16(m.slot_list);
                 });
}

int zq_comm_codec_kit_config_set(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_kit_config_t* message,
                                 uint8_t* buffer, int32_t capacity)
{
    return codec(direction, message, buffer, capacity, ZQ_COMM_ID_KIT_CONFIG_SET,
                 [form](FieldWalker& f, zq_comm_kit_config_t& m) {
                     // The reply is the bare id, so it confirms the kind but carries no result
                     // code.
                     if (form == ZQ_COMM_REQUEST)
                         _zq_comm_codec_kit_config_full(f, m);
                 });
}

int zq_comm_codec_kit_config_get(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_kit_config_t* message,
                                 uint8_t* buffer, int32_t capacity)
{
    return codec(direction, message, buffer, capacity, ZQ_COMM_ID_KIT_CONFIG_GET,
                 [form](FieldWalker& f, zq_comm_kit_config_t& m) {
                     // Uses the same layout helper as the set request, so a kit read from one side
                     // can be sent back unchanged.
                     if (form == ZQ_COMM_REPLY)
                         _zq_comm_codec_kit_config_full(f, m);
                 });
}

int zq_comm_codec_config_hash_get(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_config_hash_get_t* message,
                                  uint8_t* buffer, int32_t capacity)
{
    return codec(direction, message, buffer, capacity, ZQ_COMM_ID_CONFIG_HASH_GET,
                 [form](FieldWalker& f, zq_comm_config_hash_get_t& m) {
                     // The reply is 5 bytes, the id and the 32-bit hash; the request is the id.
                     if (form == ZQ_COMM_REPLY)
                         f.u32(m.hash);
                 });
}

// Request and reply are the same single byte for this and the next three kinds, so a receiver must
// know from its role which one it got.
int zq_comm_codec_config_commit(zq_comm_direction_t direction, zq_comm_form_t, zq_comm_id_only_t* message, uint8_t* buffer,
                                int32_t capacity)
{
    return idOnly(direction, message, buffer, capacity, ZQ_COMM_ID_CONFIG_COMMIT);
}

int zq_comm_codec_config_load(zq_comm_direction_t direction, zq_comm_form_t, zq_comm_id_only_t* message, uint8_t* buffer,
                              int32_t capacity)
{
    return idOnly(direction, message, buffer, capacity, ZQ_COMM_ID_CONFIG_LOAD);
}

int zq_comm_codec_enter_dfu(zq_comm_direction_t direction, zq_comm_form_t, zq_comm_id_only_t* message, uint8_t* buffer,
                            int32_t capacity)
{
    return idOnly(direction, message, buffer, capacity, ZQ_COMM_ID_ENTER_DFU);
}

int zq_comm_codec_reset(zq_comm_direction_t direction, zq_comm_form_t, zq_comm_id_only_t* message, uint8_t* buffer,
                        int32_t capacity)
{
    return idOnly(direction, message, buffer, capacity, ZQ_COMM_ID_RESET);
}

int zq_comm_codec_debug(zq_comm_direction_t direction, zq_comm_form_t, zq_comm_debug_t* message, uint8_t* buffer,
                        int32_t capacity)
{
    // Nine bytes in either form: the id and two 32-bit values.
    return codec(direction, message, buffer, capacity, ZQ_COMM_ID_DEBUG,
                 [](FieldWalker& f, zq_comm_debug_t& m) { f.u32(m.code).u32(m.value); });
}

int zq_comm_codec_error(zq_comm_direction_t direction, zq_comm_form_t, zq_comm_error_t* message, uint8_t* buffer,
                        int32_t capacity)
{
    return codec(direction, message, buffer, capacity, ZQ_COMM_ID_ERROR,
                 [](FieldWalker& f, zq_comm_error_t& m) { f.u8(m.code); });
}
