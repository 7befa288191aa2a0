/*
 * Reads the account's e-mail and verified flag from JSON; this record has no toJson.
 */
#include "models/responses/register_response.h"

namespace kelvanto {

RegisterResponse RegisterResponse::fromJson(const Json& json)
{
    const JsonFields fields(json, "RegisterResponse");
    return {.email = fields.text("email"), .verified = fields.boolean("verified")};
}

}  // namespace kelvanto
