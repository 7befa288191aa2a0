#pragma once
// Helpers shared by the sensor protocol tests: hex byte strings, an independent reference of the
// 7-bit packing (a plain bit loop, so that expected frames never come from the packer under
// test), and a kit record fixture with its hand-written wire bytes.

#include "zq_protocol.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace protocol_test {

using Bytes = std::vector<uint8_t>;

// "66 01 00" -> {0x66, 0x01, 0x00}; blanks are ignored.
inline Bytes hex(const std::string& text)
{
    Bytes bytes;
    std::string digits;
    for (char c : text)
        if (c != ' ')
            digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::string toHex(const uint8_t* data, size_t size)
{
    std::string text;
    char digits[4];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(digits, sizeof digits, i == 0 ? "%02x" : " %02x", data[i]);
        text += digits;
    }
    return text;
}

inline std::string toHex(const Bytes& bytes)
{
    return toHex(bytes.data(), bytes.size());
}

// The message read as one bit stream, least significant bit of the first byte first, cut into
// groups of 7 bits, each group one byte.
inline Bytes referencePack(const Bytes& message)
{
    Bytes packed;
    const size_t bits = message.size() * 8;
    for (size_t start = 0; start < bits; start += 7) {
        uint8_t group = 0;
        for (size_t bit = 0; bit < 7 && start + bit < bits; ++bit) {
            const size_t position = start + bit;
            if ((message[position / 8] >> (position % 8)) & 1)
                group = static_cast<uint8_t>(group | (1 << bit));
        }
        packed.push_back(group);
    }
    return packed;
}

// The System Exclusive body of a message: the manufacturer byte and the packed message.
inline Bytes bodyOf(const Bytes& message)
{
    Bytes body{0x66};
    const Bytes packed = referencePack(message);
    body.insert(body.end(), packed.begin(), packed.end());
    return body;
}

inline Bytes bodyOf(const std::string& messageHex)
{
    return bodyOf(hex(messageHex));
}

// " 00" repeated: NUL padding in hand-written messages.
inline std::string zeros(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " 00";
    return text;
}

// A kit record whose bytes are all different (kit byte i is 0x10 + i), so that the wire order
// shows in the bytes, and its wire body after the id: kit bytes 0-3, then 5 before 4, 6-17, the
// text, and the word last.
inline zq_comm_kit_config_t kitWithDistinctBytes()
{
    zq_comm_kit_config_t kit{};
    for (int i = 0; i < ZQ_COMM_KIT_BYTES; ++i)
        kit.bytes[i] = static_cast<uint8_t>(0x10 + i);
    const char text[] = "KitText";
    std::memcpy(kit.text, text, sizeof text - 1);
    kit.word = 0x01020304;
    return kit;
}

inline const std::string kitWithDistinctBytesWire = "10 11 12 13 15 14 16 17 18 19 1A 1B 1C 1D 1E 1F 20 21"
                                                    " 4B 69 74 54 65 78 74" +
    zeros(13) + " 01 02 03 04";

}  // namespace protocol_test
