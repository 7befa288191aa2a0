#pragma once
// Notices when the web service answers again after a request got no answer at all, so that the
// offline request queue is replayed then: a desktop whose network stayed up while only the
// service was away never reports a change of its connection. Only an answer to a request of the
// player counts; the replay's own answers do not start another replay.

#include "services/api/http_client.h"

#include <functional>

namespace kelvanto {

class ServiceReachability : public Interceptor {
public:
    // What runs when the service answers again, installed by `owner` (the offline queue's
    // trigger); the latest installed runs. Message thread only.
    static void setAnsweredAgain(const void* owner, std::function<void()> answeredAgain);
    // Removes what `owner` installed, unless another owner has installed its own since.
    static void clearAnsweredAgain(const void* owner);

    runtime::Task<std::optional<HttpResponse>> onError(std::exception_ptr failure, const RequestOptions& request) override;
    void onAnswer(const HttpResponse& response) override;

private:
    void answered(const RequestOptions& request);

    bool unanswered_ = false;  // the latest request got no answer
};

}  // namespace kelvanto
