/*
 * Turns the text of an environment variable into four handshake bytes, or falls back to the
 * built-in bytes when the text is absent or malformed, and keeps that choice for the rest of the
 * run.
 */
#include "Communication/SensorProtocolSettings.h"
#include "runtime/Log.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace {

std::optional<uint8_t> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

}  // namespace

std::optional<SensorProtocolSettings::HandshakeConstant> SensorProtocolSettings::parseHandshakeConstant(std::string_view text)
{
    HandshakeConstant constant{};
    // The exact length keeps the indexes below in range (at most 7) and turns away an empty text
    // or a "0x" prefix before eight digits.
    if (text.size() != constant.size() * 2)
        return std::nullopt;
    for (size_t i = 0; i < constant.size(); ++i) {
        const auto high = hexDigit(text[2 * i]);
        const auto low = hexDigit(text[2 * i + 1]);
        if (!high || !low)
            return std::nullopt;
        // The first digit is the upper half: '1' and 'c' give (1 << 4) | 12 = 0x1C.
        constant[i] = static_cast<uint8_t>((*high << 4) | *low);
    }
    return constant;
}

SensorProtocolSettings::HandshakeConstant SensorProtocolSettings::handshakeConstantFrom(const char* environmentValue)
{
    if (environmentValue == nullptr)
        return defaultHandshakeConstant;
    if (const auto parsed = parseHandshakeConstant(environmentValue))
        return *parsed;
    // The value itself is left out of the log: it is the sensors' firmware constant.
    kelvanto::log::warning(juce::String(handshakeConstantVariable) +
                           " must be exactly 8 hexadecimal digits; the built-in sensor handshake constant is used instead");
    return defaultHandshakeConstant;
}

SensorProtocolSettings::HandshakeConstant SensorProtocolSettings::handshakeConstant()
{
    // Initialised once, even when several threads make the first call together; later changes of
    // the variable have no effect.
    static const HandshakeConstant constant = handshakeConstantFrom(std::getenv(handshakeConstantVariable));
    return constant;
}
