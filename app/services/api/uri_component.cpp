/*
 * Percent-encodes text byte by byte in one pass, without checking that it is valid UTF-8.
 */
#include "services/api/uri_component.h"

#include <cctype>

namespace kelvanto {

std::string encodeUriComponent(std::string_view text)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        // A plain char may be negative, which isalnum does not accept and which would index
        // hexDigits out of range.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            encoded += c;
            continue;
        }
        switch (c) {
        case '-':
        case '_':
        case '.':
        case '!':
        case '~':
        case '*':
        case '\'':
        case '(':
        case ')':
            encoded += c;
            break;
        default:
            encoded += '%';
            // High half first: byte 0xC3 gives "%C3".
            encoded += hexDigits[byte >> 4];
            encoded += hexDigits[byte & 0x0F];
        }
    }
    return encoded;
}

}  // namespace kelvanto
