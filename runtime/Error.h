#pragma once
// The failures that the app library's asynchronous operations complete with. They travel as
// exceptions through Task (see Task.h): `co_await` rethrows them, so "the first failing step ends
// the run and its error reaches the caller unchanged" needs no code at all, and a caller that
// must branch on the kind of failure catches the type it cares about.
//
// The one distinction callers rely on: a failure of the web client (ErrorResponse, the web
// service's error body, or "network-issue" when no response arrived) against every other
// failure (a database statement, a parse, a file). Endpoint services turn an HttpClientError
// into an ErrorResponse and let every other failure pass unchanged.

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace kelvanto::runtime {

enum class ErrorKind {
    webService,  // ErrorResponse: the web service's answer, or no answer at all
    httpClient,  // HttpClientError: the HTTP client's own failure, before an endpoint converts it
    database,  // a failed SQLite statement or transaction
    parse,  // a JSON document or text of the wrong shape
    file,  // a file or directory that cannot be read, written or created
    abandoned,  // the operation's owner went away, or its result was dropped before it finished
    other,
};

// Base of every failure the app library raises itself. what() is a sentence a maintainer can act
// on; it never carries a secret (token, password).
class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, const std::string& description);

    ErrorKind kind() const noexcept { return kind_; }

private:
    ErrorKind kind_;
};

// The web service's error body, reduced to its message: the one error value every endpoint
// operation completes with on failure. A call that got no response carries "network-issue".
class ErrorResponse : public Error {
public:
    static constexpr const char* networkIssueMessage = "network-issue";

    explicit ErrorResponse(std::string message);
    static ErrorResponse networkIssue() { return ErrorResponse(networkIssueMessage); }

    const std::string& message() const noexcept { return message_; }
    bool isNetworkIssue() const noexcept { return message_ == networkIssueMessage; }

private:
    std::string message_;
};

// A failure of the HTTP client: either no response arrived (time-out, no connection), or the
// server answered with an error status and this body.
class HttpClientError : public Error {
public:
    // No response arrived; `reason` says why (for the log).
    explicit HttpClientError(const std::string& reason);
    // The server answered `status` with `body`.
    HttpClientError(int status, std::string body);

    bool hasResponse() const noexcept { return status_.has_value(); }
    std::optional<int> status() const noexcept { return status_; }
    const std::string& body() const noexcept { return body_; }

private:
    std::optional<int> status_;
    std::string body_;
};

// One line for the log: the failure's text, or a placeholder for a failure that is not an
// exception of ours or of the standard library.
std::string describeFailure(const std::exception_ptr& failure);

}  // namespace kelvanto::runtime
