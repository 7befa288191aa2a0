// The test servers' names and their places in libjack's table of running servers: dead places of
// earlier servers never keep a test server from starting, and a test program frees its server's
// place however it ends.
#include "support/jack_dummy_server.h"
#include "support/jack_server_name.h"
#include "support/jack_server_process.h"
#include "support/jack_server_table.h"
#include "support/sanitizer_slowdown.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using kelvanto::testing::JackDummyServer;
using kelvanto::testing::JackServerName;
using kelvanto::testing::JackServerProcess;
using kelvanto::testing::JackServerTable;
using kelvanto::testing::JackServerTableEntry;

constexpr int processWaitMs = 60000 * kelvanto::testing::sanitizerSlowdown;

// The running server of that name; the table may also hold ended places of the name.
std::optional<JackServerTableEntry> runningEntryOf(const juce::String& serverName)
{
    if (const auto entries = JackServerTable::read())
        for (const auto& entry : *entries)
            if (entry.serverName == serverName && entry.user == geteuid() && entry.isRunning())
                return entry;
    return std::nullopt;
}

bool tableHolds(const juce::String& serverName, pid_t pid)
{
    if (const auto entries = JackServerTable::read())
        for (const auto& entry : *entries)
            if (entry.serverName == serverName && entry.user == geteuid() && entry.pid == pid)
                return true;
    return false;
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition()) {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep(20);
    }
    return true;
}

// Places taken for pool names by processes that have ended, as killed servers leave them; those
// that no server took over are freed again at the end, for the other programs on the machine.
class DeadPlaces {
public:
    ~DeadPlaces()
    {
        for (const auto& [pid, name] : places_)
            JackServerTable::removeEntry(pid, name);
    }
    bool add(const juce::String& serverName)
    {
        const auto pid = JackServerTable::addEntryOfEndedServer(serverName);
        if (pid)
            places_.emplace_back(*pid, serverName);
        return pid.has_value();
    }
    // The ended process whose place was added for the name.
    std::optional<pid_t> placeOf(const juce::String& serverName) const
    {
        for (const auto& [pid, name] : places_)
            if (name == serverName)
                return pid;
        return std::nullopt;
    }

private:
    std::vector<std::pair<pid_t, juce::String>> places_;
};

TEST(JackServerPool, StartsAtOnceWhenDeadPlacesOfThePoolsNamesFillTheTable)
{
    {
        // The table exists once a server has run on the machine.
        JackDummyServer first;
        ASSERT_TRUE(first.start()) << first.getError();
    }
    // While other programs' servers fill the table, or take the place that this test frees, it
    // tries again.
    JackDummyServer::Settings noWaitForAPlace;
    noWaitForAPlace.busyTableTimeoutMs = 0;
    JackDummyServer server(noWaitForAPlace);
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(processWaitMs);
    while (!server.isRunning() && juce::Time::getMillisecondCounter() < deadline) {
        juce::Thread::sleep(juce::Random::getSystemRandom().nextInt(1000));
        // Names held here while their places are filled, so that no other test program starts a
        // server under one of them meanwhile; a server that this fixture did not start may run
        // under a free name: those are passed over.
        std::vector<JackServerName> held;
        while (auto name = JackServerName::takeFree())
            held.push_back(std::move(*name));
        std::erase_if(held, [](const JackServerName& name) { return runningEntryOf(name.text()).has_value(); });
        DeadPlaces dead;
        int deadPlaces = 0;
        for (const auto& name : held) {
            if (!dead.add(name.text()))
                break;
            ++deadPlaces;
        }
        if (deadPlaces == 0)
            continue;
        const auto table = JackServerTable::read();
        ASSERT_TRUE(table.has_value());
        // Every free place is filled, unless another test program took a name before this one
        // could hold it and has not started its server yet.
        EXPECT_TRUE(static_cast<int>(table->size()) == JackServerTable::places || deadPlaces == static_cast<int>(held.size()))
            << JackServerTable::describe();

        // One name with a dead place is let go; the others stay held until the server runs. The
        // fixture takes that name, or one that another program let go meanwhile.
        const auto releasedName = held.front().text();
        held.erase(held.begin());
        if (!server.start()) {
            // Only a start under another name may have lost its place to another program.
            ASSERT_FALSE(server.getError().contains("stayed full for " + releasedName + " ")) << server.getError();
            continue;
        }
        // It took over the dead place of its name.
        EXPECT_TRUE(runningEntryOf(server.getServerName()).has_value()) << JackServerTable::describe();
        if (server.getServerName() == releasedName) {
            EXPECT_FALSE(tableHolds(releasedName, *dead.placeOf(releasedName))) << JackServerTable::describe();
        }
    }
    ASSERT_TRUE(server.isRunning()) << server.getError() << "; " << JackServerTable::describe();
    juce::AudioDeviceManager devices;
    EXPECT_EQ(server.openDevice(devices), "");
    devices.closeAudioDevice();
}

TEST(JackServerPool, PassesOverANameThatAServerStartedElsewhereRunsUnder)
{
    // A jackd started by hand under a pool name, or a process that took over the number of a
    // killed server of that name: libjack refuses a second server of the name.
    const auto log = juce::File::createTempFile(".log");
    JackServerProcess stranger;
    juce::String occupiedName;
    const auto strangerRuns = [&] {
        // It ends at start while other programs fill the table: it is started again.
        if (stranger.hasEnded() && stranger.start({"jackd", "-n", occupiedName, "--no-realtime", "-d", "dummy"}, log, -1) != "")
            return false;
        const auto entry = runningEntryOf(occupiedName);
        return entry && entry->pid == stranger.pid();
    };
    // This test needs two places in the table at once; while other programs fill it, the
    // stranger gives its place back and the test tries again.
    JackDummyServer::Settings shortWaitForAPlace;
    shortWaitForAPlace.busyTableTimeoutMs = 3000;
    std::optional<JackDummyServer> server;
    for (int attempt = 0; attempt < 20 && !(server && server->isRunning()); ++attempt) {
        stranger.stop();
        juce::Thread::sleep(juce::Random::getSystemRandom().nextInt(1000 * attempt + 1));
        auto name = JackServerName::takeFree();
        if (!name)
            continue;
        occupiedName = name->text();
        if (!waitFor(strangerRuns, shortWaitForAPlace.busyTableTimeoutMs))
            continue;
        name.reset();
        server.emplace(shortWaitForAPlace);
        if (!server->start()) {
            ASSERT_TRUE(server->getError().contains("stayed full")) << server->getError();
        }
    }
    ASSERT_TRUE(server && server->isRunning()) << (server ? server->getError() : "no free place for the stranger");
    EXPECT_NE(server->getServerName(), occupiedName);
    EXPECT_TRUE(server->getServerName().startsWith(JackServerName::prefix));
    server.reset();
    stranger.stop();
    log.deleteFile();
}

// How a test program that runs a server ends, and how the program is seen to end.
struct ProgramEnd {
    const char* way;
    int signalFromOutside;  // 0: the program ends by itself
    int exitStatus;  // -1: ended by the signal below
    int endingSignal;
};

constexpr const char* endWayVariable = "KELVANTO_TEST_JACK_SERVER_END";
constexpr const char* goFileVariable = "KELVANTO_TEST_JACK_SERVER_GO";
constexpr const char* runningLine = "JACK server running: ";

// Run by the test below in a program of its own: starts a server, says its name, and when told
// to go on (the go file exists), ends as the variable says; a signal may end it before.
TEST(JackServerPoolProgram, DISABLED_RunsAServerAndEndsAsTold)
{
    const juce::String way = std::getenv(endWayVariable);
    const juce::File goFile(std::getenv(goFileVariable));
    JackDummyServer server;
    ASSERT_TRUE(server.start()) << server.getError();
    std::printf("%s%s\n", runningLine, server.getServerName().toRawUTF8());
    std::fflush(stdout);
    waitFor([&] { return goFile.exists(); }, processWaitMs);
    if (way == "failed assertion")
        FAIL() << "as told";
    if (way == "exception")
        throw std::runtime_error("as told");
    if (way == "exit")
        std::exit(3);
    if (way == "abort")
        std::abort();
}

// The program above, run from the test.
class ProgramWithAServer {
public:
    explicit ProgramWithAServer(const char* way)
    {
        const std::string variables[] = {std::string(endWayVariable) + "=" + way,
                                         std::string(goFileVariable) + "=" + goFile_.getFullPathName().toStdString()};
        std::vector<char*> environment;
        for (const auto& variable : variables)
            environment.push_back(const_cast<char*>(variable.c_str()));
        for (char** entry = environ; *entry != nullptr; ++entry)
            environment.push_back(*entry);
        environment.push_back(nullptr);
        // JUCE's executable file would be the shared library JUCE lives in.
        std::vector<std::string> arguments{juce::File("/proc/self/exe").getLinkedTarget().getFullPathName().toStdString(),
                                           "--gtest_filter=JackServerPoolProgram.*", "--gtest_also_run_disabled_tests"};
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output_.getFullPathName().toRawUTF8(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environment.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
        startedPid_ = pid_;
    }
    ~ProgramWithAServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        output_.deleteFile();
        goFile_.deleteFile();
        // A program that a signal or exit() ended has stopped its server but left its log.
        if (serverName_.isNotEmpty())
            juce::File::getSpecialLocation(juce::File::tempDirectory)
                .getChildFile(serverName_ + "-" + juce::String(static_cast<int>(startedPid_)) + ".log")
                .deleteFile();
    }

    // The name of the server the program runs; empty when it ended first or did not say in time.
    juce::String waitForServer()
    {
        waitFor(
            [&] {
                serverName_ = output().fromFirstOccurrenceOf(runningLine, false, false).upToFirstOccurrenceOf("\n", false, false);
                return serverName_.isNotEmpty() || pid_ <= 0 || waitpid(pid_, &status_, WNOHANG) == pid_;
            },
            processWaitMs);
        return serverName_;
    }
    void goOn() { goFile_.create(); }
    void signal(int number) { kill(pid_, number); }
    // The status of its end, as waitpid gives it.
    int waitForEnd()
    {
        if (pid_ > 0 && waitpid(pid_, &status_, 0) == pid_)
            pid_ = -1;
        return status_;
    }
    juce::String output() const { return output_.loadFileAsString(); }

private:
    juce::File output_ = juce::File::createTempFile(".txt");
    juce::File goFile_ = juce::File::createTempFile(".go");
    pid_t pid_ = -1;
    pid_t startedPid_ = -1;
    int status_ = 0;
    juce::String serverName_;
};

TEST(JackServerPool, TheServerFreesItsPlaceHoweverItsProgramEnds)
{
    const ProgramEnd ends[] = {
        {"failed assertion", 0, 1, 0},
        {"exception", 0, 1, 0},
        {"exit", 0, 3, 0},
        {"abort", 0, -1, SIGABRT},
        {"terminated", SIGTERM, -1, SIGTERM},
        {"interrupted", SIGINT, -1, SIGINT},
        {"killed", SIGKILL, -1, SIGKILL},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.way);
        ProgramWithAServer program(end.way);
        const auto serverName = program.waitForServer();
        ASSERT_TRUE(serverName.isNotEmpty()) << program.output();
        const auto entry = runningEntryOf(serverName);
        ASSERT_TRUE(entry.has_value()) << JackServerTable::describe();

        if (end.signalFromOutside != 0)
            program.signal(end.signalFromOutside);
        else
            program.goOn();
        const int status = program.waitForEnd();
        if (end.exitStatus >= 0)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == end.exitStatus) << program.output();
        else
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == end.endingSignal) << program.output();

        const auto placeFreed = [&] { return !tableHolds(serverName, entry->pid); };
        // A program that can act stops its server before it ends; the kernel asks the server of a
        // killed one to end as the program goes.
        if (end.signalFromOutside != SIGKILL)
            EXPECT_TRUE(placeFreed()) << JackServerTable::describe();
        else
            EXPECT_TRUE(waitFor(placeFreed, JackServerProcess::stopGraceMs)) << JackServerTable::describe();
    }
}

}  // namespace
