#pragma once
// Bit-level access to a byte buffer (least significant bit first) and the conversion between
// 8-bit bytes and the 7-bit bytes that a MIDI System Exclusive message may carry.
//
// Bit position p is bit (p mod 8) of byte (p div 8); a value of k bits is stored with its least
// significant bit at the lowest position.

#include <cstdint>

// The System Exclusive frame of one sensor message: 0xF0, the manufacturer byte, the packed
// message, 0xF7.
constexpr uint8_t ZQ_SYSEX_START = 0xF0;
constexpr uint8_t ZQ_SYSEX_MANUFACTURER_ID = 0x66;
constexpr uint8_t ZQ_SYSEX_END = 0xF7;

// Bytes that packing `byteCount` bytes produces: ceil(8n / 7).
constexpr int zq_sysex_packed_size(int byteCount)
{
    return byteCount <= 0 ? 0 : (byteCount * 8 + 6) / 7;
}

// Bytes that unpacking `packedCount` 7-bit bytes touches: ceil(7n / 8). The last one may be
// partial; the caller's output buffer must hold this many.
constexpr int zq_sysex_unpacked_span(int packedCount)
{
    return packedCount <= 0 ? 0 : (packedCount * 7 + 7) / 8;
}

// `count` (1 to 32) bits from `position`, the first of them in bit 0 of the result.
uint32_t bm_bits_get(const uint8_t* buffer, uint32_t position, uint8_t count);
// Stores the low `count` bits of `value` at `position`; every other bit keeps its value.
void bm_bits_set(uint8_t* buffer, uint32_t position, uint8_t count, uint32_t value);

struct bitmanio_stream_t {
    uint8_t* buffer;
    uint32_t position;  // in bits
};

void bitmanio_init_stream(bitmanio_stream_t* stream, uint8_t* buffer);
uint32_t bitmanio_read(bitmanio_stream_t* stream, uint8_t count);
void bitmanio_write(bitmanio_stream_t* stream, uint32_t value, uint8_t count);
void bitmanio_setpos(bitmanio_stream_t* stream, uint32_t position);
uint32_t bitmanio_getpos(const bitmanio_stream_t* stream);

// Fixed-width elements: element i occupies bits i * width to i * width + width - 1.
struct bitmanio_array_t {
    uint8_t* buffer;
    uint8_t width;  // in bits
};

void bitmanio_init_array(bitmanio_array_t* array, uint8_t* buffer, uint8_t width);
uint32_t bitmanio_get(const bitmanio_array_t* array, uint32_t index);
void bitmanio_set(bitmanio_array_t* array, uint32_t index, uint32_t value);

// Packs `byteCount` bytes into 7-bit bytes (bit 7 clear); returns the bytes written,
// zq_sysex_packed_size(byteCount). Returns 0 for a count of 0 or below and -1 for a missing
// buffer. The output must hold zq_sysex_packed_size(byteCount) bytes.
int pack_8bit_to_sysex(uint8_t* output, const uint8_t* input, int byteCount);

// Unpacks `packedCount` 7-bit bytes (bit 7 of each is ignored); returns the whole bytes carried,
// floor(7n / 8). Returns 0 for a count of 0 or below and -1 for a missing buffer. The output must
// hold zq_sysex_unpacked_span(packedCount) bytes.
int unpack_sysex_to_8bit(uint8_t* output, const uint8_t* input, int packedCount);
