/*
 * Treats a byte buffer as a run of bits and builds everything on two primitives, one that collects
 * a value across byte borders and one that stores it. The stream functions add a moving position,
 * the array functions compute the position from an index, and the 7-bit conversion walks the
 * message in groups of seven bits. The primitives do not know the buffer's size, so the caller
 * must keep positions inside it.
 */
#include "sysex_formatter.h"

#include <algorithm>

namespace {

constexpr uint8_t kBitsPerPackedByte = 7;

// The result of a pack or unpack call that has nothing to convert: 0 for no bytes (also without
// buffers), -1 for a missing buffer, 0 for a negative count; kConvert when there is work to do.
constexpr int kConvert = -2;
int checkConversion(const uint8_t* output, const uint8_t* input, int count)
{
    if (count == 0)
        return 0;
    if (output == nullptr || input == nullptr)
        return -1;
    if (count < 0)
        return 0;
    return kConvert;
}

uint32_t lowMask(uint32_t bits)
{
    // Shifting a 32-bit value by 32 is undefined, so a full-width mask needs its own case.
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

}  // namespace

uint32_t bm_bits_get(const uint8_t* buffer, uint32_t position, uint8_t count)
{
    if (buffer == nullptr || count == 0 || count > 32)
        return 0;
    uint32_t value = 0;
    uint32_t collected = 0;
    // Each pass takes what one byte can give. Position 5 with count 7 takes 3 bits from byte 0,
    // then 4 bits from byte 1, which land at bit 3 of the result.
    while (collected < count) {
        const uint32_t shift = position % 8;
        const uint32_t take = std::min<uint32_t>(8 - shift, count - collected);
        const uint32_t bits = (static_cast<uint32_t>(buffer[position / 8]) >> shift) & lowMask(take);
        value |= bits << collected;
        collected += take;
        position += take;
    }
    return value;
}

void bm_bits_set(uint8_t* buffer, uint32_t position, uint8_t count, uint32_t value)
{
    if (buffer == nullptr || count == 0 || count > 32)
        return;
    uint32_t stored = 0;
    while (stored < count) {
        const uint32_t shift = position % 8;
        const uint32_t take = std::min<uint32_t>(8 - shift, count - stored);
        const uint32_t mask = lowMask(take) << shift;
        const uint32_t bits = ((value >> stored) << shift) & mask;
        uint8_t& target = buffer[position / 8];
        // Clearing the masked bits first lets zeros overwrite ones. Storing 0b1011 in 4 bits at
        // position 6 puts 0b11 in the top of byte 0 and 0b10 in the bottom of byte 1.
        target = static_cast<uint8_t>((target & ~mask) | bits);
        stored += take;
        position += take;
    }
}

void bitmanio_init_stream(bitmanio_stream_t* stream, uint8_t* buffer)
{
    stream->buffer = buffer;
    stream->position = 0;
}

uint32_t bitmanio_read(bitmanio_stream_t* stream, uint8_t count)
{
    const uint32_t value = bm_bits_get(stream->buffer, stream->position, count);
    stream->position += count;
    return value;
}

void bitmanio_write(bitmanio_stream_t* stream, uint32_t value, uint8_t count)
{
    bm_bits_set(stream->buffer, stream->position, count, value);
    stream->position += count;
}

void bitmanio_setpos(bitmanio_stream_t* stream, uint32_t position)
{
    stream->position = position;
}

uint32_t bitmanio_getpos(const bitmanio_stream_t* stream)
{
    return stream->position;
}

void bitmanio_init_array(bitmanio_array_t* array, uint8_t* buffer, uint8_t width)
{
    array->buffer = buffer;
    array->width = width;
}

uint32_t bitmanio_get(const bitmanio_array_t* array, uint32_t index)
{
    return bm_bits_get(array->buffer, index * array->width, array->width);
}

void bitmanio_set(bitmanio_array_t* array, uint32_t index, uint32_t value)
{
    bm_bits_set(array->buffer, index * array->width, array->width, value);
}

int pack_8bit_to_sysex(uint8_t* output, const uint8_t* input, int byteCount)
{
    if (const int early = checkConversion(output, input, byteCount); early != kConvert)
        return early;
    // The message is one bit stream cut into 7-bit groups; the last group holds what remains.
    uint32_t position = 0;
    // Counted in 64 bits because byteCount * 8 can exceed an int.
    int64_t remaining = static_cast<int64_t>(byteCount) * 8;
    int written = 0;
    while (remaining > 0) {
        const auto count = static_cast<uint8_t>(std::min<int64_t>(remaining, kBitsPerPackedByte));
        // The output must not share the input's memory: the first write would destroy bit 7 of
        // input[0], which the second group still needs. One byte 0xFF becomes 0x7F, 0x01.
        output[written++] = static_cast<uint8_t>(bm_bits_get(input, position, count));
        position += count;
        remaining -= kBitsPerPackedByte;
    }
    return written;
}

int unpack_sysex_to_8bit(uint8_t* output, const uint8_t* input, int packedCount)
{
    if (const int early = checkConversion(output, input, packedCount); early != kConvert)
        return early;
    for (int j = 0; j < packedCount; ++j)
        bm_bits_set(output, static_cast<uint32_t>(j) * kBitsPerPackedByte, kBitsPerPackedByte, input[j]);
    // Two packed bytes carry 14 bits, so this returns 1 although the loop also wrote six bits into
    // output[1].
    return static_cast<int>(static_cast<int64_t>(packedCount) * kBitsPerPackedByte / 8);
}
