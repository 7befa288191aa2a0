#include "OnsetStriker.h"

#include <chrono>

namespace kelvanto::bench {

OnsetStriker::OnsetStriker(float threshold, std::function<void(size_t)> strike) : ear_(threshold), strike_(std::move(strike)) {}

OnsetStriker::~OnsetStriker() { stop(); }

std::string OnsetStriker::start()
{
    running_ = true;
    striker_ = std::thread([this] { strikeLoop(); });
    return ear_.start("judge-ear");
}

void OnsetStriker::stop()
{
    ear_.stop();
    running_ = false;
    if (striker_.joinable())
        striker_.join();
}

void OnsetStriker::strikeLoop()
{
    int next = 0;
    while (running_) {
        if (next >= ear_.onsetsHeard()) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            continue;
        }
        const double at = ear_.onsetAt(next);
        // Sleep most of the way, then spin: a stroke leaves within a few microseconds of its moment.
        while (running_ && monotonicMilliseconds() < at - 1.0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        while (running_ && monotonicMilliseconds() < at) {
        }
        strikeTimes_.push_back(monotonicMilliseconds());
        strike_(static_cast<size_t>(next));
        ++next;
    }
}

}  // namespace kelvanto::bench
