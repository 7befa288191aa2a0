/*
 * Sorts a failure by rethrowing it: an ErrorResponse gives the state its code maps to, while
 * anything else is logged and answered with idInvalid.
 */
#include "screens/account/form_failure.h"

#include "services/api/error_response.h"

#include <juce_core/juce_core.h>

namespace kelvanto {

std::optional<FormValidationState> bannerStateOf(std::exception_ptr failure)
{
    // The pointer must hold an exception; rethrowing a null one is undefined behaviour.
    try {
        std::rethrow_exception(failure);
    } catch (const ErrorResponse& error) {
        return errorResponseState(error);
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("an account request failed: ") + error.what());
    } catch (...) {
        juce::Logger::writeToLog("an account request failed");
    }
    return FormValidationState::idInvalid;
}

}  // namespace kelvanto
