/*
 * Moves fields between variables and a byte buffer through a context that carries the direction,
 * so one call serves both reading and writing. An init function must fill the context first. Each
 * field is then checked for null pointers and for room before bytes move, and the cursor and
 * offset advance together afterwards.
 */
#include "serdes.h"

#include <cstring>

namespace {

constexpr int kOk = 0;
constexpr int kMissing = -1;
constexpr int kNoRoom = -2;

bool fits(const serdes_context_t* ctx, uint32_t size)
{
    // A negative capacity cast to uint64_t below would become huge and let every field through.
    if (ctx->capacity < 0)
        return false;
    // The sum is taken in 64 bits: offset 4 plus size 0xFFFFFFFF would wrap to 3 in 32 bits and
    // appear to fit.
    return static_cast<uint64_t>(ctx->offset) + size <= static_cast<uint64_t>(ctx->capacity);
}

void advance(serdes_context_t* ctx, uint32_t size)
{
    ctx->cursor += size;
    ctx->offset += size;
}

// Moves an unsigned value of `size` bytes, most significant byte first on the wire.
template <typename Unsigned> int codecBigEndian(serdes_context_t* ctx, Unsigned* value)
{
    constexpr uint32_t size = sizeof(Unsigned);
    if (ctx == nullptr || ctx->cursor == nullptr || value == nullptr)
        return kMissing;
    if (!fits(ctx, size))
        return kNoRoom;
    if (ctx->writing) {
        // For the 16-bit value 0x1234, i = 0 shifts by 8 and stores 0x12, then i = 1 shifts by 0
        // and stores 0x34.
        for (uint32_t i = 0; i < size; ++i)
            ctx->cursor[i] = static_cast<uint8_t>(*value >> (8 * (size - 1 - i)));
    } else {
        Unsigned result = 0;
        for (uint32_t i = 0; i < size; ++i)
            result = static_cast<Unsigned>((result << 8) | ctx->cursor[i]);
        *value = result;
    }
    advance(ctx, size);
    return kOk;
}

void initContext(serdes_context_t* ctx, uint8_t* buffer, int32_t capacity, bool writing)
{
    if (ctx == nullptr)
        return;
    ctx->cursor = buffer;
    ctx->capacity = capacity;
    ctx->offset = 0;
    ctx->writing = writing;
}

}  // namespace

void serdes_init_context_read(serdes_context_t* ctx, const uint8_t* buffer, int32_t capacity)
{
    initContext(ctx, const_cast<uint8_t*>(buffer), capacity, false);
}

void serdes_init_context_write(serdes_context_t* ctx, uint8_t* buffer, int32_t capacity)
{
    initContext(ctx, buffer, capacity, true);
}

int serdes_codec_u8(serdes_context_t* ctx, uint8_t* value)
{
    return codecBigEndian(ctx, value);
}

int serdes_codec_u16(serdes_context_t* ctx, uint16_t* value)
{
    return codecBigEndian(ctx, value);
}

int serdes_codec_u32(serdes_context_t* ctx, uint32_t* value)
{
    return codecBigEndian(ctx, value);
}

int serdes_codec_blob(serdes_context_t* ctx, void* block, uint32_t length)
{
    if (ctx == nullptr || ctx->cursor == nullptr || block == nullptr)
        return kMissing;
    // This follows the null checks, so an empty block with a null pointer still returns kMissing.
    if (length == 0)
        return kOk;
    if (!fits(ctx, length))
        return kNoRoom;
    if (ctx->writing)
        std::memcpy(ctx->cursor, block, length);
    else
        std::memcpy(block, ctx->cursor, length);
    advance(ctx, length);
    return kOk;
}

int32_t serdes_get_offset(const serdes_context_t* ctx)
{
    return ctx == nullptr ? -1 : static_cast<int32_t>(ctx->offset);
}
