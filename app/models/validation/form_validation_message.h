#pragma once
// The text a user sees for each form validation result.

#include "models/form_validation_state.h"

#include <juce_core/juce_core.h>

namespace kelvanto::FormValidationStateExtension {

// The message of `state`; states without a text of their own give the general failure message.
juce::String userMessage(FormValidationState state);

inline constexpr const char* defaultMessage = "Something went wrong, please try again later.";

}  // namespace kelvanto::FormValidationStateExtension
