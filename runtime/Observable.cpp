/*
 * Listeners live in a registry that the Observable owns and that each handle from addListener
 * refers to only weakly, so either side may be destroyed first. Notifying walks a copy of the
 * entry list, and two flags, one per entry and one for the registry, let that walk notice removals
 * and destruction midway. Nothing here takes a lock, so callers must keep adding, removing and
 * notifying on one thread.
 */
#include "Observable.h"

#include <algorithm>
#include <vector>

namespace kelvanto::runtime {

Subscription& Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        reset();
        unsubscribe_ = std::exchange(other.unsubscribe_, nullptr);
    }
    return *this;
}

void Subscription::reset()
{
    // The member is emptied before the call, so a second reset, even one made from inside the
    // callback, does nothing.
    if (auto unsubscribe = std::exchange(unsubscribe_, nullptr))
        unsubscribe();
}

struct Observable::Registry {
    struct Entry {
        std::function<void()> listener;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> entries;
    bool alive = true;
};

Observable::Observable()
    : registry_(std::make_shared<Registry>())
{
}

Observable::~Observable()
{
    registry_->alive = false;
}

Subscription Observable::addListener(std::function<void()> listener)
{
    auto entry = std::make_shared<Registry::Entry>(Registry::Entry{std::move(listener)});
    registry_->entries.push_back(entry);
    return Subscription([weakRegistry = std::weak_ptr<Registry>(registry_), weakEntry = std::weak_ptr<Registry::Entry>(entry)] {
        auto registry = weakRegistry.lock();
        auto listenerEntry = weakEntry.lock();
        if (!registry || !listenerEntry)
            return;
        // The flag reaches a notification already under way, whose snapshot still holds this entry
        // after the erase.
        listenerEntry->removed = true;
        std::erase(registry->entries, listenerEntry);
    });
}

bool Observable::hasListeners() const
{
    return !registry_->entries.empty();
}

void Observable::notifyListeners()
{
    // The registry and the snapshot stay alive even if a listener destroys this object.
    auto registry = registry_;
    const auto snapshot = registry->entries;
    for (const auto& entry : snapshot) {
        if (!registry->alive)
            return;
        if (!entry->removed)
            entry->listener();
    }
}

}  // namespace kelvanto::runtime
