// The message codec against layouts written out by hand, byte by byte.

#include "protocol_test_support.h"
#include "record_fields.h"
#include "zq_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace protocol_test;

namespace {

// Encoding `expected` gives exactly `wireHex` and nothing past it; decoding `wireHex` gives back
// every field of `expected`; one byte less of capacity fails with -2 in both directions; bytes
// after the message are ignored.
template <typename Record>
void expectLayout(const char* name, Codec<Record> codec, zq_comm_form_t form, Record expected, const std::string& wireHex)
{
    SCOPED_TRACE(name);
    const Bytes wire = hex(wireHex);
    const auto size = static_cast<int32_t>(wire.size());
    // The rows below leave the id at 0. It is taken from the first wire byte here, so the field
    // comparison after decoding covers the id as well.
    messageIdOf(expected) = wire[0];

    Record toEncode = expected;
    // An id of all ones shows that encoding replaces the whole field. If only the low byte were
    // written, a hello would end with 0xFFFFFF00 instead of 0.
    messageIdOf(toEncode) = 0xFFFFFFFF;
    // The four spare bytes are guards: they must still read 0xAA afterwards, and the result must
    // be the message size rather than the capacity offered.
    Bytes buffer(wire.size() + 4, 0xAA);
    EXPECT_EQ(codec(ZQ_COMM_ENCODE, form, &toEncode, buffer.data(), static_cast<int32_t>(buffer.size())), size);
    EXPECT_EQ(toHex(Bytes(buffer.begin(), buffer.begin() + size)), toHex(wire));
    EXPECT_EQ(toHex(Bytes(buffer.begin() + size, buffer.end())), "aa aa aa aa");
    EXPECT_EQ(messageIdOf(toEncode), wire[0]) << "encoding stores the kind's id in the record";

    // The record starts zeroed because decoding fills only what the form carries. A row must
    // therefore leave at zero each field that its wire bytes do not hold, or the comparison fails.
    Record decoded{};
    // The codec uses one buffer parameter for reading and writing, so decoding too needs a copy
    // that is not const.
    Bytes exact = wire;
    EXPECT_EQ(codec(ZQ_COMM_DECODE, form, &decoded, exact.data(), size), size);
    EXPECT_EQ(fields(decoded), fields(expected));

    Bytes longer = wire;
    longer.push_back(0x55);
    Record fromLonger{};
    EXPECT_EQ(codec(ZQ_COMM_DECODE, form, &fromLonger, longer.data(), size + 1), size);

    Record scratch = expected;
    // The vector keeps the full size and only the stated capacity is one less. For a one-byte
    // message such as "01" the capacity becomes 0, and an empty vector might hand over a null
    // pointer, which gives -1 instead of -2.
    Bytes small(wire.size());
    EXPECT_EQ(codec(ZQ_COMM_ENCODE, form, &scratch, small.data(), size - 1), -2);
    Record truncated{};
    EXPECT_EQ(codec(ZQ_COMM_DECODE, form, &truncated, exact.data(), size - 1), -2);
}

// Nearly every field has its own value, so two swapped fields change the wire bytes. Negative
// bounds travel as two's complement bytes: -25 is 256 - 25 = 231, or E7, and -55 is C9. The id
// stays 0 because expectLayout fills it in.
const zq_comm_pad_config_t padWithEveryField{
    .id = 0,
    .slot = 3,
    .yaw_lower = -25,
    .yaw_upper = 25,
    .pitch_lower = -55,
    .pitch_upper = -5,
    .note_normal = 36,
    .note_left = 38,
    .note_right = 40,
    .note_spare = 5,
    .cc_pitch = 0x10,
    .spare = 6,
    .pad_number = 11,
    .red = 0xFF,
    .green = 0x88,
    .blue = 0x00,
    .name = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T'},
    .trailing = {0xA1, 0xA2, 0xA3, 0xA4}};
// Pad body of padWithEveryField: notes 36, 40 (right), 38 (left); a full 20-character name.
const std::string padWithEveryFieldWire = "03 E7 19 C9 FB 24 28 26 05 10 06 0B FF 88 00"
                                          " 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54"
                                          " A1 A2 A3 A4";

// The yaw bounds are the two ends of a signed byte, 127 as 7F and -128 as 80. The lower bound is
// above the upper one here, so the codec has to carry bounds as they are, without ordering or
// clamping them.
const zq_comm_pad_config_t padAtTheLimits{.id = 0,
                                          .slot = 0,
                                          .yaw_lower = 127,
                                          .yaw_upper = -128,
                                          .pitch_lower = 0,
                                          .pitch_upper = 1,
                                          .note_normal = 0,
                                          .note_left = 1,
                                          .note_right = 2,
                                          .note_spare = 0,
                                          .cc_pitch = 0,
                                          .spare = 0,
                                          .pad_number = 31,
                                          .red = 1,
                                          .green = 2,
                                          .blue = 3,
                                          .name = {'7'},
                                          .trailing = {}};
// A short name still takes its full 20 bytes: 37 for '7', then 19 zeros. With the 15 bytes before
// it and the 4 trailing ones the body is 39 bytes long, the same as for a full name.
const std::string padAtTheLimitsWire = "00 7F 80 00 01 00 02 01 00 00 00 1F 01 02 03 37" + zeros(19) + zeros(4);

}  // namespace

TEST(MessageCodec, EveryKindAndFormMatchesItsHandWrittenLayout)
{
    const auto request = ZQ_COMM_REQUEST;
    const auto reply = ZQ_COMM_REPLY;

    expectLayout("hello request", zq_comm_codec_hello, request, zq_comm_hello_t{0, {0x4B, 0x56, 0x4C, 0x01}, 0},
                 "00 4B 56 4C 01");
    // Request and reply share the id byte, so only the form argument tells the codec whether the
    // last byte, 7E here, belongs to the message.
    expectLayout("hello reply", zq_comm_codec_hello, reply, zq_comm_hello_t{0, {0x4B, 0x56, 0x4C, 0x01}, 0x7E},
                 "00 4B 56 4C 01 7E");

    expectLayout("status_static request", zq_comm_codec_status_static, request, zq_comm_status_static_t{}, "01");
    expectLayout("status_static reply", zq_comm_codec_status_static, reply,
                 zq_comm_status_static_t{0, {0x0A, 0x00, 0xFF, 0x12, 0x03, 0xB4}, 2, 12}, "01 0A 00 FF 12 03 B4 02 0C");

    expectLayout("status_dynamic request", zq_comm_codec_status_dynamic, request, zq_comm_status_dynamic_t{}, "02");
    // Each 16-bit word goes out high byte first, so 0x0102 becomes 01 02. The single bytes are 200
    // as C8 and the signed -3 as FD.
    expectLayout("status_dynamic reply", zq_comm_codec_status_dynamic, reply,
                 zq_comm_status_dynamic_t{0, {0x11, 0x22}, 200, {0x0102, 0xA0B0, 0xFFFF}, -3},
                 "02 11 22 C8 01 02 A0 B0 FF FF FD");

    // Only the request fits this table. A crash_dump reply is decoded into a buffer that the
    // record must bring along, and expectLayout decodes into a zeroed record, so the reply has a
    // test of its own.
    expectLayout("crash_dump request", zq_comm_codec_crash_dump, request, zq_comm_crash_dump_t{}, "08");

    expectLayout("pad_config_set request", zq_comm_codec_pad_config_set, request, zq_comm_pad_config_set_t{padWithEveryField, 0},
                 "10 " + padWithEveryFieldWire);
    // The reply does not echo the pad. It holds the id and one result byte, and the pad inside the
    // record stays zero.
    expectLayout("pad_config_set reply", zq_comm_codec_pad_config_set, reply, zq_comm_pad_config_set_t{{}, 0x01}, "10 01");

    // The request carries the slot alone, although it uses the same record as the reply, which
    // carries the whole pad.
    zq_comm_pad_config_t slotSeven{};
    slotSeven.slot = 7;
    expectLayout("pad_config_get request", zq_comm_codec_pad_config_get, request, slotSeven, "11 07");
    expectLayout("pad_config_get reply", zq_comm_codec_pad_config_get, reply, padAtTheLimits, "11 " + padAtTheLimitsWire);

    expectLayout("pad_remove request", zq_comm_codec_pad_remove, request, zq_comm_pad_slot_t{0, 5}, "12 05");
    expectLayout("pad_remove reply", zq_comm_codec_pad_remove, reply, zq_comm_pad_slot_t{0, 15}, "12 0F");

    expectLayout("pad_config_list request", zq_comm_codec_pad_config_list, request, zq_comm_pad_config_list_t{}, "13");
    // 0x8001 sets the highest and the lowest bit, so a lost or swapped byte would show.
    expectLayout("pad_config_list reply", zq_comm_codec_pad_config_list, reply, zq_comm_pad_config_list_t{0, 0x8001}, "13 80 01");

    expectLayout("kit_config_set request", zq_comm_codec_kit_config_set, request, kitWithDistinctBytes(),
                 "14 " + kitWithDistinctBytesWire);
    expectLayout("kit_config_set reply", zq_comm_codec_kit_config_set, reply, zq_comm_kit_config_t{}, "14");
    expectLayout("kit_config_get request", zq_comm_codec_kit_config_get, request, zq_comm_kit_config_t{}, "15");
    expectLayout("kit_config_get reply", zq_comm_codec_kit_config_get, reply, kitWithDistinctBytes(),
                 "15 " + kitWithDistinctBytesWire);

    expectLayout("config_hash_get request", zq_comm_codec_config_hash_get, request, zq_comm_config_hash_get_t{}, "1D");
    expectLayout("config_hash_get reply", zq_comm_codec_config_hash_get, reply, zq_comm_config_hash_get_t{0, 0xDEADBEEF},
                 "1D DE AD BE EF");

    // These kinds have the same bytes in both forms, so one row serves for request and reply.
    for (const auto form : {request, reply}) {
        expectLayout("config_commit", zq_comm_codec_config_commit, form, zq_comm_id_only_t{}, "1E");
        expectLayout("config_load", zq_comm_codec_config_load, form, zq_comm_id_only_t{}, "1F");
        expectLayout("enter_dfu", zq_comm_codec_enter_dfu, form, zq_comm_id_only_t{}, "80");
        expectLayout("reset", zq_comm_codec_reset, form, zq_comm_id_only_t{}, "81");
        // Both debug values take four bytes, high byte first: 0x0A01 is sent as 00 00 0A 01, which
        // makes nine bytes with the id.
        expectLayout("debug (the hover report)", zq_comm_codec_debug, form, zq_comm_debug_t{0, 0x80000000, 0x0A01},
                     "8F 80 00 00 00 00 00 0A 01");
        expectLayout("error", zq_comm_codec_error, form, zq_comm_error_t{0, 7}, "FE 07");
    }
}

TEST(MessageCodec, PadConfigSetNeedsFortyBytes)
{
    zq_comm_pad_config_set_t pad{padWithEveryField, 0};
    Bytes buffer(40);
    // The 40 bytes are 1 for the id, 15 for the fields up to blue, 20 for the name and 4 trailing.
    EXPECT_EQ(zq_comm_codec_pad_config_set(ZQ_COMM_ENCODE, ZQ_COMM_REQUEST, &pad, buffer.data(), 39), -2);
    EXPECT_EQ(zq_comm_codec_pad_config_set(ZQ_COMM_ENCODE, ZQ_COMM_REQUEST, &pad, buffer.data(), 40), 40);
}

TEST(MessageCodec, MissingRecordOrBufferIsMinusOne)
{
    uint8_t buffer[64] = {};
    zq_comm_kit_config_t kit{};
    zq_comm_debug_t debug{};
    zq_comm_id_only_t commit{};
    // The capacity of 64 is ample for these messages, so the null pointer alone causes the -1.
    // This holds even for config_commit, whose message is nothing but the id.
    for (const auto direction : {ZQ_COMM_ENCODE, ZQ_COMM_DECODE}) {
        EXPECT_EQ(zq_comm_codec_kit_config_get(direction, ZQ_COMM_REPLY, nullptr, buffer, 64), -1);
        EXPECT_EQ(zq_comm_codec_kit_config_get(direction, ZQ_COMM_REPLY, &kit, nullptr, 64), -1);
        EXPECT_EQ(zq_comm_codec_debug(direction, ZQ_COMM_REQUEST, &debug, nullptr, 64), -1);
        EXPECT_EQ(zq_comm_codec_config_commit(direction, ZQ_COMM_REQUEST, nullptr, buffer, 64), -1);
        EXPECT_EQ(zq_comm_codec_pad_config_set(direction, ZQ_COMM_REQUEST, nullptr, buffer, 64), -1);
    }
    EXPECT_EQ(zq_comm_codec_config_commit(ZQ_COMM_ENCODE, ZQ_COMM_REQUEST, &commit, buffer, 0), -2)
        << "a capacity of 0 is an empty buffer";
}

TEST(MessageCodec, DecodingKeepsTheIdByteReadWithoutCheckingTheKind)
{
    zq_comm_hello_t hello{};
    // The upper bits are set beforehand to show that decoding replaces only the low byte of the
    // id. Encoding, in contrast, replaces the whole field. The 05 is no hello id, so a caller has
    // to compare the id itself.
    hello.id = 0xABCD0000;
    Bytes wire = hex("05 01 02 03 04");
    EXPECT_EQ(zq_comm_codec_hello(ZQ_COMM_DECODE, ZQ_COMM_REQUEST, &hello, wire.data(), 5), 5);
    EXPECT_EQ(hello.id, 0xABCD0005u);
}

TEST(MessageCodec, TheFirstFailingFieldEndsTheCallAndEarlierFieldsStay)
{
    // A status_dynamic reply cut after the battery byte.
    Bytes wire = hex("02 11 22 C8 01");
    zq_comm_status_dynamic_t status{};
    // The five bytes are the id, two status bytes, C8 for a battery of 200, and 01, which is only
    // half of the first word. After a -2 the record is therefore partly filled.
    EXPECT_EQ(zq_comm_codec_status_dynamic(ZQ_COMM_DECODE, ZQ_COMM_REPLY, &status, wire.data(), 5), -2);
    EXPECT_EQ(status.status[0], 0x11);
    EXPECT_EQ(status.battery, 200);
    EXPECT_EQ(status.status_words[0], 0) << "a 16-bit field is read whole or not at all";

    zq_comm_pad_config_set_t pad{padWithEveryField, 0};
    Bytes buffer(40, 0xAA);
    // Ten bytes hold the id and the first nine pad bytes, up to note_spare. Byte 11 keeps its
    // 0xAA, so a failed encode leaves a partial message but does not write past the capacity.
    EXPECT_EQ(zq_comm_codec_pad_config_set(ZQ_COMM_ENCODE, ZQ_COMM_REQUEST, &pad, buffer.data(), 10), -2);
    EXPECT_EQ(toHex(buffer.data(), 11), "10 03 e7 19 c9 fb 24 28 26 05 aa");
}

TEST(MessageCodec, CrashDumpReplyIsBoundedByTheBytesReceivedAndTheCallersBuffer)
{
    uint8_t dump[16] = {};
    const auto decode = [&](const std::string& wireHex, uint8_t* data, uint16_t capacity, zq_comm_crash_dump_t& out) {
        Bytes wire = hex(wireHex);
        // The caller supplies the destination pointer and its capacity before decoding, and the
        // codec fills in the length. Building the record afresh keeps one case from leaking into
        // the next.
        out = zq_comm_crash_dump_t{0, 0, data, capacity};
        return zq_comm_codec_crash_dump(ZQ_COMM_DECODE, ZQ_COMM_REPLY, &out, wire.data(), static_cast<int32_t>(wire.size()));
    };

    zq_comm_crash_dump_t reply{};
    // The length is two bytes, high byte first: 00 03 announces three bytes, so 1 + 2 + 3 = 6 are
    // consumed.
    EXPECT_EQ(decode("08 00 03 01 02 03", dump, sizeof dump, reply), 6);
    EXPECT_EQ(reply.length, 3);
    EXPECT_EQ(toHex(dump, 3), "01 02 03");

    EXPECT_EQ(decode("08 00 64 01 02 03 04 05 06 07 08 09 0A", dump, sizeof dump, reply), -2)
        << "100 bytes announced, 10 carried";
    // The message does carry all 17 announced bytes (0x11), so the 16-byte destination is the
    // limit that fails. Its bytes are zeros, and a copy would wipe out the 0xEE.
    std::memset(dump, 0xEE, sizeof dump);
    EXPECT_EQ(decode("08 00 11" + zeros(17), dump, sizeof dump, reply), -2) << "17 bytes do not fit a 16-byte dump";
    EXPECT_EQ(dump[0], 0xEE) << "nothing is copied";
    // A null destination gives -1 even when the length is 0 and there is nothing to copy.
    EXPECT_EQ(decode("08 00 00", nullptr, 0, reply), -1) << "no dump buffer";

    uint8_t source[] = {9, 8, 7};
    // Encoding goes by the length, 3, and not by the capacity, which is 0 here and matters only
    // for decoding.
    zq_comm_crash_dump_t toSend{0, 3, source, 0};
    Bytes buffer(6);
    EXPECT_EQ(zq_comm_codec_crash_dump(ZQ_COMM_ENCODE, ZQ_COMM_REPLY, &toSend, buffer.data(), 6), 6);
    EXPECT_EQ(toHex(buffer), "08 00 03 09 08 07");
}
