#pragma once
// Percent-encoding of a value placed in a URL's query.

#include <string>
#include <string_view>

namespace kelvanto {

// The text encoded as a URI component: ASCII letters, digits and - _ . ! ~ * ' ( ) stay, every
// other byte of its UTF-8 becomes %XX (upper-case hexadecimal), so "/" becomes %2F.
std::string encodeUriComponent(std::string_view text);

}  // namespace kelvanto
