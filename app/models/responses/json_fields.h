#pragma once
// Strict reading of the web service's JSON bodies into response records: a required key must be
// present with its type, integers must arrive as JSON integers, and a field read as a real takes
// any JSON number. A body of the wrong shape fails with ResponseFormatError naming the key.

#include "models/database/date_time.h"
#include "runtime/Error.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvanto {

// A JSON value of a web response or request body.
using Json = nlohmann::json;
// A JSON value whose object keys keep the order they were written in: the documents whose key
// order is part of their form (request bodies).
using OrderedJson = nlohmann::ordered_json;

// A web service body that does not have the shape its record needs.
class ResponseFormatError : public runtime::Error {
public:
    explicit ResponseFormatError(const std::string& description)
        : runtime::Error(runtime::ErrorKind::parse, description)
    {
    }
};

// Reads the members of one JSON object. `record` names the record being built in error messages,
// such as "PadResponse".
class JsonFields {
public:
    JsonFields(const Json& object, std::string_view record);

    std::int64_t integer(std::string_view key) const;
    double real(std::string_view key) const;
    bool boolean(std::string_view key) const;
    std::string text(std::string_view key) const;
    std::optional<std::string> optionalText(std::string_view key) const;
    std::optional<std::int64_t> optionalInteger(std::string_view key) const;
    // An ISO-8601 date and time given as text.
    DateTime dateTime(std::string_view key) const;
    std::vector<std::int64_t> integerList(std::string_view key) const;
    std::vector<std::string> textList(std::string_view key) const;

    // The member under `key`, which must be a JSON object or a list.
    const Json& object(std::string_view key) const;
    const Json& list(std::string_view key) const;

    // Builds one record per element of the list under `key` with Record::fromJson.
    template <typename Record> std::vector<Record> records(std::string_view key) const
    {
        std::vector<Record> result;
        for (const auto& element : list(key))
            result.push_back(Record::fromJson(element));
        return result;
    }

    // The same for a list that may be missing or null: no records then.
    template <typename Record> std::vector<Record> optionalRecords(std::string_view key) const
    {
        if (isAbsent(key))
            return {};
        return records<Record>(key);
    }

private:
    bool isAbsent(std::string_view key) const;
    [[noreturn]] void fail(std::string_view key, std::string_view expected) const;
    const Json& member(std::string_view key, bool (Json::*hasType)() const noexcept, std::string_view expected) const;

    const Json& object_;
    std::string record_;
};

// The value, or JSON null when it is absent.
template <typename T> Json orNull(const std::optional<T>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

// A JSON list of the records' toJson().
template <typename Record> Json jsonListOf(const std::vector<Record>& records)
{
    Json list = Json::array();
    for (const auto& record : records)
        list.push_back(record.toJson());
    return list;
}

// The elements of a body that must be a JSON list; `what` names the list in the error.
const Json& jsonList(const Json& body, std::string_view what);

// One record per element of a body that must be a JSON list, built with Record::fromJson in the
// list's order; the first element of the wrong shape fails the whole list.
template <typename Record> std::vector<Record> recordsOf(const Json& body, std::string_view what)
{
    std::vector<Record> records;
    for (const auto& element : jsonList(body, what))
        records.push_back(Record::fromJson(element));
    return records;
}

}  // namespace kelvanto
