// The connectivity monitor: the route tables that mean a connection, and change events driven by
// the manual clock.
#include "runtime/ManualScheduler.h"
#include "services/platform/connectivity_monitor.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace kelvanto;
using platform::Connectivity;
using platform::RouteTableConnectivityMonitor;

namespace {

// Checks how route tables in the Linux kernel's text format become a connectivity state, and when
// the monitor reports a change. The first test hands text straight to fromRouteTables. Later ones
// rewrite temporary files and move the manual clock by whole poll intervals, so a poll happens
// exactly when a test asks for it. The last test reads the machine's real tables and is skipped
// where the kernel watch cannot be opened.
const std::string ipv4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// A destination and a mask of zero match every address, which is what makes this a default route.
const std::string ipv4Default = "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
// The mask is not zero, so this route covers only the local network and does not count as a
// connection.
const std::string ipv4Subnet = "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
// Differs from ipv4Default only in the flags, 0002 instead of 0003: the lowest bit, which marks a
// route as up, is cleared.
const std::string ipv4DefaultDown = "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";
// Has the zero destination and prefix length 00 of a default route, but its device in the last
// column is lo, so it must not count.
const std::string ipv6UnreachableOnLoopback =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 ffffffff 00000001 "
    "00000000 00200200       lo\n";
const std::string ipv6Default =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 00000400 00000001 "
    "00000000 00450003    wlan0\n";
// The prefix length is hexadecimal: 40 means 64 bits, so this is a link-local network and not a
// default route.
const std::string ipv6Link =
    "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 00000100 00000001 "
    "00000000 00000001    wlan0\n";

TEST(ConnectivityTest, ADefaultRouteOutsideLoopbackMeansConnected)
{
    struct Case {
        const char* what;
        std::string ipv4;
        std::string ipv6;
        Connectivity expected;
    };
    // In the last row a line that is too short and one whose flags are not a number come before a
    // valid default route. Giving up at the first bad line would yield none instead of connected.
    const Case cases[] = {
        {"IPv4 default route", ipv4Header + ipv4Subnet + ipv4Default, "", Connectivity::connected},
        {"only a local subnet", ipv4Header + ipv4Subnet, ipv6Link, Connectivity::none},
        {"default route not up", ipv4Header + ipv4DefaultDown, "", Connectivity::none},
        {"IPv6 default route only", ipv4Header, ipv6Link + ipv6Default, Connectivity::connected},
        {"IPv6 unreachable route on loopback", ipv4Header, ipv6UnreachableOnLoopback, Connectivity::none},
        {"nothing readable", "", "", Connectivity::none},
        {"malformed lines are skipped", ipv4Header + "eth0 zz\n" + "eth0\t00000000\t0\tXYZ\t0\t0\t0\t00000000\n" + ipv4Default,
         "garbage\n", Connectivity::connected},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouteTableConnectivityMonitor::fromRouteTables(c.ipv4, c.ipv6), c.expected) << c.what;
}

// Route tables in files of a test's own (no default route yet), on the manual clock.
struct RouteTableFiles {
    RouteTableFiles()
    {
        // The temporary stream empties the file, writes it and closes it at the end of the
        // statement, so the next poll sees the complete new table. The tests replace tables in the
        // same way.
        std::ofstream(ipv4) << ipv4Header + ipv4Subnet;
        // Writing nothing still creates the file, so the IPv6 table is present but has no routes.
        std::ofstream(ipv6) << "";
    }
    // The member order matters: installed refers to scheduler, and both paths are built from
    // folder. Members are initialised from top to bottom and destroyed in reverse.
    runtime::ManualScheduler scheduler;
    runtime::ScopedTaskScheduler installed{scheduler};
    testing_support::TemporaryFolder folder;
    const std::filesystem::path ipv4 = folder.path() / "route";
    const std::filesystem::path ipv6 = folder.path() / "ipv6_route";
};

TEST(ConnectivityTest, ChangesAreReportedOnceWhenTheTablesChange)
{
    RouteTableFiles tables;
    runtime::ManualScheduler& scheduler = tables.scheduler;
    const auto& ipv4 = tables.ipv4;
    const auto& ipv6 = tables.ipv6;

    // Created after the tables, so the manual scheduler is already installed and the files exist;
    // it is also destroyed before them.
    RouteTableConnectivityMonitor monitor(ipv4, ipv6);
    EXPECT_EQ(monitor.lastKnown(), Connectivity::none);
    std::vector<Connectivity> changes;
    runtime::Subscription listening = monitor.onChanged([&](Connectivity state) { changes.push_back(state); });

    scheduler.advance(RouteTableConnectivityMonitor::pollInterval * 3);
    EXPECT_TRUE(changes.empty()) << "no change, no event";

    std::ofstream(ipv4) << ipv4Header + ipv4Subnet + ipv4Default;
    scheduler.advance(RouteTableConnectivityMonitor::pollInterval);
    EXPECT_EQ(changes, std::vector<Connectivity>{Connectivity::connected});

    std::ofstream(ipv4) << ipv4Header;
    // The clock does not move between this call and the result, so the check cannot be waiting for
    // the next poll. It also notifies the listeners, as the second entry in changes shows.
    runtime::Task<Connectivity> check = monitor.checkConnectivity();
    EXPECT_EQ(check.result(), Connectivity::none) << "a one-off check looks at once";
    EXPECT_EQ(changes, (std::vector<Connectivity>{Connectivity::connected, Connectivity::none}));
    // This poll finds the state that the check has already reported, so it must stay silent.
    scheduler.advance(RouteTableConnectivityMonitor::pollInterval);
    EXPECT_EQ(changes.size(), 2u) << "the same change is not reported twice";
}

// An idle poll reads the tables only after the kernel reported a change; a lost report counts as one.
TEST(RouteTableMonitor, PollsReadTheTablesOnlyAfterAReportedChange)
{
    RouteTableFiles tables;
    runtime::ManualScheduler& scheduler = tables.scheduler;
    const auto& ipv4 = tables.ipv4;
    const auto& ipv6 = tables.ipv6;

    // Both variables are captured by reference in the callback below, so they are declared before
    // the monitor that holds it.
    int signalled = 0;
    bool changed = false;
    RouteTableConnectivityMonitor monitor(ipv4, ipv6, [&] {
        ++signalled;
        // Returns the flag and clears it in one step, so setting changed once produces exactly one
        // report.
        return std::exchange(changed, false);
    });
    std::vector<Connectivity> changes;
    runtime::Subscription listening = monitor.onChanged([&](Connectivity state) { changes.push_back(state); });

    std::ofstream(ipv4) << ipv4Header + ipv4Subnet + ipv4Default;
    // The file already holds a default route, but the callback answers false at all three polls,
    // so the monitor must not notice it. The count of 3 also means one call per poll and none
    // while the monitor is being built.
    scheduler.advance(RouteTableConnectivityMonitor::pollInterval * 3);
    EXPECT_EQ(signalled, 3) << "the poll period is kept";
    EXPECT_TRUE(changes.empty()) << "no report, no read";

    // The file is not touched again: the report alone makes the next poll read the route written
    // earlier.
    changed = true;
    scheduler.advance(RouteTableConnectivityMonitor::pollInterval);
    EXPECT_EQ(changes, std::vector<Connectivity>{Connectivity::connected});
}

// A file that cannot be opened gives an empty string, which fromRouteTables takes as a table
// without routes. The stream buffer iterators keep tabs and line ends, which separate the fields
// and rows.
std::string readWhole(const char* path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The kernel watch opens on this machine and reports nothing while the routes stay put; the
// monitor built on it knows the state the kernel's own tables describe.
TEST(RouteTableMonitor, TheKernelWatchOpensAndStaysQuietWhileNothingChanges)
{
    const auto watch = RouteTableConnectivityMonitor::watchKernelRoutes();
    if (!watch)
        GTEST_SKIP() << "the kernel refuses a netlink route socket here; the monitor reads the tables at every poll";
    // The first call uses up reports that have piled up since the watch was opened; without it the
    // check below could fail because of an older change.
    static_cast<void>(watch());  // whatever changed since it opened
    EXPECT_FALSE(watch()) << "a report while nothing changed";

    runtime::ManualScheduler scheduler;
    runtime::ScopedTaskScheduler installed(scheduler);
    RouteTableConnectivityMonitor monitor;
    // This reads the tables a moment after the monitor was created, so the comparison holds only
    // while the machine's routes stay the same in between.
    const auto described = RouteTableConnectivityMonitor::fromRouteTables(
        readWhole(RouteTableConnectivityMonitor::kernelIpv4Routes), readWhole(RouteTableConnectivityMonitor::kernelIpv6Routes));
    EXPECT_EQ(monitor.lastKnown(), described);
    scheduler.advance(RouteTableConnectivityMonitor::pollInterval * 2);
    EXPECT_EQ(monitor.lastKnown(), described);
}

}  // namespace
