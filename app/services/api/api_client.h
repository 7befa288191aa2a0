#pragma once
// ApiClient: the app library's one connection to the web service. Two HTTP clients share one
// base URL, the "version" and "build" headers and one IO thread: the plain client for calls that
// need no sign-in, and the authenticated client, which adds the stored access token to every
// request and, when the service answers that the token has expired, refreshes it once for all
// waiting requests and repeats the request.

#include "runtime/Task.h"
#include "services/api/http_client.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kelvanto {

using HeaderMap = std::map<std::string, std::string>;

struct ApiClientConfig {
    // Must be https, or http on a loopback host.
    std::string baseUrl;
    // "version" and "build".
    HeaderMap headers{};
    HttpTimeouts plainTimeouts{std::chrono::milliseconds(5000), std::chrono::milliseconds(5000), std::chrono::milliseconds(5000)};
    HttpTimeouts authTimeouts{std::chrono::milliseconds(5000), std::chrono::milliseconds(5000), std::chrono::milliseconds(10000)};
    AnswerLimits answerLimits{};

    // The base URL from KELVANTO_API_BASE_URL or "apiBaseUrl" in the settings file (an address
    // that is neither https nor loopback is refused with a log line, and the built-in one used),
    // and the version headers of this build.
    static ApiClientConfig fromSettings();
};

inline constexpr const char* defaultApiBaseUrl = "https://api.kelvanto.app";
inline constexpr const char* apiBaseUrlEnvironmentVariable = "KELVANTO_API_BASE_URL";
inline constexpr const char* apiBaseUrlSettingsKey = "apiBaseUrl";
inline constexpr const char* authenticationHeader = "Authentication";

class ApiClient : public runtime::TaskOwner {
public:
    explicit ApiClient(ApiClientConfig config);
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    // The app's instance, built from the settings on first use and deleted when JUCE shuts down;
    // a ScopedApiClient's while one lives. Message thread only.
    static ApiClient& instance();

    HttpClient& client() { return *client_; }
    HttpClient& authClient() { return *authClient_; }
    const std::string& baseUrl() const { return client_->baseUrl(); }

    // The signed-in test: whether a token set issued by this client's web service is stored.
    runtime::Task<bool> isSignedIn();
    // Reads the stored token set into tokenHeaders(): {} when signed out, else {"Authentication":
    // access token}. A stored set that does not parse fails and leaves tokenHeaders() as it was.
    runtime::Task<void> getTokenHeaders();
    // Signed out in memory at once: tokenHeaders() becomes {} without reading the store.
    void forgetTokenHeaders() { tokenHeaders_ = HeaderMap{}; }
    // Absent until getTokenHeaders first ran.
    const std::optional<HeaderMap>& tokenHeaders() const { return tokenHeaders_; }
    // The token headers for loading `url` (a cover picture): only when the URL is on the web
    // service's own origin, so that the token never goes to another host.
    HeaderMap tokenHeadersFor(const std::string& url) const;

    // The sign-out reset that ends a sign-in the web service no longer accepts (the account layer
    // installs the user store's reset once the root holders exist). Without one, such a failure
    // only passes on to its caller.
    void setSignOutReset(std::function<runtime::Task<void>()> reset) { signOutReset_ = std::move(reset); }
    const std::function<runtime::Task<void>()>& signOutReset() const { return signOutReset_; }
    // Tells the player that the sign-in has ended and they must log in again (the window installs
    // it once it shows the app).
    void setSignInEndedNotice(std::function<void()> notice) { signInEndedNotice_ = std::move(notice); }

    // Ends on this computer the sign-in whose access token is `accessToken`, because the web
    // service no longer accepts it (`why`, for the log): the sign-out reset runs, then the player
    // is told. However many requests fail for it, this happens once per sign-in; nothing happens
    // when that sign-in is no longer the stored one (ended already, or another took its place).
    runtime::Task<void> endSignIn(std::string accessToken, std::string why);

private:
    runtime::Task<void> resetAndNotify(std::string why);

    std::shared_ptr<HttpTransport> transport_;
    std::unique_ptr<HttpClient> client_;
    std::unique_ptr<HttpClient> authClient_;
    std::optional<HeaderMap> tokenHeaders_;
    std::function<runtime::Task<void>()> signOutReset_;
    std::function<void()> signInEndedNotice_;
    // The access token of the sign-in that endSignIn ends or ended, and that ending.
    std::optional<std::string> endedAccessToken_;
    runtime::Task<void> signInEnding_;
};

// Makes an ApiClient with this configuration the instance for its lifetime (tests, the standalone
// service runs).
class ScopedApiClient {
public:
    explicit ScopedApiClient(ApiClientConfig config);
    ~ScopedApiClient();
    ScopedApiClient(const ScopedApiClient&) = delete;
    ScopedApiClient& operator=(const ScopedApiClient&) = delete;

    ApiClient& client() { return *client_; }

private:
    std::unique_ptr<ApiClient> client_;
    ApiClient* previous_;
};

}  // namespace kelvanto
