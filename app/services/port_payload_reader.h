#pragma once
// Reads a host message's values by their exact types before anything is stored: an int where a
// double is expected (or the reverse), or a missing value, raises std::invalid_argument naming the
// message, so a message of the wrong shape changes nothing. Values after the expected ones are
// ignored.

#include "services/host_message_targets.h"

#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <variant>

namespace kelvanto {

namespace detail {

template <typename Value>
const char* portTypeName()
{
    if constexpr (std::is_same_v<Value, int32_t>)
        return "an integer";
    else if constexpr (std::is_same_v<Value, double>)
        return "a double";
    else if constexpr (std::is_same_v<Value, bool>)
        return "a bool";
    else
        return "a text";
}

template <typename Value>
Value portValueAt(const PortPayload& payload, size_t index, const char* message)
{
    if (index >= payload.size())
        throw std::invalid_argument(std::string(message) + ": value " + std::to_string(index) + " is missing");
    const auto* value = std::get_if<Value>(&payload[index]);
    if (value == nullptr)
        throw std::invalid_argument(std::string(message) + ": value " + std::to_string(index) + " is not " + portTypeName<Value>());
    return *value;
}

template <typename... Values, size_t... Index>
std::tuple<Values...> readPayloadAt(const PortPayload& payload, size_t first, const char* message, std::index_sequence<Index...>)
{
    return std::tuple<Values...>(portValueAt<Values>(payload, first + Index, message)...);
}

}  // namespace detail

template <typename... Values>
std::tuple<Values...> readPayload(const PortPayload& payload, const char* message)
{
    return detail::readPayloadAt<Values...>(payload, 0, message, std::index_sequence_for<Values...>{});
}

// The same from the value at `first` on, for values that follow the ones every sender sends.
template <typename... Values>
std::tuple<Values...> readPayloadFrom(const PortPayload& payload, size_t first, const char* message)
{
    return detail::readPayloadAt<Values...>(payload, first, message, std::index_sequence_for<Values...>{});
}

}  // namespace kelvanto
