#pragma once
// Bounded big-endian serializer: one context walks a caller-owned byte buffer and reads or writes
// 8-, 16- and 32-bit fields and byte blocks, never past the buffer's capacity.
//
// Every field operation returns 0 on success, -1 when the context or the variable is missing and
// -2 when the field would end past the capacity; a refused field moves nothing.

#include <cstdint>

struct serdes_context_t {
    uint8_t* cursor;  // next byte to read or write
    int32_t capacity;  // bytes the buffer holds
    uint32_t offset;  // bytes read or written so far
    bool writing;  // set: variables go into the buffer; clear: the buffer goes into variables
};

// Reading never writes to the buffer; the pointer is stored non-const only to share the context.
void serdes_init_context_read(serdes_context_t* ctx, const uint8_t* buffer, int32_t capacity);
void serdes_init_context_write(serdes_context_t* ctx, uint8_t* buffer, int32_t capacity);

int serdes_codec_u8(serdes_context_t* ctx, uint8_t* value);
int serdes_codec_u16(serdes_context_t* ctx, uint16_t* value);
int serdes_codec_u32(serdes_context_t* ctx, uint32_t* value);
// Copies `length` bytes unchanged; a length of 0 succeeds without moving anything.
int serdes_codec_blob(serdes_context_t* ctx, void* block, uint32_t length);

// Bytes read or written so far; -1 without a context.
int32_t serdes_get_offset(const serdes_context_t* ctx);
