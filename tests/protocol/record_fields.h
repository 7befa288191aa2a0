/*
 * Turns protocol records into tuples that the tests can compare with one equality check and print
 * on failure. The overloads of fields are chosen by record type, and single bytes are widened to
 * int so that they print as numbers. The helpers after them give generic test code one way to
 * reach a record's id and one type for the codec functions.
 */
#pragma once
// Every field of each protocol record as a comparable, printable tuple, so that tests compare
// records field by field (padding bytes play no part).

#include "zq_protocol.h"

#include <cstdint>
#include <tuple>
#include <vector>

namespace protocol_test {

template <size_t N> std::vector<int> bytesOf(const uint8_t (&array)[N])
{
    return std::vector<int>(array, array + N);
}

inline auto fields(const zq_comm_id_only_t& m)
{
    return std::tuple(m.id);
}
inline auto fields(const zq_comm_hello_t& m)
{
    return std::tuple(m.id, bytesOf(m.constant), int(m.extra));
}
inline auto fields(const zq_comm_status_static_t& m)
{
    return std::tuple(m.id, bytesOf(m.address), int(m.hardware_version), int(m.firmware_version));
}
inline auto fields(const zq_comm_status_dynamic_t& m)
{
    return std::tuple(m.id, int(m.status[0]), int(m.status[1]), int(m.battery), int(m.status_words[0]), int(m.status_words[1]),
                      int(m.status_words[2]), int(m.temperature));
}
// Compares the dump's content, not its address, and leaves out the buffer capacity, which may
// differ between sender and receiver. A non-null data must point to at least length readable
// bytes.
inline auto fields(const zq_comm_crash_dump_t& m)
{
    return std::tuple(m.id, int(m.length), m.data == nullptr ? std::vector<int>{} : std::vector<int>(m.data, m.data + m.length));
}
inline auto fields(const zq_comm_pad_config_t& m)
{
    return std::tuple(m.id, int(m.slot), std::vector<int>{m.yaw_lower, m.yaw_upper, m.pitch_lower, m.pitch_upper},
                      std::vector<int>{m.note_normal, m.note_left, m.note_right, m.note_spare, m.cc_pitch, m.spare, m.pad_number},
                      std::vector<int>{m.red, m.green, m.blue}, bytesOf(m.name), bytesOf(m.trailing));
}
inline auto fields(const zq_comm_pad_config_set_t& m)
{
    return std::tuple(fields(m.config), int(m.result));
}
inline auto fields(const zq_comm_pad_slot_t& m)
{
    return std::tuple(m.id, int(m.slot));
}
inline auto fields(const zq_comm_pad_config_list_t& m)
{
    return std::tuple(m.id, int(m.slot_list));
}
inline auto fields(const zq_comm_kit_config_t& m)
{
    return std::tuple(m.id, bytesOf(m.bytes), m.word, bytesOf(m.text));
}
inline auto fields(const zq_comm_config_hash_get_t& m)
{
    return std::tuple(m.id, m.hash);
}
inline auto fields(const zq_comm_debug_t& m)
{
    return std::tuple(m.id, m.code, m.value);
}
inline auto fields(const zq_comm_error_t& m)
{
    return std::tuple(m.id, int(m.code));
}

template <typename Record> uint32_t& messageIdOf(Record& m)
{
    return m.id;
}

// This record keeps its id inside the nested config. Overload resolution prefers this plain
// function to the equally good template above.
inline uint32_t& messageIdOf(zq_comm_pad_config_set_t& m)
{
    return m.config.id;
}

template <typename Record> using Codec = int (*)(zq_comm_direction_t, zq_comm_form_t, Record*, uint8_t*, int32_t);

}  // namespace protocol_test
