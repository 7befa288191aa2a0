/*
 * Carries messages from the posting threads to listeners on the message thread. A post appends to
 * the registry's queue, and the first one since the last drain asks JUCE to run another, which
 * takes the whole queue and calls the listeners in order. One mutex guards the listener map, the
 * queue and the scheduled flag. It is not held while a listener runs, so a listener may itself
 * post, open or close ports.
 */
#include "Ports.h"

#include <juce_events/juce_events.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace kelvanto::runtime {
namespace {

// All ports of the process. Posting appends to one queue under a short lock and schedules a
// single drain on the message thread per batch, so a burst of messages costs one wake-up.
class PortRegistry {
public:
    static PortRegistry& instance()
    {
        static PortRegistry registry;
        return registry;
    }

    int64_t open(PortListener listener)
    {
        std::lock_guard lock(mutex_);
        // Numbers count up and are not reused, so a late message for a closed port cannot reach a
        // newer one.
        const int64_t number = nextNumber_++;
        listeners_[number] = std::make_shared<PortListener>(std::move(listener));
        return number;
    }

    void close(int64_t number)
    {
        std::lock_guard lock(mutex_);
        listeners_.erase(number);
    }

    bool post(int64_t port, PortMessage message)
    {
        bool scheduleDrain = false;
        {
            std::lock_guard lock(mutex_);
            if (listeners_.find(port) == listeners_.end())
                return false;
            pending_.emplace_back(port, std::move(message));
            if (!drainScheduled_) {
                drainScheduled_ = true;
                scheduleDrain = true;
            }
        }
        if (scheduleDrain && !juce::MessageManager::callAsync([this] { drain(); })) {
            std::lock_guard lock(mutex_);
            drainScheduled_ = false;
            return false;
        }
        return true;
    }

private:
    void drain()
    {
        std::vector<std::pair<int64_t, PortMessage>> batch;
        {
            std::lock_guard lock(mutex_);
            // The swap and the flag change share one lock, so a later post sees false and
            // schedules its own drain. If three posts arrive before this point, the first
            // schedules, the other two only append, and the batch gets all three.
            batch.swap(pending_);
            drainScheduled_ = false;
        }
        for (auto& [port, message] : batch) {
            std::shared_ptr<PortListener> listener;
            {
                std::lock_guard lock(mutex_);
                // Looked up again for each message, because an earlier listener in the batch may
                // have closed this port. The shared pointer keeps the function alive if it closes
                // its own port while running.
                if (auto found = listeners_.find(port); found != listeners_.end())
                    listener = found->second;
            }
            if (listener)
                (*listener)(message);
        }
    }

    std::mutex mutex_;
    int64_t nextNumber_ = 1;
    std::map<int64_t, std::shared_ptr<PortListener>> listeners_;
    std::vector<std::pair<int64_t, PortMessage>> pending_;
    bool drainScheduled_ = false;
};

}  // namespace

ReceivePort::ReceivePort(PortListener listener)
    : number_(PortRegistry::instance().open(std::move(listener)))
{
}

ReceivePort::~ReceivePort()
{
    PortRegistry::instance().close(number_);
}

bool postToPort(int64_t port, PortMessage message)
{
    return PortRegistry::instance().post(port, std::move(message));
}

}  // namespace kelvanto::runtime
