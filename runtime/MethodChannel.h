#pragma once
// A named two-way channel between the program and the app library: each side installs one handler,
// either side calls methods of the other with a value and gets an asynchronous reply.
//
// Both sides live in one process and share this library, so values travel as C++ objects (deep
// copies); there is no byte encoding. Calls and replies are delivered on the message thread.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kelvanto::runtime {

class ChannelValue;
using ChannelBytes = std::vector<uint8_t>;

// Text keys to values, kept in insertion order (callers build their argument maps in a fixed order).
class ChannelMap {
public:
    struct Entry;
    using const_iterator = std::vector<Entry>::const_iterator;

    ChannelMap();
    ChannelMap(std::initializer_list<std::pair<std::string, ChannelValue>> entries);
    ChannelMap(const ChannelMap&);
    ChannelMap(ChannelMap&&) noexcept;
    ChannelMap& operator=(const ChannelMap&);
    ChannelMap& operator=(ChannelMap&&) noexcept;
    ~ChannelMap();

    // The value under the key; nullptr when the key is missing.
    const ChannelValue* find(std::string_view key) const;
    // Replaces the value of an existing key, or appends the key.
    void set(std::string key, ChannelValue value);

    size_t size() const;
    bool empty() const;
    const_iterator begin() const;
    const_iterator end() const;

    bool operator==(const ChannelMap& other) const;

private:
    std::vector<Entry> entries_;
};

// One value on the channel: nothing, text, bool, integer, double, bytes or a map.
class ChannelValue {
public:
    ChannelValue() = default;
    ChannelValue(std::nullptr_t) {}
    ChannelValue(std::string text)
        : value_(std::move(text))
    {
    }
    ChannelValue(const char* text)
        : value_(std::string(text))
    {
    }
    ChannelValue(bool flag)
        : value_(flag)
    {
    }
    ChannelValue(int number)
        : value_(int64_t{number})
    {
    }
    ChannelValue(int64_t number)
        : value_(number)
    {
    }
    ChannelValue(double number)
        : value_(number)
    {
    }
    ChannelValue(ChannelBytes bytes)
        : value_(std::move(bytes))
    {
    }
    ChannelValue(ChannelMap map)
        : value_(std::move(map))
    {
    }

    bool isNothing() const { return std::holds_alternative<std::monostate>(value_); }
    const std::string* text() const { return std::get_if<std::string>(&value_); }
    const bool* boolean() const { return std::get_if<bool>(&value_); }
    const int64_t* integer() const { return std::get_if<int64_t>(&value_); }
    const double* real() const { return std::get_if<double>(&value_); }
    const ChannelBytes* bytes() const { return std::get_if<ChannelBytes>(&value_); }
    const ChannelMap* map() const { return std::get_if<ChannelMap>(&value_); }

    bool operator==(const ChannelValue& other) const { return value_ == other.value_; }

    // A short readable form for logs and test output, e.g. {"args": "drum key", "value": "k"}.
    std::string describe() const;

private:
    std::variant<std::monostate, std::string, bool, int64_t, double, ChannelBytes, ChannelMap> value_;
};

// Prints describe(); lets test frameworks show values readably.
std::ostream& operator<<(std::ostream& out, const ChannelValue& value);

struct ChannelMap::Entry {
    std::string key;
    ChannelValue value;
    bool operator==(const Entry& other) const = default;
};

struct MethodCall {
    std::string method;
    ChannelValue arguments;
};

// The answer to a call: a value, an error raised by the handler, or "the other side has no such
// method" (also the answer when the other side has installed no handler at all).
struct MethodReply {
    enum class Kind { success, error, notImplemented };

    Kind kind = Kind::success;
    ChannelValue value;  // the result (success) or the error's details (error)
    std::string errorCode;  // error and notImplemented
    std::string errorMessage;  // error and notImplemented

    static MethodReply success(ChannelValue value = {});
    static MethodReply error(std::string code, std::string message = {}, ChannelValue details = {});
    static MethodReply notImplemented(std::string message = {});

    bool isSuccess() const { return kind == Kind::success; }
};

// Hands a handler's reply back to the caller. Copyable, callable from any thread; only the first
// reply counts, later ones are ignored.
class ReplySender {
public:
    using Deliver = std::function<void(MethodReply)>;
    explicit ReplySender(Deliver deliver);
    void operator()(MethodReply reply) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

using MethodCallHandler = std::function<void(const MethodCall& call, const ReplySender& reply)>;
using ReplyCallback = std::function<void(const MethodReply& reply)>;

enum class ChannelSide { host, app };

// One side's end of a named channel. Create it with the channel's name and the side it stands for;
// calls go to the handler of the other side with the same name.
class MethodChannel {
public:
    MethodChannel(std::string name, ChannelSide side);
    // Removes this end's handler; replies still on their way to this end are dropped.
    ~MethodChannel();
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;

    const std::string& name() const { return name_; }
    ChannelSide side() const { return side_; }

    // Installs the handler for calls from the other side (an empty function removes it). It runs
    // on the message thread, one call at a time, and must answer every call through `reply`.
    void setMethodCallHandler(MethodCallHandler handler);

    // Calls a method of the other side. Callable from any thread; the call is delivered on the
    // message thread in call order, and the reply (if `onReply` is set) arrives there too.
    void invokeMethod(std::string method, ChannelValue arguments = {}, ReplyCallback onReply = {});

private:
    std::string name_;
    ChannelSide side_;
    std::shared_ptr<bool> alive_;
};

// The channel's name, the same for both sides: the environment variable KELVANTO_METHOD_CHANNEL
// when it is set and not empty, else "methodChannel" in the settings file
// ($XDG_CONFIG_HOME/Kelvanto/settings.json, ~/.config when XDG_CONFIG_HOME is unset), else the
// compiled-in default.
std::string configuredMethodChannelName();

inline constexpr const char* defaultMethodChannelName = "com.kelvanto.app/shell";
inline constexpr const char* methodChannelEnvironmentVariable = "KELVANTO_METHOD_CHANNEL";
inline constexpr const char* methodChannelSettingsKey = "methodChannel";

}  // namespace kelvanto::runtime
