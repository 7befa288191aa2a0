#pragma once
// Column maps: a database row as a map of column key to value (null, integer, real or text),
// and the strict reading that the row models use to build their records from one.

#include "models/database/date_time.h"
#include "runtime/Error.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvanto {

// A row, keyed by column name, in column order.
using ColumnMap = nlohmann::ordered_json;

// A row's value is missing or of the wrong type for the record being built from it.
class RowFormatError : public runtime::Error {
public:
    explicit RowFormatError(const std::string& description)
        : runtime::Error(runtime::ErrorKind::parse, description)
    {
    }
};

// Reads the columns of one row for a record, checking every value's type. Required readers
// throw RowFormatError for a missing key, a null or a value of another type; the optional
// readers accept a missing key or a null as absent. Integers and reals are never converted
// into one another, except by `realOrInteger`.
class ColumnReader {
public:
    // `table` names the row's table in error messages.
    ColumnReader(const ColumnMap& row, std::string_view table);

    std::int64_t integer(std::string_view key) const;
    std::optional<std::int64_t> optionalInteger(std::string_view key) const;
    double realOrInteger(std::string_view key) const;
    std::string text(std::string_view key) const;
    std::optional<std::string> optionalText(std::string_view key) const;
    DateTime dateTime(std::string_view key) const;
    std::optional<DateTime> optionalDateTime(std::string_view key) const;

    // The value under `key`, or null when the key is missing.
    const ColumnMap& value(std::string_view key) const;

    [[noreturn]] void fail(std::string_view key, std::string_view expected) const;

private:
    const ColumnMap& row_;
    std::string table_;
};

// Column values for optional fields: the value, or null when absent.
ColumnMap columnValue(const std::optional<std::int64_t>& value);
ColumnMap columnValue(const std::optional<std::string>& value);
ColumnMap columnValue(const std::optional<DateTime>& value);

}  // namespace kelvanto
