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

    // Points the web client at a loopback port where nothing listens.
    void goOffline() { useService("http://127.0.0.1:" + std::to_string(TestWebService::unusedLoopbackPort())); }

    ApiClient& client() { return api->client(); }

    // The client's time-outs: the app's own unless a fixture sets others before SetUp.
    std::optional<HttpTimeouts> timeouts;
    // The answer limits: the app's own unless a fixture sets others before SetUp.
    std::optional<AnswerLimits> answerLimits;
    TestWebService service;
    std::unique_ptr<ScopedApiClient> api;
};

}  // namespace kelvanto::testing
