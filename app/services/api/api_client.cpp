/*
 * Owns the HTTP clients that share one transport, and chooses the ApiClient that instance() hands
 * out: a scoped one while it is set, otherwise the app's own, made on demand. The access token
 * passes from the store through getTokenHeaders into tokenHeaders_, and tokenHeadersFor gives it
 * out by origin. When a sign-in is refused, endSignIn lets the failures that report it share one
 * reset and one notice. The instance pointers have no lock, which is why instance() belongs to the
 * message thread.
 */
#include "services/api/api_client.h"
#include "runtime/Log.h"

#include "runtime/Settings.h"
#include "services/api/ended_sign_in_interceptor.h"
#include "services/api/header_interceptor.h"
#include "services/api/refresh_token_interceptor.h"
#include "services/api/request_logger.h"
#include "services/api/service_reachability.h"
#include "services/api/tokens.h"
#include "services/platform/app_version.h"
#include "services/platform/platform_services.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

namespace kelvanto {

namespace {

// Doesn't own its client: the ScopedApiClient that set it does. Null means that the app's own
// client is used.
ApiClient* scopedInstance = nullptr;

// The app's own client ends when JUCE shuts down, before the message manager is deleted: the
// transport's IO thread posts completions to the message thread, so it must be joined while
// there still is one. A static would live on until the process exits.
class AppApiClient : public juce::DeletedAtShutdown {
public:
    AppApiClient()
        : client(ApiClientConfig::fromSettings())
    {
    }
    ~AppApiClient() override;

    ApiClient client;
};

AppApiClient* appInstance = nullptr;

AppApiClient::~AppApiClient()
{
    // Runs before the client member is destroyed, so instance() can't return a client that is
    // being taken apart.
    if (appInstance == this)
        appInstance = nullptr;
}

}  // namespace

ApiClientConfig ApiClientConfig::fromSettings()
{
    ApiClientConfig config;
    config.baseUrl = defaultApiBaseUrl;
    if (auto configured = runtime::configuredSetting(apiBaseUrlEnvironmentVariable, apiBaseUrlSettingsKey)) {
        if (const auto refusal = serviceUrlRefusal(*configured))
            runtime::logRefusedSetting(apiBaseUrlEnvironmentVariable, apiBaseUrlSettingsKey, *refusal, defaultApiBaseUrl);
        else
            config.baseUrl = *configured;
    }
    const auto version = platform::appVersion();
    config.headers = {{"version", version.version}, {"build", version.buildNumber}};
    return config;
}

ApiClient::ApiClient(ApiClientConfig config)
    : transport_(std::make_shared<HttpTransport>())
{
    client_ = std::make_unique<HttpClient>(config.baseUrl, config.headers, config.plainTimeouts, transport_, config.answerLimits);
    client_->addInterceptor(std::make_shared<RequestLogger>(client_->baseUrl(), true));

    // Differs from the plain client in its timeouts, the last of which is 10 seconds by default
    // instead of 5, and in the interceptors added below.
    authClient_ =
        std::make_unique<HttpClient>(config.baseUrl, config.headers, config.authTimeouts, transport_, config.answerLimits);
    authClient_->addInterceptor(std::make_shared<RequestLogger>(authClient_->baseUrl(), false));
    authClient_->addInterceptor(std::make_shared<HeaderInterceptor>(authClient_->baseUrl()));
    authClient_->addInterceptor(std::make_shared<RefreshTokenInterceptor>(*this));
    authClient_->addInterceptor(std::make_shared<EndedSignInInterceptor>(*this));
    authClient_->addInterceptor(std::make_shared<ServiceReachability>());
}

ApiClient::~ApiClient()
{
    // Must come first: the coroutines of this object use its members after their waits, and those
    // members are about to go.
    abandonTasks();
    // The clients' operations end before the transport whose thread could still complete them.
    authClient_.reset();
    client_.reset();
    transport_.reset();
}

ApiClient& ApiClient::instance()
{
    if (scopedInstance != nullptr)
        return *scopedInstance;
    // No delete is needed here, since the DeletedAtShutdown base registers the object with JUCE,
    // which deletes it.
    if (appInstance == nullptr)
        appInstance = new AppApiClient();
    return appInstance->client;
}

runtime::Task<bool> ApiClient::isSignedIn()
{
    std::string key = platform::tokenStringKey;
    std::string address = baseUrl();
    // Looks only for the key and doesn't read the tokens, so a stored sign-in counts even if its
    // token has expired.
    const bool stored = co_await platform::platformServices().secureStore.containsKey(std::move(key), std::move(address));
    co_return stored;
}

runtime::Task<void> ApiClient::getTokenHeaders()
{
    std::string address = baseUrl();
    const std::optional<Tokens> tokens = co_await readStoredTokens(std::move(address));
    if (tokens)
        tokenHeaders_ = HeaderMap{{authenticationHeader, tokens->accessToken}};
    else
        tokenHeaders_ = HeaderMap{};
}

runtime::Task<void> ApiClient::endSignIn(std::string accessToken, std::string why)
{
    // If three requests fail with the same token, the first to get through records it and starts
    // the ending; the others find it recorded, here or after their own read, and wait for that
    // same ending.
    if (endedAccessToken_ != accessToken) {
        std::string address = baseUrl();
        const std::optional<Tokens> stored = co_await readUsableStoredTokens(std::move(address));
        // The failure belongs to a sign-in that is no longer stored, so the present one is left
        // alone.
        if (!stored || stored->accessToken != accessToken)
            co_return;
        // Another failure of the same sign-in may have started its end while this one read.
        if (endedAccessToken_ != accessToken) {
            // Recorded before the reset starts, so a request that fails with this token during the
            // reset doesn't start a second one.
            endedAccessToken_ = accessToken;
            signInEnding_ = resetAndNotify(std::move(why));
        }
    }
    // A copy of its own, because the ending of a later sign-in may replace the member while this
    // one is still awaited.
    const runtime::Task<void> ending = signInEnding_;
    co_await ending;
}

runtime::Task<void> ApiClient::resetAndNotify(std::string why)
{
    log::warning(juce::String("the sign-in ended: ") + why + "; signed out on this computer");
    if (signOutReset_) {
        // A reset that throws a std::exception is logged and goes no further, so the player still
        // gets the notice below.
        try {
            co_await signOutReset_();
        } catch (const std::exception& failure) {
            log::warning(juce::String("the sign-out after the sign-in ended failed: ") + failure.what());
        }
    }
    if (signInEndedNotice_)
        signInEndedNotice_();
}

HeaderMap ApiClient::tokenHeadersFor(const std::string& url) const
{
    // The check for an empty origin matters because two addresses without one would compare as
    // equal. Before the first getTokenHeaders there is nothing to give out either.
    if (!tokenHeaders_ || urlOrigin(url).empty() || urlOrigin(url) != urlOrigin(baseUrl()))
        return {};
    return *tokenHeaders_;
}

ScopedApiClient::ScopedApiClient(ApiClientConfig config)
    : client_(std::make_unique<ApiClient>(std::move(config))),
      previous_(scopedInstance)
{
    // The client set before is already kept in previous_, so scopes can be nested, provided that
    // they end in the reverse order.
    scopedInstance = client_.get();
}

ScopedApiClient::~ScopedApiClient()
{
    // Put back before the client is deleted, so instance() doesn't lead to it while it ends.
    scopedInstance = previous_;
    client_.reset();
}

}  // namespace kelvanto
