#pragma once
// Answers a 403 "token-expired" of the authenticated client: repeats the request with a newer
// stored access token, or refreshes the access token (one refresh for every request waiting on
// it) and repeats the request, or, when the refresh token has expired too, runs the sign-out
// reset and passes the failure on. A request is repeated at most once with the stored token and
// at most once after a refresh, so a clock that runs behind the service's cannot make it loop;
// the repeat keeps every option of the request, its answer type included.

#include "services/api/http_client.h"
#include "services/api/tokens.h"

#include <chrono>
#include <functional>

namespace kelvanto {

class ApiClient;

class RefreshTokenInterceptor final : public Interceptor, public runtime::TaskOwner {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit RefreshTokenInterceptor(ApiClient& api, Clock clock = std::chrono::system_clock::now)
        : api_(api),
          clock_(std::move(clock))
    {
    }
    ~RefreshTokenInterceptor() override { abandonTasks(); }

    runtime::Task<std::optional<HttpResponse>> onError(std::exception_ptr failure, const RequestOptions& request) override;

private:
    // Joins the refresh under way, or starts one; true when it stored a new access token.
    runtime::Task<bool> refreshOnce(Tokens tokens);
    runtime::Task<void> refresh(Tokens tokens);
    runtime::Task<HttpResponse> repeat(RequestOptions request, std::string accessToken);

    ApiClient& api_;
    Clock clock_;
    runtime::Task<void> refreshUnderWay_;
};

}  // namespace kelvanto
