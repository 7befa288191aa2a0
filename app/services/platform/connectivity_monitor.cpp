#include "services/platform/connectivity_monitor.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kelvanto::platform {

namespace {

constexpr unsigned long routeUp = 0x0001;      // RTF_UP
constexpr unsigned long routeReject = 0x0200;  // RTF_REJECT: an "unreachable" route

// A hexadecimal field of a route table; 0 (no flags) when it is not one.
unsigned long hexField(const std::string& field)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(field.c_str(), &end, 16);
    return end != nullptr && *end == '\0' ? value : 0;
}

std::string readWhole(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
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
        if (interface != "lo" && destination == "00000000" && mask == "00000000" && (flagBits & routeUp) && !(flagBits & routeReject))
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
        if (!(fields >> destination >> prefixLength >> source >> sourcePrefixLength >> gateway >> metric >> referenceCount >> use >> flags >>
              interface))
            continue;
        const unsigned long flagBits = hexField(flags);
        if (interface != "lo" && destination == std::string(32, '0') && prefixLength == "00" && (flagBits & routeUp) &&
            !(flagBits & routeReject))
            return true;
    }
    return false;
}

}  // namespace

runtime::Subscription ConnectivityMonitor::onChanged(std::function<void(Connectivity)> listener)
{
    return changes_.addListener([this, listener = std::move(listener)] { listener(state_); });
}

void ConnectivityMonitor::update(Connectivity state)
{
    const bool changed = known_ && state != state_;
    state_ = state;
    known_ = true;
    if (changed)
        changes_.notify();
}

RouteTableConnectivityMonitor::RouteTableConnectivityMonitor(std::filesystem::path ipv4Routes, std::filesystem::path ipv6Routes)
    : ipv4Routes_(std::move(ipv4Routes)), ipv6Routes_(std::move(ipv6Routes))
{
    update(readTables());
    schedulePoll();
}

RouteTableConnectivityMonitor::~RouteTableConnectivityMonitor() { poll_.cancel(); }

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
        update(readTables());
        schedulePoll();
    });
}

}  // namespace kelvanto::platform
