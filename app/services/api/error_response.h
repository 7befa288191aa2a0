#pragma once
// The web service's error body {"message", "status", "id"} as the app's ErrorResponse, and the
// form banner each message stands for.

#include "models/form_validation_state.h"
#include "models/responses/json_fields.h"
#include "runtime/Error.h"

#include <exception>
#include <optional>
#include <string_view>

namespace kelvanto {

using runtime::ErrorResponse;

// The ErrorResponse of an error body. "message" must be text, "status" an integer and "id" text
// or null; otherwise fails with ResponseFormatError. Only the message is kept.
ErrorResponse errorResponseFromJson(const Json& body);

// The banner of an error message, or none for a message the forms do not know.
std::optional<FormValidationState> formValidationStateOf(std::string_view message);
inline std::optional<FormValidationState> errorResponseState(const ErrorResponse& error)
{
    return formValidationStateOf(error.message());
}

// Whether `failure` is the web service's 403 answer with an error body whose message stands for
// `state` (a failure of the HTTP client; anything else is not).
bool isForbiddenBecause(const std::exception_ptr& failure, FormValidationState state);

}  // namespace kelvanto
