#pragma once
// Semantic version texts of the sound libraries, parsed and ordered by semantic-version
// precedence. Parsing is lenient about missing parts: "1" and "1.0" read as 1.0.0, because the
// built-in library is stored as "1.0" and must still compare with the web service's versions.

#include "runtime/Error.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvanto {

class VersionFormatError : public runtime::Error {
public:
    explicit VersionFormatError(const std::string& description)
        : runtime::Error(runtime::ErrorKind::parse, description)
    {
    }
};

struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> preRelease{};  // the identifiers after "-", empty for a release
    std::string build{};  // after "+"; kept, but it plays no part in the order

    // Reads "major[.minor[.patch]][-pre.release][+build]". Throws VersionFormatError for any
    // other text.
    static SemanticVersion parse(std::string_view text);

    // Precedence: major, minor and patch numerically; a pre-release comes before its release;
    // pre-release identifiers compare one by one, numbers numerically and below words, words in
    // ASCII order, and a shorter list first when all before are equal. Build data is ignored.
    std::strong_ordering operator<=>(const SemanticVersion& other) const;
    bool operator==(const SemanticVersion& other) const { return (*this <=> other) == 0; }
};

}  // namespace kelvanto
