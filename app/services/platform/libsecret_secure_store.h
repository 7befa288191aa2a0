#pragma once
// The secure credential store of the desktop: secrets go to the Secret Service (the login
// keyring) through libsecret, under this app's own schema with the attributes "key" and "address"
// (the web service the secret belongs to; items written by older versions have none). When the
// Secret Service does not answer (no session bus, no keyring daemon, an error, or no answer within
// the time-out), the store says so once in the log and keeps secrets in memory until the app
// quits: never in a file, never in the log.
//
// A removal that the Secret Service refuses or does not answer leaves the secret in the keyring,
// where the next start would find it again (a sign-out that signed nobody out). The store then
// records the key as void in a small file of its own: a void key reads as nothing, and its
// removal is tried again before its next read, at this start or the next one, until it succeeds
// or a new secret replaces it.
//
// libsecret's asynchronous calls are started on the message thread and their results collected
// there by polling a GLib main context of our own a few milliseconds at a time, so no call blocks
// the window and the app starts no thread (GLib's D-Bus layer runs its own worker inside the
// library).

#include "runtime/Task.h"
#include "services/platform/secure_store.h"

#include <filesystem>
#include <optional>
#include <set>

namespace kelvanto::platform {

class LibsecretSecureStore final : public SecureStore, public runtime::TaskOwner {
public:
    // `voidKeysFile` records the keys whose removal failed (none: such keys are forgotten when the
    // store goes, so only tests that do not restart should pass none). Without a session bus the
    // store is in memory from the start: asking libsecret then would launch a bus and a keyring
    // daemon of its own that outlive the app.
    explicit LibsecretSecureStore(runtime::Milliseconds answerTimeout = runtime::Milliseconds(10000),
                                  std::optional<std::filesystem::path> voidKeysFile = std::nullopt,
                                  bool sessionBusPresent = sessionBusAvailable());

    // Whether the desktop session has a bus (runtime::sessionBusAvailable).
    static bool sessionBusAvailable();

    runtime::Task<std::optional<std::string>> read(std::string key, std::string address) override;
    runtime::Task<void> write(std::string key, std::string address, std::string value) override;
    runtime::Task<void> remove(std::string key) override;
    runtime::Task<bool> holdsAny(std::string key) override;

    // True once the Secret Service failed to answer; from then on secrets live in memory only.
    bool fellBackToMemory() const noexcept override { return memoryOnly_; }

private:
    // Waits for the operations called earlier; completes the returned Completer to let the next
    // one go.
    runtime::Task<void> waitForTurn(runtime::Completer<void> mine);
    void switchToMemory(const std::exception& reason);
    // Tries the removal of a void key again; true once the Secret Service has no secret under it.
    runtime::Task<bool> retryRemoval(const std::string& key);
    // True when `key` is not void, or its removal was tried again and went through.
    runtime::Task<bool> clearedIfVoid(const std::string& key);
    void setVoid(const std::string& key, bool isVoid);

    runtime::Milliseconds answerTimeout_;
    std::optional<std::filesystem::path> voidKeysFile_;
    std::set<std::string> voidKeys_;
    MemorySecureStore memory_;
    bool memoryOnly_ = false;
    runtime::Task<void> lastOperation_ = runtime::completedTask();
};

}  // namespace kelvanto::platform
