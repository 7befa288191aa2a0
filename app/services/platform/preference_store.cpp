/*
 * Keeps settings and device names as two JSON objects in memory and saves them as one document.
 * The constructor loads the file, getters read the objects directly, and every change goes through
 * changed(), which marks the store dirty and posts one write for the changes made until it runs.
 * That posted work and the destructor both save through flushNow(), which does nothing when the
 * store is not dirty. They have to run on the same thread, because the flags and the pending
 * completer have no lock.
 */
#include "services/platform/preference_store.h"
#include "services/platform/private_file.h"
#include "runtime/Log.h"

#include "runtime/BoundedJson.h"
#include "runtime/Error.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace kelvanto::platform {

namespace {

// The document: {"settings": {key: value}, "deviceNames": {device id: name}}.
constexpr const char* settingsMember = "settings";
constexpr const char* deviceNamesMember = "deviceNames";

// The pointer refers into the object, so it is valid only until that object is next changed.
const nlohmann::json* lookup(const nlohmann::json& object, std::string_view key)
{
    const auto found = object.find(std::string(key));
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file)
    : file_(std::move(file))
{
    load();
}

PreferenceStore::~PreferenceStore()
{
    *alive_ = false;
    // Taken out so that callers still waiting get their answer from this last write. The posted
    // work, if it runs later, finds the alive flag false and returns without touching the
    // destroyed store.
    std::optional<runtime::Completer<void>> pending = std::move(pendingWrite_);
    try {
        flushNow();
        if (pending)
            pending->complete();
    } catch (const std::exception& e) {
        log::warning(e.what());
        if (pending)
            pending->fail(std::current_exception());
    }
}

void PreferenceStore::load()
{
    std::ifstream in(file_, std::ios::binary);
    if (!in)
        return;  // no file yet: an empty store
    std::stringstream text;
    text << in.rdbuf();
    try {
        runtime::JsonRefusal refusal = runtime::JsonRefusal::none;
        const auto document = runtime::parseBoundedJson<nlohmann::json>(text.str(), &refusal);
        if (document.is_discarded())
            throw std::runtime_error("the file is " + runtime::describeRefusal(refusal));
        // at() throws when a member is missing, so a document with only one of the two counts as
        // damaged.
        const auto& settings = document.at(settingsMember);
        const auto& names = document.at(deviceNamesMember);
        if (!settings.is_object() || !names.is_object())
            throw std::runtime_error("wrong shape");
        // deviceName() converts without testing the type, so a name that is not a text has to be
        // refused here.
        for (const auto& [id, name] : names.items())
            if (!name.is_string())
                throw std::runtime_error("a device name is not a text");
        // Assigned only after both parts have passed, so a refused file leaves both objects empty.
        settings_ = settings;
        deviceNames_ = names;
    } catch (const std::exception& e) {
        std::filesystem::path aside = file_;
        aside += ".corrupt";
        std::error_code ignored;
        std::filesystem::rename(file_, aside, ignored);
        log::warning("the preferences file " + file_.string() + " could not be read (" + e.what() +
                     "); starting with empty preferences, the old file is kept as " + aside.string());
    }
}

std::optional<bool> PreferenceStore::getBool(std::string_view key) const
{
    const auto* value = lookup(settings_, key);
    return value && value->is_boolean() ? std::optional<bool>(value->get<bool>()) : std::nullopt;
}

std::optional<int64_t> PreferenceStore::getInt(std::string_view key) const
{
    const auto* value = lookup(settings_, key);
    return value && value->is_number_integer() ? std::optional<int64_t>(value->get<int64_t>()) : std::nullopt;
}

std::optional<double> PreferenceStore::getDouble(std::string_view key) const
{
    const auto* value = lookup(settings_, key);
    return value && value->is_number_float() ? std::optional<double>(value->get<double>()) : std::nullopt;
}

std::optional<std::string> PreferenceStore::getString(std::string_view key) const
{
    const auto* value = lookup(settings_, key);
    return value && value->is_string() ? std::optional<std::string>(value->get<std::string>()) : std::nullopt;
}

// Tests presence only, so it can be true where a getter for another type answers nothing.
bool PreferenceStore::containsKey(std::string_view key) const
{
    return lookup(settings_, key) != nullptr;
}

runtime::Task<void> PreferenceStore::setBool(std::string_view key, bool value)
{
    settings_[std::string(key)] = value;
    return changed();
}

runtime::Task<void> PreferenceStore::setInt(std::string_view key, int64_t value)
{
    settings_[std::string(key)] = value;
    return changed();
}

runtime::Task<void> PreferenceStore::setDouble(std::string_view key, double value)
{
    settings_[std::string(key)] = value;
    return changed();
}

runtime::Task<void> PreferenceStore::setString(std::string_view key, std::string_view value)
{
    settings_[std::string(key)] = std::string(value);
    return changed();
}

// Removing an absent key still marks the store dirty and leads to a write.
runtime::Task<void> PreferenceStore::remove(std::string_view key)
{
    settings_.erase(std::string(key));
    return changed();
}

std::optional<std::string> PreferenceStore::deviceName(std::string_view deviceId) const
{
    const auto* value = lookup(deviceNames_, deviceId);
    return value ? std::optional<std::string>(value->get<std::string>()) : std::nullopt;
}

runtime::Task<void> PreferenceStore::setDeviceName(std::string_view deviceId, std::string_view name)
{
    deviceNames_[std::string(deviceId)] = std::string(name);
    return changed();
}

runtime::Task<void> PreferenceStore::clear()
{
    settings_ = nlohmann::json::object();
    deviceNames_ = nlohmann::json::object();
    return changed();
}

// The first change creates the completer and posts the write; later ones find it pending and
// return a Task of the same completer. Three setters in a row thus cause one write with all three
// values, and their Tasks end together.
runtime::Task<void> PreferenceStore::changed()
{
    dirty_ = true;
    if (!pendingWrite_) {
        pendingWrite_.emplace();
        // The captured copy of the shared flag outlives the store, so it can be read even after
        // the destructor has run; members are touched only once it is seen to be true.
        runtime::taskScheduler().post([this, alive = alive_] {
            if (!*alive || !pendingWrite_)
                return;
            auto completer = std::move(*pendingWrite_);
            // Cleared before the write, so that a change made by code which the completion wakes
            // gets a completer and a write of its own.
            pendingWrite_.reset();
            try {
                flushNow();
                completer.complete();
            } catch (...) {
                completer.fail(std::current_exception());
            }
        });
    }
    return pendingWrite_->task();
}

void PreferenceStore::flushNow()
{
    if (!dirty_)
        return;
    // When this throws, dirty_ stays true, so the values remain due and the next flush, at the
    // latest the destructor's, tries again.
    writeFile();
    dirty_ = false;
}

void PreferenceStore::writeFile() const
{
    // Text that is not valid UTF-8 is written with replacement characters rather than failing, so
    // one bad name from a device cannot stop every later preference from being saved.
    const std::string text = nlohmann::json{{settingsMember, settings_}, {deviceNamesMember, deviceNames_}}.dump(
                                 2, ' ', false, nlohmann::json::error_handler_t::replace) +
        "\n";

    // The last argument opens the error text: "the preferences could not be saved to ...".
    writePrivateFile(file_, text, "the preferences");
}

}  // namespace kelvanto::platform
