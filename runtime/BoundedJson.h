#pragma once
// Parsing JSON that comes from outside the process (web answers, the preferences and settings
// files, JSON texts stored in the database) with a nesting limit.
//
// nlohmann's parser itself does not recurse, but copying, dumping and comparing a value do: an
// answer of a hundred thousand nested "[" would overflow the stack the first time anything
// described or copied it. A document nested deeper than the limit is refused while it is being
// parsed, so no value beyond the limit ever exists.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvanto::runtime {

// Far above anything the app's own documents need (a sound library nests eight levels).
inline constexpr std::size_t jsonNestingLimit = 64;

enum class JsonRefusal {
    none,  // parsed
    notJson,  // a syntax error, or not one complete document
    tooDeep,  // nested deeper than the limit
};

namespace detail {

// Builds the value as nlohmann's own parser does, and stops the parse at the first object or list
// that would go deeper than the limit.
template <typename BasicJson> class BoundedDomBuilder {
public:
    using number_integer_t = typename BasicJson::number_integer_t;
    using number_unsigned_t = typename BasicJson::number_unsigned_t;
    using number_float_t = typename BasicJson::number_float_t;
    using string_t = typename BasicJson::string_t;
    using binary_t = typename BasicJson::binary_t;

    BoundedDomBuilder(BasicJson& result, std::size_t limit)
        : dom_(result, false),
          limit_(limit)
    {
    }

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) { return dom_.number_float(value, text); }
    bool string(string_t& value) { return dom_.string(value); }
    bool binary(binary_t& value) { return dom_.binary(value); }
    bool key(string_t& value) { return dom_.key(value); }

    bool start_object(std::size_t elements) { return enter() && dom_.start_object(elements); }
    bool end_object()
    {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t elements) { return enter() && dom_.start_array(elements); }
    bool end_array()
    {
        --depth_;
        return dom_.end_array();
    }

    template <typename Exception> bool parse_error(std::size_t position, const std::string& token, const Exception& error)
    {
        return dom_.parse_error(position, token, error);
    }

    bool tooDeep() const noexcept { return tooDeep_; }

private:
    bool enter()
    {
        if (++depth_ > limit_) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<BasicJson> dom_;
    std::size_t limit_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace detail

// Parses `text` as one JSON document of at most `limit` levels of objects and lists. Gives a
// discarded value (is_discarded()) when the text is refused, and says why through `refusal`.
template <typename BasicJson = nlohmann::json>
BasicJson parseBoundedJson(std::string_view text, JsonRefusal* refusal = nullptr, std::size_t limit = jsonNestingLimit)
{
    BasicJson result;
    detail::BoundedDomBuilder<BasicJson> builder(result, limit);
    const bool parsed = BasicJson::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true);
    JsonRefusal outcome = JsonRefusal::none;
    if (!parsed || result.is_discarded())
        outcome = builder.tooDeep() ? JsonRefusal::tooDeep : JsonRefusal::notJson;
    if (refusal != nullptr)
        *refusal = outcome;
    if (outcome != JsonRefusal::none)
        return BasicJson(BasicJson::value_t::discarded);
    return result;
}

// "not JSON" or "nested deeper than 64 levels", for error texts; empty for JsonRefusal::none.
inline std::string describeRefusal(JsonRefusal refusal)
{
    switch (refusal) {
    case JsonRefusal::none:
        return {};
    case JsonRefusal::notJson:
        return "not JSON";
    case JsonRefusal::tooDeep:
        return "nested deeper than " + std::to_string(jsonNestingLimit) + " levels";
    }
    return {};
}

namespace detail {

inline std::string countOf(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace detail

// A value from outside as a log line or an error text may show it: its kind and size, never its
// content (a text may be a token or a password, and a list or object may hold one). Looks at the
// top level only, so it is safe on a value of any depth.
template <typename BasicJson> std::string describeJsonValue(const BasicJson& value)
{
    switch (value.type()) {
    case BasicJson::value_t::null:
        return "null";
    case BasicJson::value_t::boolean:
        return value.template get<bool>() ? "true" : "false";
    case BasicJson::value_t::number_integer:
    case BasicJson::value_t::number_unsigned:
        return "an integer";
    case BasicJson::value_t::number_float:
        return "a real number";
    case BasicJson::value_t::string:
        return "a text of " +
            detail::countOf(value.template get_ref<const typename BasicJson::string_t&>().size(), "byte", "bytes");
    case BasicJson::value_t::array:
        return "a list of " + detail::countOf(value.size(), "element", "elements");
    case BasicJson::value_t::object:
        return "an object of " + detail::countOf(value.size(), "member", "members");
    case BasicJson::value_t::binary:
        return "binary data of " + detail::countOf(value.get_binary().size(), "byte", "bytes");
    case BasicJson::value_t::discarded:
        return "nothing";
    }
    return "nothing";
}

}  // namespace kelvanto::runtime
