/*
 * Judges whether the machine is online from the text of the kernel's IPv4 and IPv6 route tables.
 * Each scheduled poll first asks the change signal, then, if needed, reads both tables, looks for
 * a default route and passes the result to update, which notifies listeners when the state
 * differs. A direct check takes the same path but skips the signal. Both share the last known
 * state held by the base class.
 */
#include "services/platform/connectivity_monitor.h"

#include <cerrno>
#include <cstdlib>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>
#include <fstream>
#include <sstream>

namespace kelvanto::platform {

namespace {

constexpr unsigned long routeUp = 0x0001;  // RTF_UP
constexpr unsigned long routeReject = 0x0200;  // RTF_REJECT: an "unreachable" route

// A hexadecimal field of a route table; 0 (no flags) when it is not one.
unsigned long hexField(const std::string& field)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(field.c_str(), &end, 16);
    // The whole field must parse: "0003" gives 3, while "03zz" stops at the first z and gives 0,
    // which lacks the up flag and so rules the route out.
    return end != nullptr && *end == '\0' ? value : 0;
}

std::string readWhole(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    // Copies to the end of the stream instead of asking for a size, since files in /proc report a
    // size of 0. A file that cannot be opened gives empty text, which counts as having no default
    // route.
    text << in.rdbuf();
    return text.str();
}

// /proc/net/route: "Iface Destination Gateway Flags ... Mask ..." with hexadecimal fields.
bool hasIpv4DefaultRoute(const std::string& table)
{
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string interface, destination, gateway, flags, referenceCount, use, metric, mask;
        if (!(fields >> interface >> destination >> gateway >> flags >> referenceCount >> use >> metric >> mask))
            continue;
        const unsigned long flagBits = hexField(flags);
        if (interface != "lo" && destination == "00000000" && mask == "00000000" && (flagBits & routeUp) &&
            !(flagBits & routeReject))
            return true;
    }
    return false;
}

// /proc/net/ipv6_route: "destination prefix-length source prefix-length gateway metric
// reference-count use flags interface", no header.
bool hasIpv6DefaultRoute(const std::string& table)
{
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string destination, prefixLength, source, sourcePrefixLength, gateway, metric, referenceCount, use, flags, interface;
        if (!(fields >> destination >> prefixLength >> source >> sourcePrefixLength >> gateway >> metric >> referenceCount >>
              use >> flags >> interface))
            continue;
        const unsigned long flagBits = hexField(flags);
        // A default route is ::/0, written as 32 zero digits with prefix length "00". The reject
        // test matters here because an unreachable default route can be listed with the same
        // destination and prefix.
        if (interface != "lo" && destination == std::string(32, '0') && prefixLength == "00" && (flagBits & routeUp) &&
            !(flagBits & routeReject))
            return true;
    }
    return false;
}

}  // namespace

// A netlink socket subscribed to the kernel's link and route changes. It is never read for its
// content: any message (or a lost one) means "look again". Without netlink, always look.
RouteTableConnectivityMonitor::ChangeSignal RouteTableConnectivityMonitor::watchKernelRoutes()
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0)
        return nullptr;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return nullptr;
    }
    struct Socket {
        explicit Socket(int opened)
            : fd(opened)
        {
        }
        Socket(const Socket&) = delete;
        Socket& operator=(const Socket&) = delete;
        ~Socket() { ::close(fd); }
        const int fd;
    };
    // std::function needs a copyable callable, so the copies share one Socket, and the descriptor
    // is closed when the last copy goes.
    return [socket = std::make_shared<Socket>(fd)] {
        bool changed = false;
        char buffer[4096];
        // Drains all queued messages, so that one burst of changes causes a single reread and the
        // next call reports only newer ones.
        for (;;) {
            const ssize_t got = ::recv(socket->fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                changed = true;
                continue;
            }
            // ENOBUFS: the kernel dropped messages, so something changed.
            return changed || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        }
    };
}

runtime::Subscription ConnectivityMonitor::onChanged(std::function<void(Connectivity)> listener)
{
    // The listener gets state_ as it is at the time of the call, so update must store the new
    // state before it notifies.
    return changes_.addListener([this, listener = std::move(listener)] { listener(state_); });
}

void ConnectivityMonitor::update(Connectivity state)
{
    // The first update only sets the starting point: known_ is still false, so going from the
    // initial none to connected is not reported as a change.
    const bool changed = known_ && state != state_;
    state_ = state;
    known_ = true;
    if (changed)
        changes_.notify();
}

RouteTableConnectivityMonitor::RouteTableConnectivityMonitor()
    : RouteTableConnectivityMonitor(kernelIpv4Routes, kernelIpv6Routes, watchKernelRoutes())
{
}

RouteTableConnectivityMonitor::RouteTableConnectivityMonitor(std::filesystem::path ipv4Routes, std::filesystem::path ipv6Routes,
                                                             ChangeSignal changes)
    : ipv4Routes_(std::move(ipv4Routes)),
      ipv6Routes_(std::move(ipv6Routes)),
      changes_(std::move(changes))
{
    update(readTables());
    schedulePoll();
}

RouteTableConnectivityMonitor::~RouteTableConnectivityMonitor()
{
    // The scheduled callback captures this and must not run once the monitor is gone.
    poll_.cancel();
}

Connectivity RouteTableConnectivityMonitor::fromRouteTables(const std::string& ipv4Table, const std::string& ipv6Table)
{
    return hasIpv4DefaultRoute(ipv4Table) || hasIpv6DefaultRoute(ipv6Table) ? Connectivity::connected : Connectivity::none;
}

Connectivity RouteTableConnectivityMonitor::readTables() const
{
    return fromRouteTables(readWhole(ipv4Routes_), readWhole(ipv6Routes_));
}

runtime::Task<Connectivity> RouteTableConnectivityMonitor::checkConnectivity()
{
    update(readTables());
    return runtime::completedTask(lastKnown());
}

void RouteTableConnectivityMonitor::schedulePoll()
{
    poll_ = runtime::taskScheduler().postAfter(pollInterval, [this] {
        // The signal is drained before the tables are read: a change arriving during the read
        // stays queued for the next poll.
        if (!changes_ || changes_())
            update(readTables());
        // postAfter is armed again after each look, so polls cannot overlap.
        schedulePoll();
    });
}

}  // namespace kelvanto::platform
