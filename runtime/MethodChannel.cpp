/*
 * Carries method calls between the two ends of a named channel through a process-wide table of
 * handlers keyed by name and side. invokeMethod queues the call on the message thread, where the
 * other side's handler is looked up and given a ReplySender; its first reply is queued again to
 * reach the caller's callback. Each end owns a token whose expiry tells a waiting reply that the
 * end is gone. ChannelMap and ChannelValue hold the arguments and results.
 */
#include "MethodChannel.h"
#include "runtime/Log.h"
#include "Settings.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <ostream>
#include <mutex>

namespace kelvanto::runtime {

// ---- ChannelMap ----

ChannelMap::ChannelMap() = default;
// Defaulted here rather than in the class, where Entry is still incomplete: it holds a
// ChannelValue, which can itself hold a ChannelMap.
ChannelMap::ChannelMap(const ChannelMap&) = default;
ChannelMap::ChannelMap(ChannelMap&&) noexcept = default;
ChannelMap& ChannelMap::operator=(const ChannelMap&) = default;
ChannelMap& ChannelMap::operator=(ChannelMap&&) noexcept = default;
ChannelMap::~ChannelMap() = default;

ChannelMap::ChannelMap(std::initializer_list<std::pair<std::string, ChannelValue>> entries)
{
    // A key given twice keeps its first place and takes the last value: a=1, b=2, a=3 becomes a=3,
    // b=2.
    for (const auto& [key, value] : entries)
        set(key, value);
}

// The result points into entries_, so a later set that appends can leave it dangling. The search
// is linear.
const ChannelValue* ChannelMap::find(std::string_view key) const
{
    for (const auto& entry : entries_)
        if (entry.key == key)
            return &entry.value;
    return nullptr;
}

void ChannelMap::set(std::string key, ChannelValue value)
{
    for (auto& entry : entries_) {
        if (entry.key == key) {
            entry.value = std::move(value);
            return;
        }
    }
    entries_.push_back({std::move(key), std::move(value)});
}

size_t ChannelMap::size() const
{
    return entries_.size();
}
bool ChannelMap::empty() const
{
    return entries_.empty();
}
ChannelMap::const_iterator ChannelMap::begin() const
{
    return entries_.begin();
}
ChannelMap::const_iterator ChannelMap::end() const
{
    return entries_.end();
}
bool ChannelMap::operator==(const ChannelMap& other) const
{
    // Order counts: two maps with the same pairs inserted in a different order are unequal.
    return entries_ == other.entries_;
}

// ---- ChannelValue ----

namespace {

// Writing the text as JSON adds the quotes and escapes quotes and line breaks inside it, so a
// description stays on one line.
std::string quoted(const std::string& text)
{
    return juce::JSON::toString(juce::var(juce::String::fromUTF8(text.c_str()))).toStdString();
}

}  // namespace

std::string ChannelValue::describe() const
{
    struct Describe {
        std::string operator()(std::monostate) const { return "nothing"; }
        std::string operator()(const std::string& text) const { return quoted(text); }
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
        std::string operator()(int64_t number) const { return std::to_string(number); }
        std::string operator()(double number) const { return juce::String(number).toStdString(); }
        std::string operator()(const ChannelBytes& bytes) const { return std::to_string(bytes.size()).append(" bytes"); }
        std::string operator()(const ChannelMap& map) const
        {
            std::string out = "{";
            for (const auto& entry : map) {
                // The opening brace alone has length 1, so a longer text means an entry is already
                // written and needs a separator.
                if (out.size() > 1)
                    out += ", ";
                out += quoted(entry.key) + ": " + entry.value.describe();
            }
            return out + "}";
        }
    };
    // The held type picks the overload; a map calls describe() on each value, so nested maps are
    // written out in full.
    return std::visit(Describe{}, value_);
}

std::ostream& operator<<(std::ostream& out, const ChannelValue& value)
{
    return out << value.describe();
}

// ---- MethodReply ----

MethodReply MethodReply::success(ChannelValue value)
{
    MethodReply reply;
    reply.value = std::move(value);
    return reply;
}

MethodReply MethodReply::error(std::string code, std::string message, ChannelValue details)
{
    MethodReply reply;
    reply.kind = Kind::error;
    reply.errorCode = std::move(code);
    reply.errorMessage = std::move(message);
    reply.value = std::move(details);
    return reply;
}

MethodReply MethodReply::notImplemented(std::string message)
{
    MethodReply reply;
    reply.kind = Kind::notImplemented;
    reply.errorCode = "notImplemented";
    reply.errorMessage = std::move(message);
    return reply;
}

// ---- ReplySender ----

struct ReplySender::State {
    // Atomic because copies of one sender share this state and may answer from different threads.
    std::atomic<bool> replied{false};
    Deliver deliver;
};

ReplySender::ReplySender(Deliver deliver)
    : state_(std::make_shared<State>())
{
    state_->deliver = std::move(deliver);
}

void ReplySender::operator()(MethodReply reply) const
{
    // exchange returns the previous value, so of two racing replies just one sees false and goes
    // on. That one alone touches deliver, which therefore needs no lock.
    if (state_->replied.exchange(true))
        return;
    // Moving the function out releases what it captured after this delivery, even while the
    // handler still keeps copies of the sender.
    if (auto deliver = std::move(state_->deliver))
        deliver(std::move(reply));
}

// ---- the channels of the process ----

namespace {

ChannelSide otherSide(ChannelSide side)
{
    return side == ChannelSide::host ? ChannelSide::app : ChannelSide::host;
}

// Every channel end's handler, by channel name and side. The lock covers only the table; handlers
// run outside it, so a handler may itself call or install handlers.
class ChannelRegistry {
public:
    static ChannelRegistry& instance()
    {
        static ChannelRegistry registry;
        return registry;
    }

    void setHandler(const std::string& name, ChannelSide side, const MethodChannel* owner, MethodCallHandler handler)
    {
        // An empty function removes the handler only if this owner installed the current one.
        if (!handler)
            return removeOwner(name, side, owner);
        std::lock_guard lock(mutex_);
        // The last end to install a handler for a name and side wins; the earlier end's handler is
        // replaced.
        ends_[{name, side}] = End{owner, std::make_shared<MethodCallHandler>(std::move(handler))};
    }

    // Removes the owner's handler, unless another end of the same name and side replaced it since.
    void removeOwner(const std::string& name, ChannelSide side, const MethodChannel* owner)
    {
        std::lock_guard lock(mutex_);
        if (auto found = ends_.find({name, side}); found != ends_.end() && found->second.owner == owner)
            ends_.erase(found);
    }

    // Returns shared ownership, so a handler that replaces or removes itself while running stays
    // alive until its call returns.
    std::shared_ptr<MethodCallHandler> handler(const std::string& name, ChannelSide side)
    {
        std::lock_guard lock(mutex_);
        if (auto found = ends_.find({name, side}); found != ends_.end())
            return found->second.handler;
        return nullptr;
    }

private:
    struct End {
        // Only compared with the end asking for removal, never dereferenced.
        const MethodChannel* owner = nullptr;
        std::shared_ptr<MethodCallHandler> handler;
    };

    std::mutex mutex_;
    std::map<std::pair<std::string, ChannelSide>, End> ends_;
};

}  // namespace

MethodChannel::MethodChannel(std::string name, ChannelSide side)
    : name_(std::move(name)),
      side_(side),
      alive_(std::make_shared<bool>(true))
{
    // Constructed before any channel end, so it is destroyed after the last one (static ends too).
    ChannelRegistry::instance();
}

MethodChannel::~MethodChannel()
{
    // Calls delivered from now on find no handler from this end. alive_ goes with the object,
    // which makes the weak pointers in waiting replies expire.
    ChannelRegistry::instance().removeOwner(name_, side_, this);
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler)
{
    ChannelRegistry::instance().setHandler(name_, side_, this, std::move(handler));
}

void MethodChannel::invokeMethod(std::string method, ChannelValue arguments, ReplyCallback onReply)
{
    // Weak, so that a waiting reply does not itself keep the token alive after the end is
    // destroyed.
    std::weak_ptr<bool> callerAlive = alive_;
    // The reply travels back through the message queue, so a caller never sees its answer before
    // its own call returned, and only while its end of the channel still exists.
    // The callback moves into the posted reply, so it is run and destroyed on the message thread
    // even when the handler answers from another one.
    ReplySender reply([callerAlive, onReply = std::move(onReply)](MethodReply answer) mutable {
        // Without a callback the answer is dropped here and nothing is posted.
        if (!onReply)
            return;
        juce::MessageManager::callAsync([callerAlive, onReply = std::move(onReply), answer = std::move(answer)] {
            if (callerAlive.lock())
                onReply(answer);
        });
    });

    // The lambda owns copies of the name, target side and call, so the calling end may be
    // destroyed before delivery. The handler is looked up on delivery, so one installed after
    // invokeMethod returned can still receive the call.
    const bool queued = juce::MessageManager::callAsync(
        [name = name_, target = otherSide(side_), call = MethodCall{std::move(method), std::move(arguments)}, reply] {
            if (auto handler = ChannelRegistry::instance().handler(name, target))
                (*handler)(call, reply);
            else
                reply(MethodReply::notImplemented("no handler on channel " + name));
        });
    // The posted lambda never runs in this case, so onReply is not called either.
    if (!queued)
        kelvanto::log::warning("method channel " + juce::String(name_) + ": no message thread, call dropped");
}

// ---- the channel's name ----

std::string configuredMethodChannelName()
{
    // Two ends meet only under equal names, because the registry looks handlers up by the exact
    // text.
    return configuredSetting(methodChannelEnvironmentVariable, methodChannelSettingsKey).value_or(defaultMethodChannelName);
}

}  // namespace kelvanto::runtime
