#pragma once
// A change the player made that the web service has not yet accepted, kept in the failed_requests
// table until it has.

#include "models/database/column_map.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvanto {

struct FailedRequest {
    std::optional<std::int64_t> id{};  // absent until stored; the queue order
    std::string url{};
    std::string method{};
    std::optional<std::string> body{};  // the JSON body
    std::int64_t type = 0;  // the index of the request's kind
    // The e-mail address of the account that made the change; only that account replays it.
    std::optional<std::string> account{};

    static FailedRequest fromJson(const ColumnMap& row);
    ColumnMap toJson() const;

    bool operator==(const FailedRequest&) const = default;
};

}  // namespace kelvanto
