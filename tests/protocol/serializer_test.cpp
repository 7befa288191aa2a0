// The bounded serializer and the 7-bit packing, against hand-written bytes.

#include "protocol_test_support.h"
#include "serdes.h"
#include "sysex_formatter.h"

#include <gtest/gtest.h>

#include <random>

using namespace protocol_test;

TEST(Serializer, FieldsAreBigEndianInBothDirections)
{
    // Exactly 1 + 2 + 4 bytes, so the three fields fill the buffer to its end.
    uint8_t buffer[7] = {};
    serdes_context_t writer;
    serdes_init_context_write(&writer, buffer, sizeof buffer);
    uint8_t byte = 0xAB;
    uint16_t word = 0x1234;
    uint32_t longWord = 0x89ABCDEF;
    ASSERT_EQ(serdes_codec_u8(&writer, &byte), 0);
    ASSERT_EQ(serdes_codec_u16(&writer, &word), 0);
    ASSERT_EQ(serdes_codec_u32(&writer, &longWord), 0);
    EXPECT_EQ(serdes_get_offset(&writer), 7);
    EXPECT_EQ(toHex(buffer, 7), "ab 12 34 89 ab cd ef");

    // The codec functions are the same for both directions; the context's initialisation decides
    // whether they write or read.
    serdes_context_t reader;
    serdes_init_context_read(&reader, buffer, sizeof buffer);
    uint8_t readByte = 0;
    uint16_t readWord = 0;
    uint32_t readLongWord = 0;
    ASSERT_EQ(serdes_codec_u8(&reader, &readByte), 0);
    ASSERT_EQ(serdes_codec_u16(&reader, &readWord), 0);
    ASSERT_EQ(serdes_codec_u32(&reader, &readLongWord), 0);
    EXPECT_EQ(readByte, 0xAB);
    EXPECT_EQ(readWord, 0x1234);
    EXPECT_EQ(readLongWord, 0x89ABCDEFu);
}

TEST(Serializer, RefusesAFieldPastTheCapacityAndMovesNothing)
{
    // The fifth byte lies beyond the capacity of 4 given below; its 0xEE must survive the refused
    // write.
    uint8_t buffer[5] = {0, 0, 0, 0, 0xEE};
    uint32_t longWord = 0x01020304;
    uint8_t byte = 0x99;

    serdes_context_t four;
    serdes_init_context_write(&four, buffer, 4);
    EXPECT_EQ(serdes_codec_u32(&four, &longWord), 0);
    EXPECT_EQ(serdes_codec_u8(&four, &byte), -2);
    EXPECT_EQ(serdes_get_offset(&four), 4);
    EXPECT_EQ(buffer[4], 0xEE);
    EXPECT_EQ(serdes_codec_blob(&four, &byte, 0), 0) << "an empty block fits a full buffer";

    serdes_context_t three;
    serdes_init_context_write(&three, buffer, 3);
    // Three bytes are free but the field needs four. It is refused whole, with the offset still 0,
    // which is why the block of three below fits.
    EXPECT_EQ(serdes_codec_u32(&three, &longWord), -2);
    EXPECT_EQ(serdes_get_offset(&three), 0);

    uint8_t block[3] = {1, 2, 3};
    EXPECT_EQ(serdes_codec_blob(&three, block, 3), 0);
    EXPECT_EQ(serdes_codec_blob(&three, block, 1), -2);

    serdes_context_t negative;
    // A negative capacity counts as no room, so even a single byte is refused.
    serdes_init_context_read(&negative, buffer, -1);
    EXPECT_EQ(serdes_codec_u8(&negative, &byte), -2);
}

TEST(Serializer, MissingContextOrVariableIsMinusOne)
{
    uint8_t buffer[4] = {};
    serdes_context_t context;
    serdes_init_context_write(&context, buffer, 4);
    uint16_t word = 0;
    EXPECT_EQ(serdes_codec_u8(nullptr, buffer), -1);
    EXPECT_EQ(serdes_codec_u16(&context, nullptr), -1);
    EXPECT_EQ(serdes_codec_u32(&context, nullptr), -1);
    EXPECT_EQ(serdes_codec_blob(&context, nullptr, 2), -1);
    EXPECT_EQ(serdes_get_offset(nullptr), -1);
    // The failed calls before left the context usable and did not move it: the offset of 2 comes
    // from this field alone.
    EXPECT_EQ(serdes_codec_u16(&context, &word), 0);
    EXPECT_EQ(serdes_get_offset(&context), 2);
}

TEST(BitAccess, ValuesSpanByteBoundariesLeastSignificantBitFirst)
{
    // Bits 4-15 of {0xA5, 0x3C} are 0x3CA; writing 0x5A5 there keeps the low nibble of byte 0.
    uint8_t bytes[2] = {0xA5, 0x3C};
    EXPECT_EQ(bm_bits_get(bytes, 4, 12), 0x3CAu);
    EXPECT_EQ(bm_bits_get(bytes, 0, 16), 0x3CA5u);
    EXPECT_EQ(bm_bits_get(bytes, 15, 1), 0u);
    // The low digit 5 goes to the upper half of byte 0, giving 0x55, and the remaining 0x5A fills
    // byte 1.
    bm_bits_set(bytes, 4, 12, 0x5A5);
    EXPECT_EQ(toHex(bytes, 2), "55 5a");
    bm_bits_set(bytes, 7, 2, 0x3);
    EXPECT_EQ(toHex(bytes, 2), "d5 5b") << "only the two bits at 7 and 8 change";

    uint8_t wide[5] = {};
    // Bits 3 to 34 touch five bytes: five bits in the first (0xF8), three in the last (0x07). A
    // 32-bit value that is not byte-aligned therefore needs a fifth byte.
    bm_bits_set(wide, 3, 32, 0xFFFFFFFF);
    EXPECT_EQ(toHex(wide, 5), "f8 ff ff ff 07");
    EXPECT_EQ(bm_bits_get(wide, 3, 32), 0xFFFFFFFFu);

    uint8_t elements[3] = {};
    bitmanio_array_t array;
    bitmanio_init_array(&array, elements, 12);
    // Element 1 of 12 bits starts at bit 12: the C lands in the upper half of byte 1 and AB in
    // byte 2.
    bitmanio_set(&array, 1, 0xABC);
    EXPECT_EQ(toHex(elements, 3), "00 c0 ab");
    EXPECT_EQ(bitmanio_get(&array, 1), 0xABCu);

    bitmanio_stream_t stream;
    bitmanio_init_stream(&stream, elements);
    EXPECT_EQ(bitmanio_read(&stream, 12), 0u);
    EXPECT_EQ(bitmanio_getpos(&stream), 12u);
    // Reading moved the position to 12; without going back, the write would land in byte 1.
    bitmanio_setpos(&stream, 0);
    bitmanio_write(&stream, 0x7, 3);
    EXPECT_EQ(elements[0], 0x07);
}

TEST(SysexPacking, PacksAndUnpacksTheHandWrittenExamples)
{
    struct Case {
        const char* message;
        const char* packed;
    };
    // In 01 02 the only set bit of the second byte is bit 9 of the stream, which is bit 2 of the
    // second group, hence 04. Seven bytes make 56 bits and exactly 8 groups; eight bytes make 64
    // bits, and the tenth group holds the last one.
    const Case cases[] = {
        {"01", "01 00"},
        {"FF", "7F 01"},
        {"01 02", "01 04 00"},
        {"00 01 02 03 04", "00 02 08 18 40 00"},
        {"11 07", "11 0E 00"},
        {"FF FF FF FF FF FF FF", "7F 7F 7F 7F 7F 7F 7F 7F"},
        {"FF FF FF FF FF FF FF FF", "7F 7F 7F 7F 7F 7F 7F 7F 7F 01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Bytes message = hex(c.message);
        const Bytes expected = hex(c.packed);
        // The two extra bytes show whether the packer writes past its result.
        Bytes packed(expected.size() + 2, 0xAA);
        EXPECT_EQ(pack_8bit_to_sysex(packed.data(), message.data(), static_cast<int>(message.size())),
                  static_cast<int>(expected.size()));
        EXPECT_EQ(toHex(Bytes(packed.begin(), packed.begin() + static_cast<long>(expected.size()))), toHex(expected));
        EXPECT_EQ(packed[expected.size()], 0xAA);

        // Unpacking may also write a partial byte after the last whole one, so a buffer of just
        // the message size could be too small.
        Bytes unpacked(zq_sysex_unpacked_span(static_cast<int>(expected.size())), 0);
        EXPECT_EQ(unpack_sysex_to_8bit(unpacked.data(), expected.data(), static_cast<int>(expected.size())),
                  static_cast<int>(message.size()));
        EXPECT_EQ(toHex(Bytes(unpacked.begin(), unpacked.begin() + static_cast<long>(message.size()))), toHex(message));
    }
}

TEST(SysexPacking, UnpackIgnoresBitSevenAndKeepsTheUpperBitsOfAPartialLastByte)
{
    const Bytes packed = hex("81 80");  // 0x01 0x00 with bit 7 set on both
    // Filled with ones so that untouched bits can be told from written zeros. The 14 input bits
    // give one whole byte, which is counted, and six bits that are written but not counted.
    uint8_t out[2] = {0xFF, 0xFF};
    EXPECT_EQ(unpack_sysex_to_8bit(out, packed.data(), 2), 1);
    EXPECT_EQ(out[0], 0x01);
    EXPECT_EQ(out[1], 0xC0) << "bits 8-13 written, bits 14 and 15 kept";
}

TEST(SysexPacking, CountsOfZeroOrBelowAndMissingBuffers)
{
    uint8_t in[2] = {1, 2};
    uint8_t out[4] = {};
    EXPECT_EQ(pack_8bit_to_sysex(out, in, 0), 0);
    // A count of 0 wins over missing buffers; null pointers give -1 only when there is something
    // to process.
    EXPECT_EQ(pack_8bit_to_sysex(nullptr, nullptr, 0), 0);
    EXPECT_EQ(pack_8bit_to_sysex(nullptr, in, 2), -1);
    EXPECT_EQ(pack_8bit_to_sysex(out, nullptr, 2), -1);
    EXPECT_EQ(pack_8bit_to_sysex(out, in, -3), 0);
    EXPECT_EQ(unpack_sysex_to_8bit(out, in, 0), 0);
    EXPECT_EQ(unpack_sysex_to_8bit(nullptr, in, 2), -1);
    EXPECT_EQ(unpack_sysex_to_8bit(out, in, -3), 0);
}

TEST(SysexPacking, RandomMessagesPackBelow0x80AndComeBackWhole)
{
    std::mt19937 random(20240501);
    for (int round = 0; round < 2000; ++round) {
        Bytes message(random() % 600);
        for (auto& byte : message)
            byte = static_cast<uint8_t>(random());
        const int size = static_cast<int>(message.size());

        Bytes packed(zq_sysex_packed_size(size));
        ASSERT_EQ(pack_8bit_to_sysex(packed.data(), message.data(), size), static_cast<int>(packed.size()));
        // Compared with the plain bit loop, because a round trip alone would not notice an error
        // that packer and unpacker share.
        ASSERT_EQ(toHex(packed), toHex(referencePack(message)));
        // System Exclusive data bytes must have bit 7 clear.
        for (const auto byte : packed)
            ASSERT_LT(byte, 0x80);

        Bytes unpacked(zq_sysex_unpacked_span(static_cast<int>(packed.size())));
        ASSERT_EQ(unpack_sysex_to_8bit(unpacked.data(), packed.data(), static_cast<int>(packed.size())), size);
        // Drops the partial byte that the span can include, so that only whole message bytes are
        // compared.
        unpacked.resize(message.size());
        ASSERT_EQ(unpacked, message);
    }
}
