#pragma once
// Answers the web service's 403 "not-logged-in" to a request that carried the stored access token:
// the service no longer knows that sign-in (it restarted, or ended the sign-in elsewhere), so it
// ends here as well, as an expired sign-in does, instead of leaving the app looking signed in with
// every request refused. The failure then passes on to its caller. A request that went out signed
// out, and the sign-out request itself, are left alone.

#include "services/api/http_client.h"

namespace kelvanto {

class ApiClient;

class EndedSignInInterceptor final : public Interceptor, public runtime::TaskOwner {
public:
    explicit EndedSignInInterceptor(ApiClient& api)
        : api_(api)
    {
    }
    ~EndedSignInInterceptor() override { abandonTasks(); }

    runtime::Task<std::optional<HttpResponse>> onError(std::exception_ptr failure, const RequestOptions& request) override;

private:
    ApiClient& api_;
};

}  // namespace kelvanto
