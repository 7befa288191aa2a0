#pragma once
// An AccountDataTest with the test web service listening and the web client pointed at it.

#include "AccountTestSupport.h"

#include "services/api/api_client.h"
#include "support/test_web_service.h"

#include <memory>
#include <string>

namespace kelvanto::testing {

class AccountWebServiceTest : public AccountDataTest {
protected:
    void SetUp() override
    {
        AccountDataTest::SetUp();
        service.start();
        useService(service.baseUrl());
    }

    void TearDown() override
    {
        api.reset();
        service.stop();
        AccountDataTest::TearDown();
    }

    void useService(const std::string& baseUrl)
    {
        api.reset();
        ApiClientConfig config;
        config.baseUrl = baseUrl;
        config.headers = {{"version", "1.0.0"}, {"build", "1"}};
        api = std::make_unique<ScopedApiClient>(config);
    }

    // Points the client at a port where nothing answers.
    void goOffline() { useService("http://127.0.0.1:" + std::to_string(TestWebService::unusedLoopbackPort())); }

    // The message of the ErrorResponse the operation failed with.
    template <typename T>
    std::string errorMessage(const runtime::Task<T>& task)
    {
        if (!pumpMessagesUntil([&] { return task.isDone(); }, 20000))
            return "the operation did not complete";
        try {
            task.result();
        } catch (const runtime::ErrorResponse& error) {
            return error.message();
        } catch (const std::exception& error) {
            return std::string("not an ErrorResponse: ") + error.what();
        }
        return "the operation succeeded";
    }

    TestWebService service;
    std::unique_ptr<ScopedApiClient> api;
};

}  // namespace kelvanto::testing
