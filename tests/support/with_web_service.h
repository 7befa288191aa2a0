#pragma once
// Adds the test web service to a fixture: listening on loopback from SetUp to TearDown, with the
// app's web client pointed at it. `Base` is the fixture it extends.

#include "runtime/Task.h"
#include "services/api/api_client.h"
#include "support/test_web_service.h"

#include <memory>
#include <optional>
#include <string>

namespace kelvanto::testing {

template <typename Base> class WithWebService : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        service.start();
        useService(service.baseUrl());
    }

    void TearDown() override
    {
        api.reset();
        service.stop();
        Base::TearDown();
    }

    // The web client's settings for `baseUrl`.
    ApiClientConfig clientConfig(const std::string& baseUrl) const
    {
        ApiClientConfig config;
        config.baseUrl = baseUrl;
        config.headers = {{"version", "1.2.3"}, {"build", "45"}};
        if (timeouts) {
            config.plainTimeouts = *timeouts;
            config.authTimeouts = *timeouts;
        }
        if (answerLimits)
            config.answerLimits = *answerLimits;
        return config;
    }

    // Points the web client at `baseUrl`.
    void useService(const std::string& baseUrl)
    {
        api.reset();
        api = std::make_unique<ScopedApiClient>(clientConfig(baseUrl));
    }

    // Takes the service off the network at its own address: nothing listens there (every request
    // gets no answer) until backOnline(). The service keeps its accounts and issued tokens, and
    // the web client keeps its address, so a sign-in stays valid for when it comes back.
    void goOffline()
    {
        offlinePort_ = service.port();
        service.stop();
    }
    void backOnline() { service.start(offlinePort_); }

    // Restarts the service at its address: like the real one, it forgets every sign-in it issued.
    void restartService()
    {
        const int port = service.port();
        service.stop();
        service.withContent([](ServiceContent& content) {
            content.accessTokens.clear();
            content.refreshTokens.clear();
        });
        service.start(port);
    }

    ApiClient& client() { return api->client(); }

    // The client's time-outs: the app's own unless a fixture sets others before SetUp.
    std::optional<HttpTimeouts> timeouts;
    // The answer limits: the app's own unless a fixture sets others before SetUp.
    std::optional<AnswerLimits> answerLimits;
    TestWebService service;
    std::unique_ptr<ScopedApiClient> api;

private:
    int offlinePort_ = 0;
};

}  // namespace kelvanto::testing
