#include "services/platform/libsecret_secure_store.h"

#include "runtime/SessionBus.h"
#include "services/platform/private_file.h"
#include "runtime/Log.h"

#include <juce_core/juce_core.h>
#include <libsecret/secret.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace kelvanto::platform {

namespace {

using runtime::Milliseconds;

constexpr Milliseconds pollInterval{5};
constexpr const char* secretLabel = "Kelvanto web service sign-in";

const SecretSchema* credentialSchema()
{
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "app.kelvanto.Credentials";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
        // The web service the secret belongs to. Items of older versions have none.
        s.attributes[1] = {"address", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// One GLib main context for every call of the process, created once and never freed: libsecret
// caches its service proxy, which stays bound to the context it was made in.
GMainContext* secretContext()
{
    static GMainContext* context = g_main_context_new();
    return context;
}

void dispatchPending()
{
    GMainContext* context = secretContext();
    g_main_context_push_thread_default(context);
    while (g_main_context_iteration(context, FALSE)) {}
    g_main_context_pop_thread_default(context);
}

// One asynchronous libsecret call: its cancellable, and what its callback does with the result.
struct SecretCall {
    SecretCall()
        : cancellable(g_cancellable_new())
    {
    }
    ~SecretCall() { g_object_unref(cancellable); }
    SecretCall(const SecretCall&) = delete;
    SecretCall& operator=(const SecretCall&) = delete;

    GCancellable* cancellable;
    bool finished = false;
    bool timedOut = false;
    std::function<void(GAsyncResult*, GError**)> finish;
    GError* error = nullptr;
};

void onSecretCallReady(GObject*, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<std::shared_ptr<SecretCall>> holder(static_cast<std::shared_ptr<SecretCall>*>(data));
    SecretCall& call = **holder;
    call.finish(result, &call.error);
    call.finished = true;
}

runtime::Error serviceError(const SecretCall& call, Milliseconds timeout)
{
    std::string reason;
    if (call.timedOut)
        reason = "no answer within " + std::to_string(timeout.count()) + " ms";
    else
        reason = call.error != nullptr && call.error->message != nullptr ? call.error->message : "unknown error";
    return runtime::Error(runtime::ErrorKind::other, "the Secret Service did not answer: " + reason);
}

// Starts the call on our context and polls until its callback ran; fails when libsecret reports
// an error or the Secret Service does not answer within `timeout`. Not owned by the store, so a
// call always runs to its callback (which frees what libsecret allocated) even if the store is gone.
runtime::Task<void> runSecretCall(std::shared_ptr<SecretCall> call,
                                  std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)> start, Milliseconds timeout)
{
    GMainContext* context = secretContext();
    g_main_context_push_thread_default(context);
    start(call->cancellable, &onSecretCallReady, new std::shared_ptr<SecretCall>(call));
    g_main_context_pop_thread_default(context);

    const Milliseconds deadline = runtime::taskScheduler().now() + timeout;
    while (!call->finished) {
        co_await runtime::delay(pollInterval);
        dispatchPending();
        if (!call->finished && !call->timedOut && runtime::taskScheduler().now() >= deadline) {
            call->timedOut = true;
            g_cancellable_cancel(call->cancellable);
        }
    }
    if (call->error != nullptr || call->timedOut) {
        runtime::Error failure = serviceError(*call, timeout);
        g_clear_error(&call->error);
        throw failure;
    }
}

// The secret under `key` for `address`, or, without an address, under `key` for any address or
// for none.
runtime::Task<std::optional<std::string>> lookupSecret(std::string key, std::optional<std::string> address, Milliseconds timeout)
{
    auto call = std::make_shared<SecretCall>();
    auto found = std::make_shared<std::optional<std::string>>();
    call->finish = [found](GAsyncResult* result, GError** error) {
        if (gchar* secret = secret_password_lookup_finish(result, error)) {
            found->emplace(secret);
            secret_password_free(secret);
        }
    };
    co_await runSecretCall(
        call,
        [&key, &address](GCancellable* cancellable, GAsyncReadyCallback ready, gpointer data) {
            if (address)
                secret_password_lookup(credentialSchema(), cancellable, ready, data, "key", key.c_str(), "address",
                                       address->c_str(), nullptr);
            else
                secret_password_lookup(credentialSchema(), cancellable, ready, data, "key", key.c_str(), nullptr);
        },
        timeout);
    co_return std::move(*found);
}

runtime::Task<void> storeSecret(std::string key, std::string address, std::string value, Milliseconds timeout)
{
    auto call = std::make_shared<SecretCall>();
    call->finish = [](GAsyncResult* result, GError** error) { secret_password_store_finish(result, error); };
    co_await runSecretCall(
        call,
        [&key, &address, &value](GCancellable* cancellable, GAsyncReadyCallback ready, gpointer data) {
            secret_password_store(credentialSchema(), SECRET_COLLECTION_DEFAULT, secretLabel, value.c_str(), cancellable, ready,
                                  data, "key", key.c_str(), "address", address.c_str(), nullptr);
        },
        timeout);
}

// Removes every item under `key`, whatever its address (or none).
runtime::Task<void> clearSecret(std::string key, Milliseconds timeout)
{
    auto call = std::make_shared<SecretCall>();
    // FALSE without an error means nothing was stored: removing nothing succeeds.
    call->finish = [](GAsyncResult* result, GError** error) { secret_password_clear_finish(result, error); };
    co_await runSecretCall(
        call,
        [&key](GCancellable* cancellable, GAsyncReadyCallback ready, gpointer data) {
            secret_password_clear(credentialSchema(), cancellable, ready, data, "key", key.c_str(), nullptr);
        },
        timeout);
}

// The void keys file: one key per line. Unreadable or missing: no void keys.
std::set<std::string> readVoidKeys(const std::optional<std::filesystem::path>& file)
{
    std::set<std::string> keys;
    if (!file)
        return keys;
    std::ifstream in(*file);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            keys.insert(line);
    return keys;
}

// Replaces the file as a whole (private to its owner, like every file of the configuration folder),
// or removes it when no key is void. A failure is logged: the key stays void for this run all the same.
void writeVoidKeys(const std::filesystem::path& file, const std::set<std::string>& keys)
{
    if (keys.empty()) {
        std::error_code error;
        std::filesystem::remove(file, error);
        if (error)
            juce::Logger::writeToLog("secure credential store: the list of void credentials " + juce::String(file.string()) +
                                     " could not be removed: " + error.message());
        return;
    }
    std::string text;
    for (const auto& key : keys)
        text += key + '\n';
    try {
        writePrivateFile(file, text, "the list of void credentials");
    } catch (const runtime::Error& e) {
        juce::Logger::writeToLog(juce::String("secure credential store: ") + e.what());
    }
}

// Lets the next operation of the store go when the current one ends, however it ends.
struct TurnRelease {
    runtime::Completer<void> turn;
    ~TurnRelease() { turn.complete(); }
};

}  // namespace

LibsecretSecureStore::LibsecretSecureStore(Milliseconds answerTimeout, std::optional<std::filesystem::path> voidKeysFile,
                                           bool sessionBusPresent)
    : answerTimeout_(answerTimeout),
      voidKeysFile_(std::move(voidKeysFile)),
      voidKeys_(readVoidKeys(voidKeysFile_))
{
    if (!sessionBusPresent)
        switchToMemory(std::runtime_error("there is no session bus"));
}

bool LibsecretSecureStore::sessionBusAvailable()
{
    return runtime::sessionBusAvailable();
}

void LibsecretSecureStore::setVoid(const std::string& key, bool isVoid)
{
    const bool changed = isVoid ? voidKeys_.insert(key).second : voidKeys_.erase(key) > 0;
    if (changed && voidKeysFile_)
        writeVoidKeys(*voidKeysFile_, voidKeys_);
}

runtime::Task<bool> LibsecretSecureStore::retryRemoval(const std::string& key)
{
    try {
        co_await clearSecret(key, answerTimeout_);
    } catch (const runtime::Error& e) {
        switchToMemory(e);
        co_return false;
    }
    setVoid(key, false);
    co_return true;
}

runtime::Task<void> LibsecretSecureStore::waitForTurn(runtime::Completer<void> mine)
{
    runtime::Task<void> before = std::exchange(lastOperation_, mine.task());
    try {
        co_await before;
    } catch (...) {
        // The earlier operation's caller sees its failure; the queue goes on.
    }
}

void LibsecretSecureStore::switchToMemory(const std::exception& reason)
{
    if (memoryOnly_)
        return;
    memoryOnly_ = true;
    log::warning(juce::String("secure credential store: ") + reason.what() +
                 "; credentials are kept in memory only until the app quits");
}

runtime::Task<bool> LibsecretSecureStore::clearedIfVoid(const std::string& key)
{
    if (voidKeys_.count(key) == 0)
        co_return true;
    if (memoryOnly_)
        co_return false;
    const bool cleared = co_await retryRemoval(key);
    co_return cleared;
}

runtime::Task<std::optional<std::string>> LibsecretSecureStore::read(std::string key, std::string address)
{
    TurnRelease release;
    co_await waitForTurn(release.turn);
    // A void key's secret is never read back: its removal goes first, and until it succeeds only
    // a secret written in this run counts.
    const bool usable = co_await clearedIfVoid(key);
    if (!usable)
        co_return memory_.get(key, address);
    // An empty address would match nothing in the keyring either: a secret without an address
    // belongs to no service.
    if (!memoryOnly_ && !address.empty()) {
        try {
            std::optional<std::string> secret = co_await lookupSecret(key, address, answerTimeout_);
            if (secret)
                memory_.set(key, address, *secret);
            else
                memory_.erase(key);
            co_return secret;
        } catch (const runtime::Error& e) {
            switchToMemory(e);
        }
    }
    co_return memory_.get(key, address);
}

runtime::Task<bool> LibsecretSecureStore::holdsAny(std::string key)
{
    TurnRelease release;
    co_await waitForTurn(release.turn);
    const bool usable = co_await clearedIfVoid(key);
    if (!usable)
        co_return memory_.stored(key).has_value();
    if (!memoryOnly_) {
        try {
            const std::optional<std::string> secret = co_await lookupSecret(key, std::nullopt, answerTimeout_);
            co_return secret.has_value();
        } catch (const runtime::Error& e) {
            switchToMemory(e);
        }
    }
    co_return memory_.stored(key).has_value();
}

runtime::Task<void> LibsecretSecureStore::write(std::string key, std::string address, std::string value)
{
    TurnRelease release;
    co_await waitForTurn(release.turn);
    if (!memoryOnly_) {
        try {
            // One secret per key: an item of another address (or of none) goes first, so that the
            // keyring never keeps a sign-in that nothing would read or sign out.
            co_await clearSecret(key, answerTimeout_);
            co_await storeSecret(key, address, value, answerTimeout_);
            // The new secret replaced the one whose removal had failed.
            setVoid(key, false);
        } catch (const runtime::Error& e) {
            switchToMemory(e);
        }
    }
    memory_.set(key, std::move(address), std::move(value));
}

runtime::Task<void> LibsecretSecureStore::remove(std::string key)
{
    TurnRelease release;
    co_await waitForTurn(release.turn);
    bool removed = false;
    if (!memoryOnly_) {
        try {
            co_await clearSecret(key, answerTimeout_);
            removed = true;
        } catch (const runtime::Error& e) {
            switchToMemory(e);
        }
    }
    // Not removed (or memory only since an earlier failure, when the keyring may still hold an
    // older secret): the key is void until a later removal succeeds.
    if (!removed) {
        juce::Logger::writeToLog("secure credential store: a credential could not be removed from the Secret Service; it is void "
                                 "from now on and its removal is tried again before it would next be read");
        setVoid(key, true);
    } else {
        setVoid(key, false);
    }
    memory_.erase(key);
}

}  // namespace kelvanto::platform
