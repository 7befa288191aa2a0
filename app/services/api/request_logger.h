#pragma once
// Writes a diagnostic line for every request (its URL; with details on, also its method and the
// kind of answer it expects) and for every failure (the URL and why). Never headers or bodies, so
// neither passwords nor tokens reach the log.

#include "services/api/http_client.h"

namespace kelvanto {

class RequestLogger final : public Interceptor {
public:
    RequestLogger(std::string baseUrl, bool withDetails)
        : baseUrl_(std::move(baseUrl)),
          withDetails_(withDetails)
    {
    }

    runtime::Task<void> onRequest(RequestOptions& request) override;
    runtime::Task<std::optional<HttpResponse>> onError(std::exception_ptr failure, const RequestOptions& request) override;

private:
    std::string baseUrl_;
    bool withDetails_;
};

}  // namespace kelvanto
