#pragma once
// The queue of a loader thread that starts when work arrives and ends when the queue is empty.
// Its lock covers only a push or a pop, never the work on an item, so that the message thread
// never waits for a decode or a file scan.

#include <juce_core/juce_core.h>

#include <deque>
#include <optional>

template <typename Item> class LoaderQueue {
public:
    // Appends the item. True when no loader is draining the queue: the caller must start one
    // (after the previous loader, which has already decided to end, has returned).
    bool push(Item item)
    {
        const juce::ScopedLock lock(lock_);
        items_.push_back(std::move(item));
        if (draining_)
            return false;
        draining_ = true;
        return true;
    }

    // The next item; nothing when the queue is empty, and the loader must then end: the next
    // push starts a new one. Deciding this under the lock means no pushed item is left behind.
    std::optional<Item> pop()
    {
        const juce::ScopedLock lock(lock_);
        if (items_.empty()) {
            draining_ = false;
            return std::nullopt;
        }
        std::optional<Item> item(std::move(items_.front()));
        items_.pop_front();
        return item;
    }

    // Drops every item that no loader has taken yet.
    void clear()
    {
        const juce::ScopedLock lock(lock_);
        items_.clear();
    }

    // For a loader that ends early (its thread was asked to exit).
    void stopDraining()
    {
        const juce::ScopedLock lock(lock_);
        draining_ = false;
    }

private:
    juce::CriticalSection lock_;
    std::deque<Item> items_;
    bool draining_ = false;
};
