#pragma once
// One request to the web service as the HTTP clients build and repeat it, and the answer it got.

#include "models/responses/json_fields.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

// How the body of a successful answer is read: parsed as JSON, or kept as bytes (song files).
enum class ResponseType { json, bytes };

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
    bool refreshed = false;                // sent again after a refresh of the access token
};

struct RequestOptions {
    std::string method = "GET";
    // Below the base URL, starting with "/", with its query text.
    std::string path;
    std::map<std::string, std::string> headers{};
    // A JSON body; absent means no body. Ignored when `multipart` has parts.
    std::optional<Json> body{};
    std::vector<MultipartPart> multipart{};
    ResponseType responseType = ResponseType::json;
    RepeatState repeat{};
    // The offline queue's account generation when the request was given an access token; 0 when
    // it went out signed out. Only a request of the current generation may be queued.
    std::uint64_t queueGeneration = 0;
};

struct HttpResponse {
    int status = 0;
    // The JSON body (null when the answer had no body) for ResponseType::json.
    Json data{};
    // The raw body for ResponseType::bytes.
    std::string bytes{};
    RequestOptions request{};
};

}  // namespace kelvanto
