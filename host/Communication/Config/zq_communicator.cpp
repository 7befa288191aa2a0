/*
 * Connects the message codecs to callbacks through state shared by the whole module. A send
 * encodes the record into one static buffer and passes the bytes to the transmit callback. A
 * received message is dispatched on its first byte, decoded into a temporary record and handed to
 * the matching table entry. Callbacks have to be registered beforehand; without them the functions
 * still encode or decode and return the length.
 */
#include "zq_communicator.h"

namespace {

// Every send overwrites this buffer, so a transmit callback that keeps the bytes for later must
// copy them before the next send.
uint8_t raw_data[ZQ_COMM_TX_BUFFER_SIZE];
zq_comm_tx_fn_t tx_fn = nullptr;
const zq_comm_rx_fns_t* rx_fns = nullptr;
// The callback signatures have no context argument, so a callback that needs its owner's object
// fetches this pointer through the getter.
void* rx_user_data = nullptr;
void* tx_user_data = nullptr;

int transmit(int encodedLength)
{
    // Codec errors are tested first, so the callback is not run for a message that failed to
    // encode.
    if (encodedLength < 0 || tx_fn == nullptr)
        return encodedLength;
    // The cast loses nothing, because a successful encode is at most ZQ_COMM_TX_BUFFER_SIZE, 256
    // bytes.
    return tx_fn(raw_data, static_cast<uint16_t>(encodedLength));
}

// The common signature of the codec functions. It lets send and receive deduce the record type
// from the codec passed in, so pairing a codec with the wrong record or callback does not compile.
template <typename Record> using Codec = int (*)(zq_comm_direction_t, zq_comm_form_t, Record*, uint8_t*, int32_t);

// The codec's result doubles as the transmit length: an error record encodes to 2 bytes, its id
// and its code, and the callback is given length 2.
template <typename Record> int send(Codec<Record> codec, zq_comm_form_t form, Record* message)
{
    return transmit(codec(ZQ_COMM_ENCODE, form, message, raw_data, ZQ_COMM_TX_BUFFER_SIZE));
}

template <typename Record>
int receive(Codec<Record> codec, int (*zq_comm_rx_fns_t::*entry)(Record*), zq_comm_form_t form, const uint8_t* bytes,
            uint16_t length)
{
    // The record lives on this stack frame, so a callback must copy what it wants to keep after
    // returning.
    Record message{};
    // Decoding only reads the buffer.
    const int decoded = codec(ZQ_COMM_DECODE, form, &message, const_cast<uint8_t*>(bytes), length);
    // Decoding comes before the callback lookup, so a short message is reported even for a kind
    // that has no callback. Surplus bytes after the last field are not an error; the decoded
    // length is then smaller than `length`.
    if (decoded < 0)
        return decoded;
    if (rx_fns == nullptr || rx_fns->*entry == nullptr)
        return decoded;
    // `entry` is a pointer to member that selects the slot in whichever table is registered at the
    // time of the call.
    return (rx_fns->*entry)(&message);
}

}  // namespace

void zq_comm_set_tx_fn(zq_comm_tx_fn_t fn)
{
    tx_fn = fn;
}

void zq_comm_set_rx_fns(const zq_comm_rx_fns_t* fns)
{
    rx_fns = fns;
}

void zq_comm_set_rx_user_data(void* userData)
{
    rx_user_data = userData;
}

void* zq_comm_get_rx_user_data()
{
    return rx_user_data;
}

void zq_comm_set_tx_user_data(void* userData)
{
    tx_user_data = userData;
}

void* zq_comm_get_tx_user_data()
{
    return tx_user_data;
}

const uint8_t* zq_comm_tx_buffer()
{
    return raw_data;
}

int zq_comm_tx_hello(zq_comm_form_t form, zq_comm_hello_t* message)
{
    return send(zq_comm_codec_hello, form, message);
}

int zq_comm_tx_status_static(zq_comm_form_t form, zq_comm_status_static_t* message)
{
    return send(zq_comm_codec_status_static, form, message);
}

int zq_comm_tx_status_dynamic(zq_comm_form_t form, zq_comm_status_dynamic_t* message)
{
    return send(zq_comm_codec_status_dynamic, form, message);
}

// The id and the 16-bit length take 3 of the 256 buffer bytes, so a reply can carry at most 253
// dump bytes; a longer one returns -2 and nothing is transmitted.
int zq_comm_tx_crash_dump(zq_comm_form_t form, zq_comm_crash_dump_t* message)
{
    return send(zq_comm_codec_crash_dump, form, message);
}

int zq_comm_tx_pad_config_set(zq_comm_form_t form, zq_comm_pad_config_set_t* message)
{
    return send(zq_comm_codec_pad_config_set, form, message);
}

int zq_comm_tx_pad_config_get(zq_comm_form_t form, zq_comm_pad_config_t* message)
{
    return send(zq_comm_codec_pad_config_get, form, message);
}

int zq_comm_tx_pad_config_list(zq_comm_form_t form, zq_comm_pad_config_list_t* message)
{
    return send(zq_comm_codec_pad_config_list, form, message);
}

int zq_comm_tx_pad_remove(zq_comm_form_t form, zq_comm_pad_slot_t* message)
{
    return send(zq_comm_codec_pad_remove, form, message);
}

int zq_comm_tx_kit_config_set(zq_comm_form_t form, zq_comm_kit_config_t* message)
{
    return send(zq_comm_codec_kit_config_set, form, message);
}

int zq_comm_tx_kit_config_get(zq_comm_form_t form, zq_comm_kit_config_t* message)
{
    return send(zq_comm_codec_kit_config_get, form, message);
}

int zq_comm_tx_config_hash_get(zq_comm_form_t form, zq_comm_config_hash_get_t* message)
{
    return send(zq_comm_codec_config_hash_get, form, message);
}

// The record holds no payload, so this sends a single byte in either form, as do the load, DFU and
// reset functions below.
int zq_comm_tx_config_commit(zq_comm_form_t form, zq_comm_id_only_t* message)
{
    return send(zq_comm_codec_config_commit, form, message);
}

int zq_comm_tx_config_load(zq_comm_form_t form, zq_comm_id_only_t* message)
{
    return send(zq_comm_codec_config_load, form, message);
}

int zq_comm_tx_enter_dfu(zq_comm_form_t form, zq_comm_id_only_t* message)
{
    return send(zq_comm_codec_enter_dfu, form, message);
}

int zq_comm_tx_reset(zq_comm_form_t form, zq_comm_id_only_t* message)
{
    return send(zq_comm_codec_reset, form, message);
}

int zq_comm_tx_debug(zq_comm_form_t form, zq_comm_debug_t* message)
{
    return send(zq_comm_codec_debug, form, message);
}

int zq_comm_tx_error(zq_comm_form_t form, zq_comm_error_t* message)
{
    return send(zq_comm_codec_error, form, message);
}

int zq_comm_tx_hello_para(zq_comm_form_t form, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    zq_comm_hello_t message{};
    message.constant[0] = b0;
    message.constant[1] = b1;
    message.constant[2] = b2;
    message.constant[3] = b3;
    return zq_comm_tx_hello(form, &message);
}

// Meant for the request form, which carries the slot alone. The reply form would send the zeroed
// configuration along with it.
int zq_comm_tx_pad_config_get_para(zq_comm_form_t form, uint8_t slot)
{
    zq_comm_pad_config_t message{};
    message.slot = slot;
    return zq_comm_tx_pad_config_get(form, &message);
}

int zq_comm_handle_rx_raw(zq_comm_form_t form, const uint8_t* bytes, uint16_t length)
{
    if (bytes == nullptr)
        return -1;
    // Must come before the switch, which reads the first byte.
    if (length == 0)
        return -2;
    // The byte is only inspected here. The codecs get the message from its start and read the id
    // again as their first field. A new kind needs a case here as well as in zq_comm_is_known_id.
    switch (bytes[0]) {
    case ZQ_COMM_ID_HELLO:
        return receive(zq_comm_codec_hello, &zq_comm_rx_fns_t::hello, form, bytes, length);
    case ZQ_COMM_ID_STATUS_STATIC:
        return receive(zq_comm_codec_status_static, &zq_comm_rx_fns_t::status_static, form, bytes, length);
    case ZQ_COMM_ID_STATUS_DYNAMIC:
        return receive(zq_comm_codec_status_dynamic, &zq_comm_rx_fns_t::status_dynamic, form, bytes, length);
    // The zeroed record has a null dump pointer, so in the reply form the block step fails with -1
    // even for a dump length of 0. The request form has no such step and reaches the callback.
    case ZQ_COMM_ID_CRASH_DUMP:
        return receive(zq_comm_codec_crash_dump, &zq_comm_rx_fns_t::crash_dump, form, bytes, length);
    case ZQ_COMM_ID_PAD_CONFIG_SET:
        return receive(zq_comm_codec_pad_config_set, &zq_comm_rx_fns_t::pad_config_set, form, bytes, length);
    case ZQ_COMM_ID_PAD_CONFIG_GET:
        return receive(zq_comm_codec_pad_config_get, &zq_comm_rx_fns_t::pad_config_get, form, bytes, length);
    case ZQ_COMM_ID_PAD_REMOVE:
        return receive(zq_comm_codec_pad_remove, &zq_comm_rx_fns_t::pad_remove, form, bytes, length);
    case ZQ_COMM_ID_PAD_CONFIG_LIST:
        return receive(zq_comm_codec_pad_config_list, &zq_comm_rx_fns_t::pad_config_list, form, bytes, length);
    case ZQ_COMM_ID_KIT_CONFIG_SET:
        return receive(zq_comm_codec_kit_config_set, &zq_comm_rx_fns_t::kit_config_set, form, bytes, length);
    case ZQ_COMM_ID_KIT_CONFIG_GET:
        return receive(zq_comm_codec_kit_config_get, &zq_comm_rx_fns_t::kit_config_get, form, bytes, length);
    case ZQ_COMM_ID_CONFIG_HASH_GET:
        return receive(zq_comm_codec_config_hash_get, &zq_comm_rx_fns_t::config_hash_get, form, bytes, length);
    case ZQ_COMM_ID_CONFIG_COMMIT:
        return receive(zq_comm_codec_config_commit, &zq_comm_rx_fns_t::config_commit, form, bytes, length);
    case ZQ_COMM_ID_CONFIG_LOAD:
        return receive(zq_comm_codec_config_load, &zq_comm_rx_fns_t::config_load, form, bytes, length);
    case ZQ_COMM_ID_ENTER_DFU:
        return receive(zq_comm_codec_enter_dfu, &zq_comm_rx_fns_t::enter_dfu, form, bytes, length);
    case ZQ_COMM_ID_RESET:
        return receive(zq_comm_codec_reset, &zq_comm_rx_fns_t::reset, form, bytes, length);
    case ZQ_COMM_ID_DEBUG:
        return receive(zq_comm_codec_debug, &zq_comm_rx_fns_t::debug, form, bytes, length);
    case ZQ_COMM_ID_ERROR:
        return receive(zq_comm_codec_error, &zq_comm_rx_fns_t::error, form, bytes, length);
    default:
        return -1;
    }
}
