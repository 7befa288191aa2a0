/*
 * Builds the failure types on one base that holds the kind and the text, and turns a captured
 * exception into a line of text.
 */
#include "Error.h"

namespace kelvanto::runtime {

Error::Error(ErrorKind kind, const std::string& description)
    : std::runtime_error(description),
      kind_(kind)
{
}

// The base is initialised first and copies the text, so moving `message` afterwards is fine.
ErrorResponse::ErrorResponse(std::string message)
    : Error(ErrorKind::webService, message),
      message_(std::move(message))
{
}

HttpClientError::HttpClientError(const std::string& reason)
    : Error(ErrorKind::httpClient, "no response: " + reason)
{
}

// The description names only the status; the body is reachable through body() alone.
HttpClientError::HttpClientError(int status, std::string body)
    : Error(ErrorKind::httpClient, "the server answered with status " + std::to_string(status)),
      status_(status),
      body_(std::move(body))
{
}

std::string describeFailure(const std::exception_ptr& failure)
{
    if (!failure)
        return "no failure";
    try {
        // An exception_ptr cannot be inspected directly, so it is rethrown and caught by type.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "a failure that is not a standard exception";
    }
}

}  // namespace kelvanto::runtime
