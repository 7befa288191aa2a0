// Library versions: lenient about missing parts, strict about everything else, ordered by
// semantic-version precedence.
#include "services/database/semantic_version.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

TEST(SemanticVersion, OrdersByPrecedence)
{
    // Each version is lower than the next.
    const char* ascending[] = {
        "0.9.9",
        "1.0.0-alpha",
        "1.0.0-alpha.1",
        "1.0.0-alpha.beta",
        "1.0.0-beta",
        "1.0.0-beta.2",
        "1.0.0-beta.11",
        "1.0.0-rc.1",
        "1.0",
        "1.0.1",
        "1.1",
        "1.10.0",
        "2",
        "10.0.0",
        "18446744073709551615.0.0",
    };
    // Neighbours are compared in both directions. Numeric parts count as numbers, so beta.2 comes
    // before beta.11 and 1.1 before 1.10.0, and a pre-release such as 1.0.0-rc.1 comes before 1.0.
    // The last entry's major is 2^64 - 1, the largest value a 64-bit unsigned integer holds.
    for (std::size_t index = 0; index + 1 < std::size(ascending); ++index) {
        SCOPED_TRACE(std::string(ascending[index]) + " < " + ascending[index + 1]);
        EXPECT_LT(SemanticVersion::parse(ascending[index]), SemanticVersion::parse(ascending[index + 1]));
        EXPECT_GT(SemanticVersion::parse(ascending[index + 1]), SemanticVersion::parse(ascending[index]));
    }
}

TEST(SemanticVersion, MissingPartsAndBuildDataCompareEqual)
{
    // A missing minor or patch counts as 0, text after the + plays no part in the comparison, and
    // a leading zero as in 01.2.3 is accepted.
    const std::pair<const char*, const char*> equal[] = {
        {"1.0", "1.0.0"}, {"1", "1.0.0"}, {"1.0.0+build.1", "1.0.0+build.2"}, {"01.2.3", "1.2.3"}, {"1.0-rc.1", "1.0.0-rc.1"},
    };
    for (const auto& [a, b] : equal)
        EXPECT_EQ(SemanticVersion::parse(a), SemanticVersion::parse(b)) << a << " = " << b;
}

TEST(SemanticVersion, RefusesWhatIsNoVersion)
{
    // 99999999999999999999 is above 2^64 - 1, so a major that large must be refused, not wrapped
    // or clamped.
    const char* invalid[] = {"",       "latest",        "1.2.3.4", "1..2",        "1.2.",   "v1.2.3",
                             "1.2.3-", "1.2.3-beta..1", "1.2.3+",  "1.2.3-be ta", "-1.0.0", "99999999999999999999.0.0",
                             " 1.0"};
    for (const auto* text : invalid)
        EXPECT_THROW(SemanticVersion::parse(text), VersionFormatError) << "\"" << text << "\"";
}

}  // namespace
}  // namespace kelvanto
