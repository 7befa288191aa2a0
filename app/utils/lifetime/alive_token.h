#pragma once
// Makes delayed work safe against its owner going away: work wrapped by guard() does nothing once
// the token (a member of the owner) has been destroyed.

#include <functional>
#include <memory>
#include <utility>

namespace kelvanto {

class AliveToken {
public:
    AliveToken() = default;
    ~AliveToken() { *alive_ = false; }
    AliveToken(const AliveToken&) = delete;
    AliveToken& operator=(const AliveToken&) = delete;

    template <typename Work> std::function<void()> guard(Work work) const
    {
        return [alive = alive_, work = std::move(work)]() mutable {
            if (*alive)
                work();
        };
    }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelvanto
