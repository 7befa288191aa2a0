#pragma once
// The one reader of host message values. It reads them by their exact types before anything is
// stored: an int where a double is expected (or the reverse), or a missing value, raises
// std::invalid_argument naming the message, so a message of the wrong shape changes nothing.
// Values after the expected ones are ignored.

#include "services/host_message_targets.h"

#include "runtime/HostContract.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>

namespace kelvanto {

namespace detail {

template <typename Value> const char* portTypeName()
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

template <typename Value> struct IsOptional : std::false_type {
};
template <typename Value> struct IsOptional<std::optional<Value>> : std::true_type {
};

template <typename Value> Value portValueAt(const PortPayload& payload, size_t index, std::string_view message)
{
    // A value that may be absent: none when the payload ends before it.
    if constexpr (IsOptional<Value>::value) {
        if (index >= payload.size())
            return std::nullopt;
        return portValueAt<typename Value::value_type>(payload, index, message);
    } else {
        if (index >= payload.size())
            throw std::invalid_argument(std::string(message) + ": value " + std::to_string(index) + " is missing");
        const auto* value = std::get_if<Value>(&payload[index]);
        if (value == nullptr)
            throw std::invalid_argument(std::string(message) + ": value " + std::to_string(index) + " is not " +
                                        portTypeName<Value>());
        return *value;
    }
}

template <typename... Values, size_t... Index>
std::tuple<Values...> readPayloadAt(const PortPayload& payload, std::string_view message, std::index_sequence<Index...>)
{
    return std::tuple<Values...>(portValueAt<Values>(payload, Index, message)...);
}

template <typename Values> struct EventPayload;

template <typename... Values> struct EventPayload<std::tuple<Values...>> {
    static std::tuple<Values...> read(const PortPayload& payload, std::string_view message)
    {
        return readPayloadAt<Values...>(payload, message, std::index_sequence_for<Values...>{});
    }
};

}  // namespace detail

// The values that the event's declaration lists (runtime/HostContract.h), named by the event.
// A value declared as possibly absent reads as none when the payload ends before it.
template <typename Event> typename Event::Values readEvent(const PortPayload& payload)
{
    return detail::EventPayload<typename Event::Values>::read(payload, Event::id);
}

}  // namespace kelvanto
