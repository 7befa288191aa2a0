#pragma once
// Sends HTTP requests with libcurl's multi interface on one IO thread of its own. Completions are
// reported on that thread; HttpClient moves them to the message thread. TLS certificates and host
// names are always verified, redirects are not followed and curl never writes verbose output, so
// neither a token nor a password can leave through a redirect or a debug line.

#include "services/api/http_request.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

// Time-outs of one client. Connect: until the connection stands. Send: the longest pause while the
// request body goes out. Receive: the longest wait for the next bytes of the answer. The whole
// request's deadline comes with its kind of answer (AnswerLimit).
struct HttpTimeouts {
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds receive{5000};
    std::chrono::milliseconds send{5000};
};

struct TransportRequest {
    std::string url;
    std::string method;
    std::vector<std::string> headerLines;  // "Name: value"
    std::optional<std::string> body{};  // sent as is; absent means no body
    std::vector<MultipartPart> multipart{};
    HttpTimeouts timeouts{};
    AnswerLimit limit{AnswerLimits{}.json};
};

struct TransportResult {
    bool responded = false;  // false: no answer arrived (time-out, refused, reset ...)
    bool tooLarge = false;  // the answer's body is larger than the limit; nothing of it is kept
    int status = 0;
    AnswerBytes body{};
    std::string failureReason{};  // why no answer arrived, or why it was refused, for the log
};

class HttpTransport {
public:
    using Completion = std::function<void(TransportResult)>;

    HttpTransport();
    // Abandons the requests still under way (their completions are never called) and stops the thread.
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Starts the request; `done` runs once on the IO thread.
    void start(TransportRequest request, Completion done);

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace kelvanto
