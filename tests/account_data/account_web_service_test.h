#pragma once
// An AccountDataTest with the test web service listening and the web client pointed at it.

#include "account_test_support.h"

#include "support/with_web_service.h"

#include <string>

namespace kelvanto::testing {

class AccountWebServiceTest : public WithWebService<AccountDataTest> {
protected:
    // The message of the ErrorResponse the operation failed with.
    template <typename T> std::string errorMessage(const runtime::Task<T>& task)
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
};

}  // namespace kelvanto::testing
