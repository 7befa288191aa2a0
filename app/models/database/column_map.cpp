/*
 * Reads typed values out of a database row and turns optional fields back into column values. Each
 * reader looks its column up through value(), checks the type before converting, and ends in
 * fail() when the type is wrong. The optional readers handle only null or absence themselves and
 * leave the rest to the required ones, so a present value of the wrong type still throws.
 */
#include "models/database/column_map.h"

#include "runtime/BoundedJson.h"

#include <limits>

namespace kelvanto {

namespace {

const ColumnMap& nullValue()
{
    // One shared null with static lifetime, so value() can return a reference even for a missing
    // key.
    static const ColumnMap value = nullptr;
    return value;
}

// Kind and size only: a column may hold what the web service sent.
std::string describe(const ColumnMap& value)
{
    return runtime::describeJsonValue(value);
}

bool fitsInteger(const ColumnMap& value)
{
    // is_number_integer() is also true for unsigned values, so those are checked against the
    // signed limit: 9223372036854775808 is refused here instead of wrapping to a negative number
    // in get().
    return value.is_number_integer() &&
        (value.is_number_unsigned() == false ||
         value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
}

}  // namespace

ColumnReader::ColumnReader(const ColumnMap& row, std::string_view table)
    : row_(row),
      table_(table)
{
    // row_ is a reference, so the row must outlive the reader. Checking for an object here lets
    // the later lookups by key rely on it.
    if (!row_.is_object())
        throw RowFormatError("a " + table_ + " row must be a column map, got " + describe(row_));
}

const ColumnMap& ColumnReader::value(std::string_view key) const
{
    const auto found = row_.find(key);
    return found == row_.end() ? nullValue() : *found;
}

void ColumnReader::fail(std::string_view key, std::string_view expected) const
{
    const auto& found = value(key);
    // value() gives null both for a stored null and for a missing key, so contains() tells them
    // apart in the message.
    const std::string got = row_.contains(key) ? describe(found) : "no such column";
    throw RowFormatError(table_ + "." + std::string(key) + ": expected " + std::string(expected) + ", got " + got);
}

std::int64_t ColumnReader::integer(std::string_view key) const
{
    const auto& found = value(key);
    if (!fitsInteger(found))
        fail(key, "an integer");
    return found.get<std::int64_t>();
}

std::optional<std::int64_t> ColumnReader::optionalInteger(std::string_view key) const
{
    if (value(key).is_null())
        return std::nullopt;
    return integer(key);
}

double ColumnReader::realOrInteger(std::string_view key) const
{
    const auto& found = value(key);
    if (found.is_number_float())
        return found.get<double>();
    // Large integers lose precision in the cast, as a double holds them exactly only up to 2^53.
    if (!fitsInteger(found))
        fail(key, "a number");
    return static_cast<double>(found.get<std::int64_t>());
}

std::string ColumnReader::text(std::string_view key) const
{
    const auto& found = value(key);
    if (!found.is_string())
        fail(key, "a text");
    return found.get<std::string>();
}

std::optional<std::string> ColumnReader::optionalText(std::string_view key) const
{
    if (value(key).is_null())
        return std::nullopt;
    return text(key);
}

DateTime ColumnReader::dateTime(std::string_view key) const
{
    const auto& found = value(key);
    if (!found.is_string())
        fail(key, "an ISO-8601 date-time text");
    // Text that parses as no date-time fails just like a value of another type.
    if (auto parsed = DateTime::parse(found.get_ref<const std::string&>()))
        return *parsed;
    fail(key, "an ISO-8601 date-time text");
}

std::optional<DateTime> ColumnReader::optionalDateTime(std::string_view key) const
{
    if (value(key).is_null())
        return std::nullopt;
    return dateTime(key);
}

ColumnMap columnValue(const std::optional<std::int64_t>& value)
{
    return value ? ColumnMap(*value) : ColumnMap(nullptr);
}

ColumnMap columnValue(const std::optional<std::string>& value)
{
    return value ? ColumnMap(*value) : ColumnMap(nullptr);
}

ColumnMap columnValue(const std::optional<DateTime>& value)
{
    return value ? ColumnMap(value->toIso8601()) : ColumnMap(nullptr);
}

}  // namespace kelvanto
