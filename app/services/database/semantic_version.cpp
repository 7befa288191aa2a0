/*
 * Turns a version text into numbers and identifiers and ranks two parsed versions. Parsing works
 * from the end of the text inwards: it cuts off the build data, then the pre-release, and reads
 * what is left as dotted numbers, checking each piece before keeping it. Comparison uses the
 * parsed fields alone, numbers first and pre-release identifiers only on a tie.
 */
#include "services/database/semantic_version.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace kelvanto {

namespace {

bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isIdentifier(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// Keeps empty pieces, so "1..2" gives "1", "" and "2", and an empty text gives one empty piece;
// the callers' checks then refuse them.
std::vector<std::string_view> splitDots(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const auto dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            return parts;
        start = dot + 1;
    }
}

// Compares two numeric identifiers of any length without overflow.
std::strong_ordering compareNumbers(std::string_view a, std::string_view b)
{
    // Without leading zeros the longer number is the larger: "007" against "12" becomes "7"
    // against "12", one digit against two. For all zeros the search finds nothing, and min turns
    // that into the full length, leaving an empty text.
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
    if (a.size() != b.size())
        return a.size() <=> b.size();
    return a.compare(b) <=> 0;
}

std::strong_ordering compareIdentifiers(std::string_view a, std::string_view b)
{
    const bool aNumeric = isDigits(a);
    const bool bNumeric = isDigits(b);
    if (aNumeric && bNumeric)
        return compareNumbers(a, b);
    if (aNumeric != bNumeric)
        return aNumeric ? std::strong_ordering::less : std::strong_ordering::greater;
    return a.compare(b) <=> 0;
}

}  // namespace

SemanticVersion SemanticVersion::parse(std::string_view text)
{
    const auto fail = [&]() -> VersionFormatError {
        std::string message(text);
        message.append(" is not a semantic version (major.minor.patch)");
        return VersionFormatError("the version " + message);
    };
    SemanticVersion version;
    std::string_view rest = text;
    // The build data must go first because it may contain a minus: in "1.0.0+a-b" the search below
    // would otherwise find a pre-release.
    if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
        const auto build = rest.substr(plus + 1);
        for (const auto identifier : splitDots(build))
            if (!isIdentifier(identifier))
                throw fail();
        version.build = std::string(build);
        rest = rest.substr(0, plus);
    }
    if (const auto minus = rest.find('-'); minus != std::string_view::npos) {
        for (const auto identifier : splitDots(rest.substr(minus + 1))) {
            if (!isIdentifier(identifier))
                throw fail();
            version.preRelease.emplace_back(identifier);
        }
        rest = rest.substr(0, minus);
    }
    const auto numbers = splitDots(rest);
    if (numbers.size() > 3)
        throw fail();
    std::uint64_t* const fields[] = {&version.major, &version.minor, &version.patch};
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        const auto number = numbers[index];
        if (!isDigits(number))
            throw fail();
        // A number beyond 64 bits is refused here. Fields without a number keep their 0.
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), *fields[index]);
        if (error != std::errc() || end != number.data() + number.size())
            throw fail();
    }
    return version;
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const
{
    if (const auto order = std::tie(major, minor, patch) <=> std::tie(other.major, other.minor, other.patch); order != 0)
        return order;
    // False orders before true, so 1.0.0-beta (not empty) comes before 1.0.0 (empty), and two
    // releases are equal.
    if (preRelease.empty() || other.preRelease.empty())
        return preRelease.empty() <=> other.preRelease.empty();
    const auto common = std::min(preRelease.size(), other.preRelease.size());
    for (std::size_t index = 0; index < common; ++index)
        if (const auto order = compareIdentifiers(preRelease[index], other.preRelease[index]); order != 0)
            return order;
    return preRelease.size() <=> other.preRelease.size();
}

}  // namespace kelvanto
