#pragma once
// How every endpoint service turns a failed call into the ErrorResponse its caller receives: no
// answer becomes "network-issue"; an error answer becomes its body's ErrorResponse; any other
// failure passes unchanged.

#include "runtime/Task.h"
#include "services/api/error_response.h"

#include <exception>

namespace kelvanto {

// The failure the operation completes with instead of `failure`. An error body that does not
// convert gives that conversion's ResponseFormatError.
std::exception_ptr handleApiError(std::exception_ptr failure);

// Awaits the call and converts its failure with handleApiError.
template <typename T> runtime::Task<T> withApiErrors(runtime::Task<T> call)
{
    std::exception_ptr failure;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await call;
            co_return;
        } else {
            co_return co_await call;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    std::rethrow_exception(handleApiError(failure));
}

}  // namespace kelvanto
