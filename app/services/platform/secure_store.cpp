#include "services/platform/secure_store.h"

namespace kelvanto::platform {

runtime::Task<bool> SecureStore::containsKey(std::string key)
{
    const std::optional<std::string> value = co_await read(std::move(key));
    co_return value.has_value();
}

std::optional<std::string> MemorySecureStore::get(const std::string& key) const
{
    const auto found = secrets_.find(key);
    return found == secrets_.end() ? std::nullopt : std::optional<std::string>(found->second);
}

runtime::Task<std::optional<std::string>> MemorySecureStore::read(std::string key)
{
    return runtime::completedTask(get(key));
}

runtime::Task<void> MemorySecureStore::write(std::string key, std::string value)
{
    set(key, std::move(value));
    return runtime::completedTask();
}

runtime::Task<void> MemorySecureStore::remove(std::string key)
{
    erase(key);
    return runtime::completedTask();
}

}  // namespace kelvanto::platform
