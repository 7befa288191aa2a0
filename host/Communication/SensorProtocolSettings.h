#pragma once
// The sensor protocol's settings. The 4-byte handshake constant must match the sensors'
// firmware, so it is not fixed in code: the built-in value is overridden by the environment
// variable KELVANTO_SENSOR_HANDSHAKE_CONSTANT, 8 hexadecimal digits, first byte first.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

class SensorProtocolSettings {
public:
    using HandshakeConstant = std::array<uint8_t, 4>;

    static constexpr const char* handshakeConstantVariable = "KELVANTO_SENSOR_HANDSHAKE_CONSTANT";
    static constexpr HandshakeConstant defaultHandshakeConstant{0x4B, 0x56, 0x4C, 0x01};

    // The constant in effect for this run; the environment is read once, at the first call.
    static HandshakeConstant handshakeConstant();

    // The constant that `environmentValue` (null when the variable is unset) selects: its value
    // when it is exactly 8 hexadecimal digits, otherwise the built-in value, with a log line
    // when the variable was set but malformed.
    static HandshakeConstant handshakeConstantFrom(const char* environmentValue);

    static std::optional<HandshakeConstant> parseHandshakeConstant(std::string_view text);
};
