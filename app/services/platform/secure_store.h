#pragma once
// The secure credential store: secrets by key, such as the web service's token set under
// "tokenString", each kept with the address of the web service it belongs to. A secret is read
// back only for that address, so a token set never reaches another service; a secret stored
// without an address (by an older version) is read back for none. Every operation is asynchronous
// because the real store talks to the desktop's Secret Service; operations complete in the order
// they were called. A secret never appears in a log line or an error text.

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

    // The secret under `key` stored for `address`, or nothing when none is stored or the one
    // stored belongs to another address (or to none).
    virtual runtime::Task<std::optional<std::string>> read(std::string key, std::string address) = 0;
    // Stores the secret under `key` for `address`, in place of whatever `key` held for any address.
    virtual runtime::Task<void> write(std::string key, std::string address, std::string value) = 0;
    // Removes the secret under `key`, whichever address it belongs to. Removing nothing succeeds.
    virtual runtime::Task<void> remove(std::string key) = 0;
    // Whether `key` holds a secret for any address, or for none.
    virtual runtime::Task<bool> holdsAny(std::string key) = 0;

    // True when the desktop's keyring could not be reached and secrets are kept in memory for the
    // rest of the run: a secret stored in an earlier run cannot be read.
    virtual bool fellBackToMemory() const { return false; }

    runtime::Task<bool> containsKey(std::string key, std::string address);
};

// Secrets kept in this process's memory only: the store for tests, and where the real store keeps
// secrets for the rest of the run when no Secret Service answers.
class MemorySecureStore final : public SecureStore {
public:
    struct Secret {
        std::string address;
        std::string value;
    };

    runtime::Task<std::optional<std::string>> read(std::string key, std::string address) override;
    runtime::Task<void> write(std::string key, std::string address, std::string value) override;
    runtime::Task<void> remove(std::string key) override;
    runtime::Task<bool> holdsAny(std::string key) override;

    // The same, without the Task, for the real store's fallback and for tests.
    std::optional<std::string> get(const std::string& key, const std::string& address) const;
    // What `key` holds, with the address it belongs to.
    std::optional<Secret> stored(const std::string& key) const;
    void set(const std::string& key, std::string address, std::string value)
    {
        secrets_[key] = Secret{std::move(address), std::move(value)};
    }
    void erase(const std::string& key) { secrets_.erase(key); }

private:
    std::map<std::string, Secret> secrets_;
};

}  // namespace kelvanto::platform
