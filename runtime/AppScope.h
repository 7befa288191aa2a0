#pragma once
// AppScope: the state holders registered at the root of the screen tree, looked up by type.
// Start-up registers the app-wide holders once; the root scope is reachable from anywhere (the
// port dispatcher, the channel handler, the token refresh) once the root is shown, and absent
// before that.

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace kelvanto::runtime {

class AppScope {
public:
    AppScope() = default;
    // Holders go away in the reverse order of registration; the root is cleared first.
    ~AppScope();
    AppScope(const AppScope&) = delete;
    AppScope& operator=(const AppScope&) = delete;

    // Registers the holder under its type T. Two holders of one type would make lookups
    // ambiguous, so a second registration throws std::logic_error.
    template <typename T> T& add(std::shared_ptr<T> holder)
    {
        if (!holder)
            throw std::logic_error(std::string("AppScope: no holder given for ") + typeid(T).name());
        if (find<T>() != nullptr)
            throw std::logic_error(std::string("AppScope: a holder of this type is already registered: ") + typeid(T).name());
        T& reference = *holder;
        holders_.push_back({std::type_index(typeid(T)), std::shared_ptr<void>(std::move(holder))});
        return reference;
    }

    // The holder registered under T, or null.
    template <typename T> T* find() const
    {
        for (const auto& entry : holders_)
            if (entry.type == std::type_index(typeid(T)))
                return static_cast<T*>(entry.holder.get());
        return nullptr;
    }

    // The holder registered under T; throws std::logic_error when there is none.
    template <typename T> T& get() const
    {
        if (T* holder = find<T>())
            return *holder;
        throw std::logic_error(std::string("AppScope: no holder registered for ") + typeid(T).name());
    }

    // The root of the running app: null until start-up shows the root, and again after it is gone.
    static AppScope* root();
    // Makes `scope` the root (null clears it). The scope clears the root itself when destroyed.
    static void setRoot(AppScope* scope);

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<void> holder;
    };
    std::vector<Entry> holders_;
};

}  // namespace kelvanto::runtime
