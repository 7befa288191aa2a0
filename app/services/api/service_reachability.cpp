#include "services/api/service_reachability.h"

#include <utility>

namespace kelvanto {

namespace {

std::function<void()>& answeredAgainAction()
{
    static std::function<void()> action;
    return action;
}

}  // namespace

void ServiceReachability::setAnsweredAgain(std::function<void()> answeredAgain)
{
    answeredAgainAction() = std::move(answeredAgain);
}

runtime::Task<std::optional<HttpResponse>> ServiceReachability::onError(std::exception_ptr failure, const RequestOptions& request)
{
    try {
        std::rethrow_exception(failure);
    } catch (const runtime::HttpClientError& error) {
        if (error.hasResponse())
            answered(request);
        else
            unanswered_ = true;
    } catch (...) {
    }
    co_return std::nullopt;
}

void ServiceReachability::onAnswer(const HttpResponse& response)
{
    answered(response.request);
}

void ServiceReachability::answered(const RequestOptions& request)
{
    if (!std::exchange(unanswered_, false) || request.offlineReplay)
        return;
    if (const auto& action = answeredAgainAction())
        action();
}

}  // namespace kelvanto
