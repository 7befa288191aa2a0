#pragma once
// A web request that got no response, queued in the failed_requests table to be sent again.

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

    static FailedRequest fromJson(const ColumnMap& row);
    ColumnMap toJson() const;

    bool operator==(const FailedRequest&) const = default;
};

}  // namespace kelvanto
