#pragma once
// Adds the stored access token to every request of the authenticated client as its
// "Authentication" header (the bare token, no scheme word). Signed out, or with a stored token set
// that does not parse, the request goes out without it.

#include "services/api/http_client.h"

namespace kelvanto {

class HeaderInterceptor final : public Interceptor, public runtime::TaskOwner {
public:
    ~HeaderInterceptor() override { abandonTasks(); }
    runtime::Task<void> onRequest(RequestOptions& request) override;
};

}  // namespace kelvanto
