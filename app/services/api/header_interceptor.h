#pragma once
// Adds the stored access token to every request of the authenticated client as its
// "Authentication" header (the bare token, no scheme word): only the token set issued by the
// client's own web service, so that no other service ever receives it. Signed out there, or with a
// stored token set that does not parse, the request goes out without it.

#include "services/api/http_client.h"

namespace kelvanto {

class HeaderInterceptor final : public Interceptor, public runtime::TaskOwner {
public:
    // `serviceAddress`: the base URL of the client's web service.
    explicit HeaderInterceptor(std::string serviceAddress)
        : serviceAddress_(std::move(serviceAddress))
    {
    }
    ~HeaderInterceptor() override { abandonTasks(); }
    runtime::Task<void> onRequest(RequestOptions& request) override;

private:
    std::string serviceAddress_;
};

}  // namespace kelvanto
