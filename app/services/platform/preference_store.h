#pragma once
// The key-value preference store: small values the app keeps between runs ("didConnectToDevices",
// "drumKitChangedCount", "shown_drum_kit_" + a device id, each sensor's display name). Kept as a
// JSON file that is replaced atomically, so a crash during a write leaves the previous file.
//
// Reads answer from memory at once. Writes change memory at once and reach the file in one write
// per turn of the message thread (a name typed key by key is not written once per key); their Task
// completes when the file has been written, or fails with runtime::Error(ErrorKind::file). Whatever
// is still unwritten when the store goes away is written then.
//
// Sensors' display names live apart from the app's own keys, so no device id, whatever text it
// is, can overwrite "didConnectToDevices" or another setting of the app.

#include "runtime/Task.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvanto::platform {

class PreferenceStore {
public:
    // Opens the store kept in `file`. A missing file is an empty store. A file that cannot be
    // parsed is moved aside (to "<file>.corrupt") with a log line and the store starts empty: a
    // damaged preferences file must not keep the app from starting.
    explicit PreferenceStore(std::filesystem::path file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // Absent when the key is not set or holds another type.
    std::optional<bool> getBool(std::string_view key) const;
    std::optional<int64_t> getInt(std::string_view key) const;
    std::optional<double> getDouble(std::string_view key) const;
    std::optional<std::string> getString(std::string_view key) const;
    bool containsKey(std::string_view key) const;

    runtime::Task<void> setBool(std::string_view key, bool value);
    runtime::Task<void> setInt(std::string_view key, int64_t value);
    runtime::Task<void> setDouble(std::string_view key, double value);
    runtime::Task<void> setString(std::string_view key, std::string_view value);
    runtime::Task<void> remove(std::string_view key);

    // A sensor's display name, stored under its device id.
    std::optional<std::string> deviceName(std::string_view deviceId) const;
    runtime::Task<void> setDeviceName(std::string_view deviceId, std::string_view name);

    // Forgets every value, the device names included (sign-out and a re-seeded database).
    runtime::Task<void> clear();

    // Writes pending changes now; throws runtime::Error(ErrorKind::file) when the write fails.
    void flushNow();

private:
    runtime::Task<void> changed();
    void load();
    void writeFile() const;

    std::filesystem::path file_;
    nlohmann::json settings_ = nlohmann::json::object();
    nlohmann::json deviceNames_ = nlohmann::json::object();
    bool dirty_ = false;
    std::optional<runtime::Completer<void>> pendingWrite_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelvanto::platform
