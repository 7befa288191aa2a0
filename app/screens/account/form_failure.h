#pragma once
// The banner an account form shows for a failed request: the web service's error code as a form
// state (none for a code the forms do not know, so that only the spinner stops), and for a failure
// that carries no error code (a malformed answer, a local fault) the general support message.

#include "models/form_validation_state.h"

#include <exception>
#include <optional>

namespace kelvanto {

std::optional<FormValidationState> bannerStateOf(std::exception_ptr failure);

}  // namespace kelvanto
