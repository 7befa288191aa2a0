/*
 * Checks and extracts typed members of JSON objects for the response records. Required scalars,
 * objects and lists go through member(), which tests presence and type and hands failures to
 * fail(). The optional readers first ask isAbsent() and then use the strict reader, so only a
 * missing or null value is forgiven. Errors name the record and key but describe the value without
 * quoting it.
 */
#include "models/responses/json_fields.h"

#include "runtime/BoundedJson.h"

#include <limits>

namespace kelvanto {

namespace {

// Kind and size only: the value came from outside and may be a token.
std::string describe(const Json& value)
{
    return runtime::describeJsonValue(value);
}

// Integers beyond the 64-bit signed range are refused rather than wrapped.
bool isInteger(const Json& value)
{
    // The library keeps signed and unsigned integers apart, and only an unsigned one can exceed
    // the limit. 9223372036854775807 passes, one more is refused, and negative numbers skip the
    // comparison.
    return value.is_number_integer() &&
        (!value.is_number_unsigned() ||
         value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
}

}  // namespace

// Only a reference to the object is kept, so the JSON must outlive this reader; the record name is
// copied.
JsonFields::JsonFields(const Json& object, std::string_view record)
    : object_(object),
      record_(record)
{
    if (!object_.is_object())
        throw ResponseFormatError(record_ + ": expected a JSON object, got " + describe(object_));
}

// Looks the key up again to tell a missing key from a wrong value. It never returns, which lets
// callers use the value right after their check.
void JsonFields::fail(std::string_view key, std::string_view expected) const
{
    const auto found = object_.find(key);
    const std::string got = found == object_.end() ? "no such key" : describe(*found);
    throw ResponseFormatError(record_ + "." + std::string(key) + ": expected " + std::string(expected) + ", got " + got);
}

// hasType is one of the library's own type tests, called on the found value. The end() test must
// precede it, as there is no value to ask otherwise. The result refers into the source JSON.
const Json& JsonFields::member(std::string_view key, bool (Json::*hasType)() const noexcept, std::string_view expected) const
{
    const auto found = object_.find(key);
    if (found == object_.end() || !((*found).*hasType)())
        fail(key, expected);
    return *found;
}

std::int64_t JsonFields::integer(std::string_view key) const
{
    // The type test refuses 3.0, which the library holds as a floating-point number; the second
    // test refuses integers beyond the signed range.
    const auto& value = member(key, &Json::is_number_integer, "an integer");
    if (!isInteger(value))
        fail(key, "an integer of at most 64 bits");
    return value.get<std::int64_t>();
}

double JsonFields::real(std::string_view key) const
{
    return member(key, &Json::is_number, "a number").get<double>();
}

bool JsonFields::boolean(std::string_view key) const
{
    return member(key, &Json::is_boolean, "a boolean").get<bool>();
}

std::string JsonFields::text(std::string_view key) const
{
    return member(key, &Json::is_string, "a text").get<std::string>();
}

bool JsonFields::isAbsent(std::string_view key) const
{
    const auto found = object_.find(key);
    return found == object_.end() || found->is_null();
}

std::optional<std::string> JsonFields::optionalText(std::string_view key) const
{
    if (isAbsent(key))
        return std::nullopt;
    return text(key);
}

std::optional<std::int64_t> JsonFields::optionalInteger(std::string_view key) const
{
    if (isAbsent(key))
        return std::nullopt;
    return integer(key);
}

DateTime JsonFields::dateTime(std::string_view key) const
{
    // A value that is not text already fails inside text(), so the check below only meets text
    // that does not parse.
    const auto parsed = DateTime::parse(text(key));
    if (!parsed)
        fail(key, "an ISO-8601 date and time");
    return *parsed;
}

std::vector<std::int64_t> JsonFields::integerList(std::string_view key) const
{
    std::vector<std::int64_t> values;
    // One wrong element fails the whole list, and the message then describes the list, not the
    // element.
    for (const auto& element : list(key)) {
        if (!isInteger(element))
            fail(key, "a list of integers");
        values.push_back(element.get<std::int64_t>());
    }
    return values;
}

std::vector<std::string> JsonFields::textList(std::string_view key) const
{
    std::vector<std::string> values;
    for (const auto& element : list(key)) {
        if (!element.is_string())
            fail(key, "a list of texts");
        values.push_back(element.get<std::string>());
    }
    return values;
}

const Json& JsonFields::object(std::string_view key) const
{
    return member(key, &Json::is_object, "an object");
}

const Json& JsonFields::list(std::string_view key) const
{
    return member(key, &Json::is_array, "a list");
}

// Returns the body itself, not a copy, so the result is valid only as long as the caller's JSON.
const Json& jsonList(const Json& body, std::string_view what)
{
    if (!body.is_array())
        throw ResponseFormatError(std::string(what) + ": expected a JSON list, got " + describe(body));
    return body;
}

}  // namespace kelvanto
