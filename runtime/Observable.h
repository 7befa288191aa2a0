#pragma once
// Observable: the base of the app's state holders. A holder calls notifyListeners() after every
// change; each listener runs synchronously, in the order it was added, before notifyListeners()
// returns. Listening ends when the Subscription goes away.

#include <functional>
#include <memory>
#include <utility>

namespace kelvanto::runtime {

// Keeps one listener registered; destroying or resetting it removes the listener. It may outlive
// what it listens to.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unsubscribe)
        : unsubscribe_(std::move(unsubscribe))
    {
    }
    Subscription(Subscription&& other) noexcept
        : unsubscribe_(std::exchange(other.unsubscribe_, nullptr))
    {
    }
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset();
    bool isActive() const noexcept { return unsubscribe_ != nullptr; }

private:
    std::function<void()> unsubscribe_;
};

class Observable {
public:
    Observable();
    virtual ~Observable();
    // A copy has no listeners of its own.
    Observable(const Observable&)
        : Observable()
    {
    }
    Observable& operator=(const Observable&) { return *this; }

    // The listener runs after every change. A listener added while listeners are being notified
    // is first called at the next change; one removed meanwhile is not called again.
    Subscription addListener(std::function<void()> listener);
    bool hasListeners() const;

protected:
    // Calls every listener now. Safe when a listener adds or removes listeners, or destroys this
    // object (the remaining listeners are then skipped).
    void notifyListeners();

private:
    struct Registry;
    std::shared_ptr<Registry> registry_;
};

}  // namespace kelvanto::runtime
