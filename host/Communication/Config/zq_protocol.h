#pragma once
// The sensor protocol's 17 message kinds: their records in memory and one codec function per
// kind that converts a record to and from its byte layout. Requests go from the host to a sensor,
// replies back; every kind has a request and a reply form, and the first byte of both is the
// message id. Multi-byte fields are big-endian. No framing here: see sysex_formatter.h.
//
// Every codec function takes (direction, form, record, buffer, capacity) and returns the bytes
// written or read (trailing bytes of a longer buffer are ignored), -1 when the record or the buffer
// is missing, or -2 when a field would end past the capacity. The first failing field ends the
// call; fields handled before it stay written or read.
//
// Decoding stores the id byte read into the low byte of the record's id field and does not check
// it against the kind: the caller picks the function by the first byte of the message.

#include <cstdint>

enum zq_comm_direction_t : uint8_t {
    ZQ_COMM_DECODE = 0,  // buffer -> record
    ZQ_COMM_ENCODE = 1,  // record -> buffer
};

enum zq_comm_form_t : uint8_t {
    ZQ_COMM_REQUEST = 0,  // host -> sensor
    ZQ_COMM_REPLY = 1,  // sensor -> host
};

enum zq_comm_message_id_t : uint8_t {
    ZQ_COMM_ID_HELLO = 0x00,
    ZQ_COMM_ID_STATUS_STATIC = 0x01,
    ZQ_COMM_ID_STATUS_DYNAMIC = 0x02,
    ZQ_COMM_ID_CRASH_DUMP = 0x08,
    ZQ_COMM_ID_PAD_CONFIG_SET = 0x10,
    ZQ_COMM_ID_PAD_CONFIG_GET = 0x11,
    ZQ_COMM_ID_PAD_REMOVE = 0x12,
    ZQ_COMM_ID_PAD_CONFIG_LIST = 0x13,
    ZQ_COMM_ID_KIT_CONFIG_SET = 0x14,
    ZQ_COMM_ID_KIT_CONFIG_GET = 0x15,
    ZQ_COMM_ID_CONFIG_HASH_GET = 0x1D,
    ZQ_COMM_ID_CONFIG_COMMIT = 0x1E,
    ZQ_COMM_ID_CONFIG_LOAD = 0x1F,
    ZQ_COMM_ID_ENTER_DFU = 0x80,
    ZQ_COMM_ID_RESET = 0x81,
    ZQ_COMM_ID_DEBUG = 0x8F,
    ZQ_COMM_ID_ERROR = 0xFE,
};

// True when `id` is one of the 17 message ids.
bool zq_comm_is_known_id(uint8_t id);

constexpr int ZQ_COMM_HELLO_CONSTANT_SIZE = 4;
constexpr int ZQ_COMM_ADDRESS_SIZE = 6;
constexpr int ZQ_COMM_PAD_NAME_SIZE = 20;
constexpr int ZQ_COMM_KIT_BYTES = 18;
constexpr int ZQ_COMM_KIT_TEXT_SIZE = 20;

// Kinds whose two forms carry nothing but the id: config_commit, config_load, enter_dfu, reset.
struct zq_comm_id_only_t {
    uint32_t id;
};

struct zq_comm_hello_t {
    uint32_t id;
    uint8_t constant[ZQ_COMM_HELLO_CONSTANT_SIZE];
    uint8_t extra;  // reply form only
};

struct zq_comm_status_static_t {
    uint32_t id;
    uint8_t address[ZQ_COMM_ADDRESS_SIZE];
    uint8_t hardware_version;
    uint8_t firmware_version;
};

struct zq_comm_status_dynamic_t {
    uint32_t id;
    uint8_t status[2];
    uint8_t battery;
    uint16_t status_words[3];
    int8_t temperature;  // half degrees Celsius
};

// The dump bytes live in a caller-owned buffer. For decoding, point `data` at a buffer of
// `data_capacity` bytes; a dump announcing more than that is refused with -2.
struct zq_comm_crash_dump_t {
    uint32_t id;
    uint16_t length;
    uint8_t* data;
    uint16_t data_capacity;
};

// One pad of a sensor. On the wire the right note comes before the left note.
struct zq_comm_pad_config_t {
    uint32_t id;
    uint8_t slot;
    int8_t yaw_lower;
    int8_t yaw_upper;
    int8_t pitch_lower;
    int8_t pitch_upper;
    uint8_t note_normal;
    uint8_t note_left;
    uint8_t note_right;
    uint8_t note_spare;
    uint8_t cc_pitch;
    uint8_t spare;
    uint8_t pad_number;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t name[ZQ_COMM_PAD_NAME_SIZE];  // NUL-padded, not terminated when full
    uint8_t trailing[4];
};

// pad_config_set: the request carries the pad, the reply a result byte.
struct zq_comm_pad_config_set_t {
    zq_comm_pad_config_t config;  // config.id is the message id field
    uint8_t result;
};

// pad_remove (both forms) and the request form of pad_config_get carry one slot.
struct zq_comm_pad_slot_t {
    uint32_t id;
    uint8_t slot;
};

struct zq_comm_pad_config_list_t {
    uint32_t id;
    uint16_t slot_list;
};

// A sensor's kit settings, kept whole by the host and sent back with only the placement changed.
// On the wire kit bytes 4 and 5 swap places and the text comes before the word.
struct zq_comm_kit_config_t {
    uint32_t id;
    uint8_t bytes[ZQ_COMM_KIT_BYTES];
    uint32_t word;
    uint8_t text[ZQ_COMM_KIT_TEXT_SIZE];
};
static_assert(sizeof(zq_comm_kit_config_t) == 48, "the kit record is 48 bytes in memory");

struct zq_comm_config_hash_get_t {
    uint32_t id;
    uint32_t hash;
};

struct zq_comm_debug_t {
    uint32_t id;
    uint32_t code;
    uint32_t value;
};

struct zq_comm_error_t {
    uint32_t id;
    uint8_t code;
};

// Placement bits of the kit record.
constexpr int ZQ_COMM_KIT_PLACEMENT_FLAGS = 2;  // bit 0 set: foot sensor
constexpr int ZQ_COMM_KIT_PLACEMENT_VALUE = 12;  // 20 for a foot sensor, 10 for a hand sensor

int zq_comm_codec_hello(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_hello_t* message, uint8_t* buffer,
                        int32_t capacity);
int zq_comm_codec_status_static(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_status_static_t* message,
                                uint8_t* buffer, int32_t capacity);
int zq_comm_codec_status_dynamic(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_status_dynamic_t* message,
                                 uint8_t* buffer, int32_t capacity);
int zq_comm_codec_crash_dump(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_crash_dump_t* message, uint8_t* buffer,
                             int32_t capacity);
int zq_comm_codec_pad_config_set(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_pad_config_set_t* message,
                                 uint8_t* buffer, int32_t capacity);
int zq_comm_codec_pad_config_get(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_pad_config_t* message,
                                 uint8_t* buffer, int32_t capacity);
int zq_comm_codec_pad_remove(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_pad_slot_t* message, uint8_t* buffer,
                             int32_t capacity);
int zq_comm_codec_pad_config_list(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_pad_config_list_t* message,
                                  uint8_t* buffer, int32_t capacity);
int zq_comm_codec_kit_config_set(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_kit_config_t* message,
                                 uint8_t* buffer, int32_t capacity);
int zq_comm_codec_kit_config_get(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_kit_config_t* message,
                                 uint8_t* buffer, int32_t capacity);
int zq_comm_codec_config_hash_get(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_config_hash_get_t* message,
                                  uint8_t* buffer, int32_t capacity);
int zq_comm_codec_config_commit(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_id_only_t* message, uint8_t* buffer,
                                int32_t capacity);
int zq_comm_codec_config_load(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_id_only_t* message, uint8_t* buffer,
                              int32_t capacity);
int zq_comm_codec_enter_dfu(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_id_only_t* message, uint8_t* buffer,
                            int32_t capacity);
int zq_comm_codec_reset(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_id_only_t* message, uint8_t* buffer,
                        int32_t capacity);
int zq_comm_codec_debug(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_debug_t* message, uint8_t* buffer,
                        int32_t capacity);
int zq_comm_codec_error(zq_comm_direction_t direction, zq_comm_form_t form, zq_comm_error_t* message, uint8_t* buffer,
                        int32_t capacity);
