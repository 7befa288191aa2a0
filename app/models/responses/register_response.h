#pragma once
// The web service's answer to a registration: the account's e-mail and whether it is verified.

#include "models/responses/json_fields.h"

#include <string>

namespace kelvanto {

struct RegisterResponse {
    std::string email{};
    bool verified = false;

    static RegisterResponse fromJson(const Json& json);
    bool operator==(const RegisterResponse&) const = default;
};

}  // namespace kelvanto
