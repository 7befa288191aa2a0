#pragma once
// The body that changes the player's name or username; the value that does not change is null.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace kelvanto {

struct UpdateUserRequest {
    std::optional<std::string> newName{};
    std::optional<std::string> newUsername{};

    // Both keys always, an absent value as null.
    nlohmann::json toJson() const
    {
        return {{"newName", newName ? nlohmann::json(*newName) : nlohmann::json(nullptr)},
                {"newUsername", newUsername ? nlohmann::json(*newUsername) : nlohmann::json(nullptr)}};
    }
    bool operator==(const UpdateUserRequest&) const = default;
};

}  // namespace kelvanto
