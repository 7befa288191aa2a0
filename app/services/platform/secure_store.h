#pragma once
// The secure credential store: secrets by key, such as the web service's token set under
// "tokenString". Every operation is asynchronous because the real store talks to the desktop's
// Secret Service; operations complete in the order they were called. A secret never appears in a
// log line or an error text.

#include "runtime/Task.h"

#include <map>
#include <optional>
#include <string>

namespace kelvanto::platform {

// The key of the web service's token set.
inline constexpr const char* tokenStringKey = "tokenString";

class SecureStore {
public:
    virtual ~SecureStore() = default;

    // The secret under `key`, or nothing when none is stored.
    virtual runtime::Task<std::optional<std::string>> read(std::string key) = 0;
    virtual runtime::Task<void> write(std::string key, std::string value) = 0;
    // Removing a key that holds nothing succeeds.
    virtual runtime::Task<void> remove(std::string key) = 0;

    runtime::Task<bool> containsKey(std::string key);
};

// Secrets kept in this process's memory only: the store for tests, and where the real store keeps
// secrets for the rest of the run when no Secret Service answers.
class MemorySecureStore final : public SecureStore {
public:
    runtime::Task<std::optional<std::string>> read(std::string key) override;
    runtime::Task<void> write(std::string key, std::string value) override;
    runtime::Task<void> remove(std::string key) override;

    // The same, without the Task, for the real store's fallback.
    std::optional<std::string> get(const std::string& key) const;
    void set(const std::string& key, std::string value) { secrets_[key] = std::move(value); }
    void erase(const std::string& key) { secrets_.erase(key); }

private:
    std::map<std::string, std::string> secrets_;
};

}  // namespace kelvanto::platform
