// libFuzzer target for the sensor protocol's receiving side: the System Exclusive unpacking, every
// decoder in both forms, the transport's receive dispatch, and a decode-encode round trip.
// Build: configure with clang available (target protocol_decode_fuzzer); run:
//   build/bin/protocol_decode_fuzzer -max_len=700

#include "sysex_formatter.h"
#include "zq_communicator.h"
#include "zq_protocol.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int receiveBufferSize = 512;
constexpr int maxPackedPayload = receiveBufferSize * 8 / 7;

// A successful decode must re-encode to the bytes it consumed (the id byte becomes the kind's).
template <typename Record>
void decodeAndReencode(int (*codec)(zq_comm_direction_t, zq_comm_form_t, Record*, uint8_t*, int32_t), const uint8_t* data,
                       size_t size)
{
    for (const auto form : {ZQ_COMM_REQUEST, ZQ_COMM_REPLY}) {
        std::vector<uint8_t> input(data, data + size);
        Record record{};
        const int decoded = codec(ZQ_COMM_DECODE, form, &record, input.data(), static_cast<int32_t>(input.size()));
        if (decoded < 0)
            continue;
        if (decoded > static_cast<int>(size))
            std::abort();
        std::vector<uint8_t> output(static_cast<size_t>(decoded));
        if (codec(ZQ_COMM_ENCODE, form, &record, output.data(), decoded) != decoded)
            std::abort();
        if (decoded > 1 && std::memcmp(output.data() + 1, input.data() + 1, static_cast<size_t>(decoded - 1)) != 0)
            std::abort();
    }
}

void decodeMessage(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    decodeAndReencode(zq_comm_codec_hello, data, size);
    decodeAndReencode(zq_comm_codec_status_static, data, size);
    decodeAndReencode(zq_comm_codec_status_dynamic, data, size);
    decodeAndReencode(zq_comm_codec_pad_config_set, data, size);
    decodeAndReencode(zq_comm_codec_pad_config_get, data, size);
    decodeAndReencode(zq_comm_codec_pad_remove, data, size);
    decodeAndReencode(zq_comm_codec_pad_config_list, data, size);
    decodeAndReencode(zq_comm_codec_kit_config_set, data, size);
    decodeAndReencode(zq_comm_codec_kit_config_get, data, size);
    decodeAndReencode(zq_comm_codec_config_hash_get, data, size);
    decodeAndReencode(zq_comm_codec_config_commit, data, size);
    decodeAndReencode(zq_comm_codec_debug, data, size);
    decodeAndReencode(zq_comm_codec_error, data, size);

    std::vector<uint8_t> input(data, data + size);
    uint8_t dump[64];
    zq_comm_crash_dump_t crashDump{0, 0, dump, sizeof dump};
    (void)zq_comm_codec_crash_dump(ZQ_COMM_DECODE, ZQ_COMM_REPLY, &crashDump, input.data(), static_cast<int32_t>(input.size()));
    if (size <= 0xFFFF)
        (void)zq_comm_handle_rx_raw(ZQ_COMM_REPLY, input.data(), static_cast<uint16_t>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input read as a System Exclusive body after the manufacturer byte, as the handler does.
    if (size <= static_cast<size_t>(maxPackedPayload)) {
        std::vector<uint8_t> packed(data, data + size);
        std::vector<uint8_t> message(receiveBufferSize);
        const int length = unpack_sysex_to_8bit(message.data(), packed.data(), static_cast<int>(size));
        if (length > 0)
            decodeMessage(message.data(), static_cast<size_t>(length));
    }
    // And as a message already unpacked.
    decodeMessage(data, size);
    return 0;
}
