#pragma once
// One request to the web service as the HTTP clients build and repeat it, and the answer it got.

#include "models/responses/json_fields.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

// A request body. Ordered: the keys go out in the order they were written, as the service's
// documents list them (a play session's twelve keys, a kit's four settings).
using RequestBody = OrderedJson;

// How the body of a successful answer is read: parsed as JSON, or kept as bytes (song files,
// pictures).
enum class ResponseType { json, bytes, picture };

// The bytes of an answer that is not JSON, held once: the buffer the transport filled.
using AnswerBytes = std::vector<std::uint8_t>;

// What the client accepts of one answer: its largest body (an error answer's body included) and
// the longest the whole request may take, however steadily its bytes arrive. An answer beyond
// either is refused.
struct AnswerLimit {
    std::size_t maxBodyBytes;
    std::chrono::milliseconds deadline;
};

// The limits per kind of answer.
struct AnswerLimits {
    AnswerLimit json{std::size_t(16) << 20, std::chrono::seconds(60)};
    AnswerLimit file{std::size_t(256) << 20, std::chrono::minutes(10)};  // song tracks and MIDI files
    AnswerLimit picture{std::size_t(16) << 20, std::chrono::seconds(60)};

    const AnswerLimit& of(ResponseType type) const
    {
        return type == ResponseType::json ? json : type == ResponseType::bytes ? file : picture;
    }
};

// One part of a multipart/form-data body.
struct MultipartPart {
    std::string name;
    std::string contentType;
    std::string data;
    std::optional<std::string> fileName{};  // no filename attribute when absent
};

// What the token refresh has already done for a request, so that it never repeats it without end.
struct RepeatState {
    bool repeatedWithStoredToken = false;  // sent again with the stored access token
    bool refreshed = false;  // sent again after a refresh of the access token
};

struct RequestOptions {
    std::string method = "GET";
    // Below the base URL, starting with "/", with its query text.
    std::string path;
    std::map<std::string, std::string> headers{};
    // A JSON body; absent means no body. Ignored when `multipart` has parts.
    std::optional<RequestBody> body{};
    std::vector<MultipartPart> multipart{};
    ResponseType responseType = ResponseType::json;
    RepeatState repeat{};
    // The sign-out request: a "not-logged-in" answer to it is its caller's to handle (the player
    // is signing out anyway), not a sign-in that ended by surprise.
    bool callerEndsSignIn = false;
    // Sent again by the offline queue's replay.
    bool offlineReplay = false;
};

struct HttpResponse {
    int status = 0;
    // The JSON body (null when the answer had no body) for ResponseType::json.
    Json data{};
    // The raw body for ResponseType::bytes and ResponseType::picture.
    AnswerBytes bytes{};
    RequestOptions request{};
};

}  // namespace kelvanto
