/*
 * Sorts a stored failure by rethrowing it and catching it by type, then returns the exception the
 * caller is to see.
 */
#include "services/api/handle_api_error.h"

#include "runtime/BoundedJson.h"
#include "services/api/http_client.h"

namespace kelvanto {

std::exception_ptr handleApiError(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const runtime::HttpClientError& error) {
        if (!error.hasResponse())
            return std::make_exception_ptr(ErrorResponse::networkIssue());
        try {
            return std::make_exception_ptr(errorResponseFromJson(runtime::parseBoundedJson<Json>(error.body())));
        } catch (...) {
            // A 502 with an HTML page as its body ends here, with the conversion's failure as the
            // result.
            return std::current_exception();
        }
    } catch (...) {
        return failure;
    }
}

}  // namespace kelvanto
