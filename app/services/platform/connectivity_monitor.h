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
// interface other than loopback. Looked at every two seconds while the monitor exists; the tables
// in /proc are read again only when the kernel has reported a route or link change since the last
// look (a netlink socket that is only drained), so an idle poll costs one system call.
class RouteTableConnectivityMonitor final : public ConnectivityMonitor {
public:
    static constexpr runtime::Milliseconds pollInterval{2000};
    static constexpr const char* kernelIpv4Routes = "/proc/net/route";
    static constexpr const char* kernelIpv6Routes = "/proc/net/ipv6_route";
    // Whether the routes may have changed since the last call; true when unsure.
    using ChangeSignal = std::function<bool()>;

    // The kernel's reports of route and link changes; none where the kernel refuses them (the
    // tables are then read at every poll).
    static ChangeSignal watchKernelRoutes();

    // The kernel's route tables, watched through netlink.
    RouteTableConnectivityMonitor();
    // Other tables, read at every poll unless `changes` says they stayed the same (tests).
    RouteTableConnectivityMonitor(std::filesystem::path ipv4Routes, std::filesystem::path ipv6Routes,
                                  ChangeSignal changes = nullptr);
    ~RouteTableConnectivityMonitor() override;

    runtime::Task<Connectivity> checkConnectivity() override;

    // The state that the two tables describe.
    static Connectivity fromRouteTables(const std::string& ipv4Table, const std::string& ipv6Table);

private:
    Connectivity readTables() const;
    void schedulePoll();

    std::filesystem::path ipv4Routes_;
    std::filesystem::path ipv6Routes_;
    ChangeSignal changes_;
    runtime::ScheduledWork poll_;
};

// A monitor whose state the test sets.
class FakeConnectivityMonitor final : public ConnectivityMonitor {
public:
    explicit FakeConnectivityMonitor(Connectivity initial = Connectivity::connected)
        : current_(initial)
    {
    }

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
