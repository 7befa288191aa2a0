#pragma once
// Whether the machine has a network connection: a one-off check, and change events. The app
// replays its queued web requests when a connection comes back.

#include "runtime/Observable.h"
#include "runtime/Task.h"

#include <filesystem>
#include <functional>

namespace kelvanto::platform {

enum class Connectivity { none, connected };

class ConnectivityMonitor {
public:
    virtual ~ConnectivityMonitor() = default;

    // Looks now, and reports a change to the listeners when the answer differs from the last one.
    virtual runtime::Task<Connectivity> checkConnectivity() = 0;

    // Called with the new state after every change.
    runtime::Subscription onChanged(std::function<void(Connectivity)> listener);
    Connectivity lastKnown() const noexcept { return state_; }

protected:
    // Records the state; notifies when it changed.
    void update(Connectivity state);

private:
    struct Changes : runtime::Observable {
        void notify() { notifyListeners(); }
    };
    Connectivity state_ = Connectivity::none;
    bool known_ = false;
    Changes changes_;
};

// Linux: connected while the routing table has a default route (IPv4 or IPv6) through an
// interface other than loopback, read from /proc every two seconds while the monitor exists.
class RouteTableConnectivityMonitor final : public ConnectivityMonitor {
public:
    static constexpr runtime::Milliseconds pollInterval{2000};

    // The route tables can be other files, for tests.
    explicit RouteTableConnectivityMonitor(std::filesystem::path ipv4Routes = "/proc/net/route",
                                           std::filesystem::path ipv6Routes = "/proc/net/ipv6_route");
    ~RouteTableConnectivityMonitor() override;

    runtime::Task<Connectivity> checkConnectivity() override;

    // The state that the two tables describe.
    static Connectivity fromRouteTables(const std::string& ipv4Table, const std::string& ipv6Table);

private:
    Connectivity readTables() const;
    void schedulePoll();

    std::filesystem::path ipv4Routes_;
    std::filesystem::path ipv6Routes_;
    runtime::ScheduledWork poll_;
};

// A monitor whose state the test sets.
class FakeConnectivityMonitor final : public ConnectivityMonitor {
public:
    explicit FakeConnectivityMonitor(Connectivity initial = Connectivity::connected) : current_(initial) {}

    runtime::Task<Connectivity> checkConnectivity() override
    {
        update(current_);
        return runtime::completedTask(current_);
    }
    // Changes the state and reports it like the real monitor does.
    void set(Connectivity state)
    {
        current_ = state;
        update(state);
    }

private:
    Connectivity current_;
};

}  // namespace kelvanto::platform
