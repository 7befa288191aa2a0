/*
 * Keeps one flag per interceptor: a request without an answer sets it, and the next answer, an
 * error status included, clears it. Clearing it runs the installed action, which all interceptors
 * share.
 */
#include "services/api/service_reachability.h"

#include <utility>

namespace kelvanto {

namespace {

struct AnsweredAgain {
    const void* owner = nullptr;
    std::function<void()> action;
};

AnsweredAgain& answeredAgain()
{
    static AnsweredAgain installed;
    return installed;
}

}  // namespace

void ServiceReachability::setAnsweredAgain(const void* owner, std::function<void()> action)
{
    answeredAgain() = {owner, std::move(action)};
}

void ServiceReachability::clearAnsweredAgain(const void* owner)
{
    if (answeredAgain().owner == owner)
        answeredAgain() = {};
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
    // The flag is cleared before the replay test, so a replay's answer also uses it up, without
    // running the action. Several answers after one silence run it once at most.
    if (!std::exchange(unanswered_, false) || request.offlineReplay)
        return;
    if (const auto& action = answeredAgain().action)
        action();
}

}  // namespace kelvanto
