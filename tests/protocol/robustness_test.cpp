// Properties of the codec over random records, and random or mutated input against every decoder
// and the System Exclusive handler. Fixed seeds and bounded counts; this program is built with the
// address and undefined-behaviour sanitizers where available, so a read past the input fails it.

#include "protocol_test_support.h"
#include "record_fields.h"
#include "sysex_fakes.h"

#include "Communication/SysexHandler.h"
#include "sysex_formatter.h"
#include "zq_communicator.h"
#include "zq_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace protocol_test;

namespace {

constexpr int roundTripsPerForm = 300;
constexpr int randomInputs = 4000;
constexpr int mutatedInputs = 20000;

// Overwrites the whole object, padding and id included. That only suits records of plain numbers:
// a random pointer would be followed later, so the crash dump record has a test of its own.
template <typename Record> void fillRandom(Record& record, std::mt19937& random)
{
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
        bytes[i] = static_cast<unsigned char>(random());
}

// Every encoded record decodes to the same fields the form carries, and encodes again to the
// same bytes.
template <typename Record, typename Carried>
void expectRoundTrips(const char* name, Codec<Record> codec, zq_comm_form_t form, Carried carried, std::mt19937& random)
{
    SCOPED_TRACE(name);
    for (int round = 0; round < roundTripsPerForm; ++round) {
        Record original;
        fillRandom(original, random);
        // Room for the longest of these messages, the kit record: id 1, kit bytes 18, text 20 and
        // word 4 make 43 bytes.
        Bytes wire(64);
        const int length = codec(ZQ_COMM_ENCODE, form, &original, wire.data(), static_cast<int32_t>(wire.size()));
        ASSERT_GT(length, 0);
        wire.resize(static_cast<size_t>(length));

        Record decoded{};
        ASSERT_EQ(codec(ZQ_COMM_DECODE, form, &decoded, wire.data(), length), length);
        // The original's id was random too. The comparison holds because encoding writes the
        // kind's id into the record it is given.
        ASSERT_EQ(carried(decoded), carried(original));

        // Has exactly the encoded length, so encoding must also succeed with no byte to spare.
        Bytes again(wire.size());
        ASSERT_EQ(codec(ZQ_COMM_ENCODE, form, &decoded, again.data(), length), length);
        ASSERT_EQ(again, wire);
    }
}

// The overloaded name fields cannot be passed as a template argument by itself; a generic lambda
// picks the overload when it is called.
const auto allFields = [](const auto& record) { return fields(record); };
const auto idOnly = [](const auto& record) { return record.id; };

}  // namespace

TEST(CodecProperties, EveryKindRoundTripsRandomFields)
{
    // All calls draw from this one engine, so adding, removing or moving a call changes the data
    // of the calls after it.
    std::mt19937 random(7001);
    const auto request = ZQ_COMM_REQUEST;
    const auto reply = ZQ_COMM_REPLY;
    expectRoundTrips("hello reply", zq_comm_codec_hello, reply, allFields, random);
    // The request form does not carry extra. It stays 0 in the decoded record while the original's
    // is random, so comparing all fields would fail.
    expectRoundTrips(
        "hello request", zq_comm_codec_hello, request,
        [](const zq_comm_hello_t& m) { return std::tuple(m.id, bytesOf(m.constant)); }, random);
    expectRoundTrips("status_static reply", zq_comm_codec_status_static, reply, allFields, random);
    expectRoundTrips("status_static request", zq_comm_codec_status_static, request, idOnly, random);
    expectRoundTrips("status_dynamic reply", zq_comm_codec_status_dynamic, reply, allFields, random);
    expectRoundTrips("status_dynamic request", zq_comm_codec_status_dynamic, request, idOnly, random);
    // The two forms carry different parts of the record: the request has the configuration, the
    // reply just the id and the result.
    expectRoundTrips(
        "pad_config_set request", zq_comm_codec_pad_config_set, request,
        [](const zq_comm_pad_config_set_t& m) { return fields(m.config); }, random);
    expectRoundTrips(
        "pad_config_set reply", zq_comm_codec_pad_config_set, reply,
        [](const zq_comm_pad_config_set_t& m) { return std::tuple(m.config.id, int(m.result)); }, random);
    expectRoundTrips("pad_config_get reply", zq_comm_codec_pad_config_get, reply, allFields, random);
    expectRoundTrips(
        "pad_config_get request", zq_comm_codec_pad_config_get, request,
        [](const zq_comm_pad_config_t& m) { return std::tuple(m.id, int(m.slot)); }, random);
    // These kinds carry the same fields in both forms, so one comparison serves both.
    for (const auto form : {request, reply}) {
        expectRoundTrips("pad_remove", zq_comm_codec_pad_remove, form, allFields, random);
        expectRoundTrips("config_commit", zq_comm_codec_config_commit, form, allFields, random);
        expectRoundTrips("config_load", zq_comm_codec_config_load, form, allFields, random);
        expectRoundTrips("enter_dfu", zq_comm_codec_enter_dfu, form, allFields, random);
        expectRoundTrips("reset", zq_comm_codec_reset, form, allFields, random);
        expectRoundTrips("debug", zq_comm_codec_debug, form, allFields, random);
        expectRoundTrips("error", zq_comm_codec_error, form, allFields, random);
    }
    expectRoundTrips("pad_config_list reply", zq_comm_codec_pad_config_list, reply, allFields, random);
    expectRoundTrips("kit_config_set request", zq_comm_codec_kit_config_set, request, allFields, random);
    expectRoundTrips("kit_config_set reply", zq_comm_codec_kit_config_set, reply, idOnly, random);
    expectRoundTrips("kit_config_get reply", zq_comm_codec_kit_config_get, reply, allFields, random);
    expectRoundTrips("config_hash_get reply", zq_comm_codec_config_hash_get, reply, allFields, random);
}

TEST(CodecProperties, CrashDumpsRoundTripRandomContent)
{
    std::mt19937 random(7002);
    for (int round = 0; round < roundTripsPerForm; ++round) {
        // The dump buffer is never null, also for an empty dump: a missing buffer is an error.
        Bytes content(300);
        for (auto& byte : content)
            byte = static_cast<uint8_t>(random());
        // Ranges from 0 to 299, so empty dumps are covered and the length never exceeds the
        // content.
        const auto length16 = static_cast<uint16_t>(random() % content.size());
        // The last member is the capacity for receiving. Encoding has to work with 0 there; the
        // decoding record below gives the real size.
        zq_comm_crash_dump_t original{0, length16, content.data(), 0};
        // The 3 bytes are the id and the 16-bit length: a dump of 3 bytes takes 6, as in 08 00 03
        // 01 02 03.
        Bytes wire(3 + size_t{length16});
        const auto length = static_cast<int32_t>(wire.size());
        ASSERT_EQ(zq_comm_codec_crash_dump(ZQ_COMM_ENCODE, ZQ_COMM_REPLY, &original, wire.data(), length), length);

        Bytes dump(300);
        zq_comm_crash_dump_t decoded{0, 0, dump.data(), static_cast<uint16_t>(dump.size())};
        ASSERT_EQ(zq_comm_codec_crash_dump(ZQ_COMM_DECODE, ZQ_COMM_REPLY, &decoded, wire.data(), length), length);
        ASSERT_EQ(fields(decoded), fields(original));
    }
}

namespace {

// Decodes the input with one codec in both forms from a buffer of exactly its size: the result
// is a failure or a length within the input.
template <typename Record> void expectBoundedDecode(Codec<Record> codec, const Bytes& input)
{
    for (const auto form : {ZQ_COMM_REQUEST, ZQ_COMM_REPLY}) {
        // A buffer of exactly the input's size lets the address sanitizer catch a read of even one
        // byte too many. The codec also takes a non-const pointer, so the input itself cannot be
        // passed.
        Bytes exact(input);
        Record record{};
        const int result = codec(ZQ_COMM_DECODE, form, &record, exact.data(), static_cast<int32_t>(exact.size()));
        // -1 is not accepted, because neither the record nor the buffer is missing. A success
        // consumes at least the id, so 0 is ruled out as well. Callers must pass at least one
        // byte.
        ASSERT_TRUE(result == -2 || (result >= 1 && result <= static_cast<int>(exact.size())))
            << result << " for " << toHex(input);
    }
}

void expectEveryDecoderBounded(const Bytes& input)
{
    expectBoundedDecode(zq_comm_codec_hello, input);
    expectBoundedDecode(zq_comm_codec_status_static, input);
    expectBoundedDecode(zq_comm_codec_status_dynamic, input);
    expectBoundedDecode(zq_comm_codec_pad_config_set, input);
    expectBoundedDecode(zq_comm_codec_pad_config_get, input);
    expectBoundedDecode(zq_comm_codec_pad_remove, input);
    expectBoundedDecode(zq_comm_codec_pad_config_list, input);
    expectBoundedDecode(zq_comm_codec_kit_config_set, input);
    expectBoundedDecode(zq_comm_codec_kit_config_get, input);
    expectBoundedDecode(zq_comm_codec_config_hash_get, input);
    expectBoundedDecode(zq_comm_codec_config_commit, input);
    expectBoundedDecode(zq_comm_codec_config_load, input);
    expectBoundedDecode(zq_comm_codec_enter_dfu, input);
    expectBoundedDecode(zq_comm_codec_reset, input);
    expectBoundedDecode(zq_comm_codec_debug, input);
    expectBoundedDecode(zq_comm_codec_error, input);

    // Deliberately small: the 16-bit length in the input can announce far more than 16 bytes, and
    // the decoder has to respect the capacity.
    uint8_t dump[16];
    zq_comm_crash_dump_t crashDump{0, 0, dump, sizeof dump};
    Bytes exact(input);
    const int result =
        zq_comm_codec_crash_dump(ZQ_COMM_DECODE, ZQ_COMM_REPLY, &crashDump, exact.data(), static_cast<int32_t>(exact.size()));
    // A successful crash dump consumes at least 3 bytes, the id and the length.
    ASSERT_TRUE(result == -2 || (result >= 3 && result <= static_cast<int>(exact.size())));
    ASSERT_TRUE(result < 0 || crashDump.length <= sizeof dump);

    // Here any negative result is fine, since the dispatch also answers -1 for an unknown id. The
    // inputs of this program stay far below 65536 bytes, so the cast loses nothing.
    const int received = zq_comm_handle_rx_raw(ZQ_COMM_REPLY, exact.data(), static_cast<uint16_t>(exact.size()));
    ASSERT_TRUE(received < 0 || received <= static_cast<int>(exact.size()));
}

Bytes randomBytes(std::mt19937& random, size_t length)
{
    Bytes bytes(length);
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

// Valid replies of every kind, the seeds of the mutations.
std::vector<Bytes> validReplies()
{
    return {
        hex("00 4B 56 4C 01 7E"),
        hex("01 0A 00 FF 12 03 B4 02 0C"),
        hex("02 11 22 C8 01 02 A0 B0 FF FF FD"),
        hex("08 00 03 01 02 03"),
        hex("10 01"),
        hex("11 00 7F 80 00 01 24 28 26 00 00 00 1F 01 02 03 37" + zeros(19) + zeros(4)),
        hex("12 05"),
        hex("13 80 01"),
        hex("14"),
        hex("15 " + kitWithDistinctBytesWire),
        hex("1D DE AD BE EF"),
        hex("1E"),
        hex("1F"),
        hex("80"),
        hex("81"),
        hex("8F 80 00 00 00 00 00 0D 01"),
        hex("FE 07"),
    };
}

// Applies one of seven changes to its own copy: flip a bit, set bit 7, cut short, insert, delete,
// append or overwrite a byte. The result can be empty, and an empty input is accepted.
Bytes mutate(Bytes bytes, std::mt19937& random)
{
    // An index of an existing byte, or 0 when there is none. That makes truncation and insertion
    // valid on an empty input; the cases that touch an existing byte check for emptiness
    // themselves.
    const auto position = [&] { return bytes.empty() ? 0 : random() % bytes.size(); };
    switch (random() % 7) {
    case 0:
        if (!bytes.empty())
            bytes[position()] ^= static_cast<uint8_t>(1u << (random() % 8));
        break;
    case 1:
        // In a packed body such a byte is not a legal System Exclusive data byte; on the first
        // byte it turns 0x66 into 0xE6, which is no longer the sensor's.
        if (!bytes.empty())
            bytes[position()] |= 0x80;
        break;
    case 2:
        // The new length is below the old one, so at least one byte goes unless the input was
        // already empty.
        bytes.resize(position());
        break;
    case 3:
        bytes.insert(bytes.begin() + static_cast<long>(position()), static_cast<uint8_t>(random()));
        break;
    case 4:
        if (!bytes.empty())
            bytes.erase(bytes.begin() + static_cast<long>(position()));
        break;
    case 5: {
        const Bytes tail = randomBytes(random, random() % 40);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        break;
    }
    default:
        if (!bytes.empty())
            bytes[position()] = static_cast<uint8_t>(random());
        break;
    }
    return bytes;
}

}  // namespace

TEST(DecoderRobustness, RandomAndMutatedMessagesStayWithinTheirBytes)
{
    std::mt19937 random(7003);
    // Lengths run from 1 to 80, never 0, as the bounded checks need an id byte.
    for (int round = 0; round < randomInputs; ++round)
        expectEveryDecoderBounded(randomBytes(random, 1 + random() % 80));

    const auto seeds = validReplies();
    for (int round = 0; round < mutatedInputs; ++round) {
        Bytes input = seeds[random() % seeds.size()];
        // Stacks one to three mutations. The number is drawn once in the loop header, not again at
        // each step.
        for (int step = 0, steps = 1 + static_cast<int>(random() % 3); step < steps; ++step)
            input = mutate(input, random);
        // Truncating or deleting can leave nothing, which the decoder checks do not take.
        if (!input.empty())
            expectEveryDecoderBounded(input);
    }
}

TEST(DecoderRobustness, UnpackingTheLongestAcceptedPayloadStaysInTheReceiveBuffer)
{
    std::mt19937 random(7004);
    for (int round = 0; round < 200; ++round) {
        // With the fuzz target's figures, a 512-byte buffer allows 512 * 8 / 7 = 585 packed bytes.
        // They hold 4095 bits: 511 whole bytes and 7 bits that still go into the last byte of the
        // buffer. One more packed byte would reach past it.
        const Bytes packed = randomBytes(random, SysexHandler::maxPackedPayload);
        Bytes output(SysexHandler::receiveBufferSize);
        EXPECT_EQ(unpack_sysex_to_8bit(output.data(), packed.data(), static_cast<int>(packed.size())), 511);
    }
}

TEST(DecoderRobustness, TheSysexHandlerReportsAtMostOneCallPerBody)
{
    std::mt19937 random(7005);
    FakeSysexSender sender;
    SysexHandler handler(sender);
    RecordingListener listener;
    handler.addListener(&listener);

    size_t expectedAtMost = 0;
    // Compares running totals, so a surplus call stays visible until later sensor bodies raise the
    // bound. It is an upper bound only: a body with the right first byte may still be malformed
    // and go unreported. A failed assertion leaves just this lambda, and the loops go on.
    const auto receive = [&](const Bytes& body) {
        Bytes exact(body);
        handler.handleSysexData(exact.data(), static_cast<unsigned int>(exact.size()));
        const bool sensorBody = !body.empty() && body[0] == 0x66;
        expectedAtMost += sensorBody ? 1 : 0;
        ASSERT_LE(listener.callCount(), expectedAtMost) << toHex(body);
    };

    for (int round = 0; round < randomInputs; ++round) {
        // Up to 699 bytes, so some bodies are longer than the handler's largest payload, and some
        // are empty.
        Bytes body = randomBytes(random, random() % 700);
        // Left to chance, about one body in 256 would start with 0x66; this raises it to roughly
        // half.
        if (!body.empty() && random() % 2 == 0)
            body[0] = 0x66;
        receive(body);
    }

    // Mutating the packed form, manufacturer byte included, damages the framing and the packing as
    // well as the message. Empty results are passed on here, unlike in the decoder test.
    std::vector<Bytes> seeds;
    for (const auto& reply : validReplies())
        seeds.push_back(bodyOf(reply));
    for (int round = 0; round < mutatedInputs; ++round) {
        Bytes body = seeds[random() % seeds.size()];
        for (int step = 0, steps = 1 + static_cast<int>(random() % 3); step < steps; ++step)
            body = mutate(body, random);
        receive(body);
    }
    // None of the bodies received above may make the handler send anything.
    EXPECT_TRUE(sender.sentBodies().empty());
}
