#pragma once
// A web service for tests and for trying the program: cpp-httplib on 127.0.0.1 at a free port,
// answering the app's endpoints from content authored here (service_content.h). It records every
// request it receives and can be told to answer the next requests of an endpoint differently
// (an error body, a status, a delay past the client's time-out). Route groups live in
// web_service/routes_*.cpp; each adds its endpoints through route().

#include "web_service/service_content.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto::testing {

using Json = nlohmann::json;

struct RecordedPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string data;
};

// One request as it arrived. The log keeps the body (and parts) of the most recent requests only
// (TestWebService::keptBodies); older entries keep its size and hash.
struct RecordedRequest {
    std::string method;
    std::string path;  // decoded
    std::string query;  // as sent, without "?"
    std::multimap<std::string, std::string> headers;  // names lower-cased
    std::string body;
    std::vector<RecordedPart> parts;  // of a multipart/form-data body
    std::size_t bodySize = 0;
    std::uint64_t bodyHash = 0;  // FNV-1a of the body

    bool hasHeader(const std::string& name) const;
    // The header's value, or "" when absent.
    std::string header(const std::string& name) const;
    // The body parsed as JSON (discarded when it is not JSON).
    Json json() const;
};

// What an endpoint answers.
struct ServiceAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Hostile answers for scripts: a body sent in chunks of `chunkSize` bytes without a stated
    // length, one chunk per `chunkInterval`; or a stated length of `claimedLength` of which only
    // `body` is sent before the connection is cut.
    std::size_t chunkSize = 0;  // 0: the body goes out whole, with its length
    std::chrono::milliseconds chunkInterval{0};
    std::optional<std::uint64_t> claimedLength{};

    static ServiceAnswer json(const Json& body, int status = 200);
    // The web service's error body {"message", "status", "id": null}.
    static ServiceAnswer error(int status, const std::string& message);
    static ServiceAnswer bytes(std::string data, std::string contentType);
    static ServiceAnswer empty(int status = 204);
    // One byte per `interval`.
    static ServiceAnswer dripped(std::string body, std::chrono::milliseconds interval);
    // At full speed, without a stated length.
    static ServiceAnswer chunked(std::string body);
    static ServiceAnswer claimingLength(std::uint64_t length, std::string prefix);
};

// The request as a route sees it: the path's captured parts and, on authenticated routes, the
// signed-in account.
struct ServiceRequest {
    const RecordedRequest& recorded;
    ServiceContent& content;  // under the service's lock while the route runs
    std::string baseUrl;  // the service's own address
    std::vector<std::string> captures;  // the route pattern's groups
    ServiceUser* user = nullptr;  // set on authenticated routes
    std::string accessToken;  // the token the request carried
    Json body() const { return recorded.json(); }
    // The query parameter's decoded value, or nothing.
    std::optional<std::string> queryValue(const std::string& name) const;
};

enum class Access {
    open,  // no sign-in needed
    authenticated,  // a current access token in "Authentication": else 403 "not-logged-in" or "token-expired"
};

class TestWebService {
public:
    using Handler = std::function<ServiceAnswer(ServiceRequest&)>;
    // How many of the latest requests keep their bodies in the log.
    static constexpr std::size_t keptBodies = 100;

    // Content and every route group; call start() to listen.
    explicit TestWebService(ServiceContent content = ServiceContent::standard());
    ~TestWebService();
    TestWebService(const TestWebService&) = delete;
    TestWebService& operator=(const TestWebService&) = delete;

    // Listens on 127.0.0.1 at `port` (0: a free one). Throws when the port cannot be bound.
    void start(int port = 0);
    // Stops listening; a delayed answer under way is cut short.
    void stop();
    int port() const { return port_; }
    // Makes the service unreachable without forgetting anything: it stops listening, so that a
    // new connection is refused and one under way is cut, as when the service is away. Reachable
    // again, it listens on the same port with its accounts, tokens, scripts and log as they were.
    void setReachable(bool reachable);
    bool reachable() const;
    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;

    // Adds an endpoint: `pattern` is a regular expression matched against the whole decoded path.
    void route(const std::string& method, const std::string& pattern, Access access, Handler handler);

    // ---- the request log ----
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string& method, const std::string& path) const;
    void clearLog();
    // Every text of every request, headers and bodies included (for checks that something never left).
    bool anyRequestContains(const std::string& text) const;

    // ---- scripted answers: the next `times` requests to `method` + `path` (exact decoded path) ----
    void scriptAnswer(const std::string& method, const std::string& path, ServiceAnswer answer, int times = 1);
    void scriptError(const std::string& method, const std::string& path, int status, const std::string& message, int times = 1);
    // Waits `delay` before answering as usual (past a client's time-out, the client sees no answer).
    void scriptDelay(const std::string& method, const std::string& path, std::chrono::milliseconds delay, int times = 1);
    // Drops every script.
    void clearScripts();

    // ---- content and accounts ----
    // Runs `change` on the content under the service's lock.
    void withContent(const std::function<void(ServiceContent&)>& change);
    // Signs the account in without a request and gives its token set as the app stores it.
    Json issueTokens(const std::string& email, std::chrono::seconds accessLifetime = std::chrono::hours(1),
                     std::chrono::seconds refreshLifetime = std::chrono::hours(24 * 30));
    // The lifetimes of the tokens that sign-in, the code step and the refresh issue from now on.
    void setTokenLifetimes(std::chrono::seconds access, std::chrono::seconds refresh);
    // Makes every access token issued so far expired (the next authenticated call gets
    // 403 "token-expired").
    void expireAccessTokens();
    // The code the service "mailed" for a verification id.
    std::optional<std::string> verificationCode(const std::string& vid) const;

    // A loopback port that nothing listens on, for "connection refused".
    static int unusedLoopbackPort();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace kelvanto::testing
