/*
 * Answers containsKey() for every kind of store through its read(), and implements the in-memory
 * store on a map with one secret per key. The in-memory operations do their work during the call
 * and return finished Tasks, so they take effect in call order.
 */
#include "services/platform/secure_store.h"

namespace kelvanto::platform {

// The strings are taken by value so that they live in the coroutine while it waits. The answer is
// false also when the key holds a secret for another address.
runtime::Task<bool> SecureStore::containsKey(std::string key, std::string address)
{
    const std::optional<std::string> value = co_await read(std::move(key), std::move(address));
    co_return value.has_value();
}

std::optional<MemorySecureStore::Secret> MemorySecureStore::stored(const std::string& key) const
{
    const auto found = secrets_.find(key);
    return found == secrets_.end() ? std::nullopt : std::optional<Secret>(found->second);
}

std::optional<std::string> MemorySecureStore::get(const std::string& key, const std::string& address) const
{
    const auto found = secrets_.find(key);
    // An empty address is that of a secret stored without one: it belongs to no service.
    if (found == secrets_.end() || address.empty() || found->second.address != address)
        return std::nullopt;
    return found->second.value;
}

runtime::Task<std::optional<std::string>> MemorySecureStore::read(std::string key, std::string address)
{
    return runtime::completedTask(get(key, address));
}

runtime::Task<void> MemorySecureStore::write(std::string key, std::string address, std::string value)
{
    set(key, std::move(address), std::move(value));
    return runtime::completedTask();
}

runtime::Task<void> MemorySecureStore::remove(std::string key)
{
    erase(key);
    return runtime::completedTask();
}

// Ignores the address: with a secret stored for one service, read() for another gives nothing
// while this gives true.
runtime::Task<bool> MemorySecureStore::holdsAny(std::string key)
{
    return runtime::completedTask(stored(key).has_value());
}

}  // namespace kelvanto::platform
