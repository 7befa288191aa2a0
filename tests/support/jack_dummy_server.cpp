#include "support/jack_dummy_server.h"

#include "support/jack_client_name_lock.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kelvanto::testing {

namespace {

constexpr int startTimeoutMs = 10000;
constexpr int stopTimeoutMs = 5000;
constexpr int clientTimeoutMs = 5000;
// How long a start waits for a place in libjack's table of running servers.
constexpr int busyTableTimeoutMs = 120000;
constexpr const char* jackDeviceType = "JACK";
// The dummy driver's playback ports belong to this client.
constexpr const char* playbackClient = "system";

juce::String uniqueServerName()
{
    static std::atomic<int> counter{0};
    return "kelvanto-test-" + juce::String(static_cast<int>(getpid())) + "-" + juce::String(++counter);
}

// Asks a server that is not our child to end, so that it takes its own entry out of libjack's
// table of running servers (a killed server leaves its entry there for good, and once the table
// is full no server starts on the machine); killed only when it does not end in time.
void stopOrphanedServer(pid_t serverPid)
{
    kill(serverPid, SIGTERM);
    const auto deadline = juce::Time::getMillisecondCounter() + 3000u;
    while (kill(serverPid, 0) == 0 && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep(10);
    if (kill(serverPid, 0) == 0)
        kill(serverPid, SIGKILL);
}

// A test program that crashed or was killed leaves its server running, and every such server
// holds one of the few places in libjack's table of running servers. Servers are named after the
// test program's process, so those whose program is gone are stopped here.
void stopServersOfEndedTestPrograms()
{
    const juce::String prefix = "kelvanto-test-";
    for (const auto& entry : juce::RangedDirectoryIterator(juce::File("/proc"), false, "*", juce::File::findDirectories)) {
        const auto process = entry.getFile();
        const int serverPid = process.getFileName().getIntValue();
        if (serverPid <= 0)
            continue;
        // Files under /proc report no size, so they are read as streams.
        std::ifstream commandLine(process.getChildFile("cmdline").getFullPathName().toStdString(), std::ios::binary);
        juce::StringArray arguments;
        for (std::string argument; std::getline(commandLine, argument, '\0');)
            arguments.add(juce::String::fromUTF8(argument.c_str()));
        const int nameIndex = arguments.indexOf("-n");
        if (arguments.isEmpty() || !arguments[0].endsWith("jackd") || nameIndex < 0)
            continue;
        const auto serverName = arguments[nameIndex + 1];
        if (!serverName.startsWith(prefix))
            continue;
        const int ownerPid = serverName.substring(prefix.length()).upToFirstOccurrenceOf("-", false, false).getIntValue();
        if (ownerPid > 0 && kill(ownerPid, 0) != 0 && errno == ESRCH)
            stopOrphanedServer(serverPid);
    }
}

// Waits for the process to end; false when it is still running after the timeout.
bool waitForExit(pid_t pid, int timeoutMs, int& status)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    for (;;) {
        const pid_t result = waitpid(pid, &status, WNOHANG);
        if (result == pid || result < 0)
            return true;
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep(10);
    }
}

}  // namespace

JackDummyServer::JackDummyServer()
    : JackDummyServer(Settings{})
{
}

JackDummyServer::JackDummyServer(Settings settings)
    : settings_(settings),
      name_(uniqueServerName())
{
}

JackDummyServer::~JackDummyServer()
{
    stop();
}

// libjack keeps a small table of running servers on the machine. Test programs running at once
// can fill it for a moment; a server that finds it full ends at start, so try again until one of
// the others has stopped.
bool JackDummyServer::start()
{
    if (isRunning())
        return true;
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(busyTableTimeoutMs);
    juce::Random random;
    stopServersOfEndedTestPrograms();
    for (;;) {
        if (startOnce())
            return true;
        if (!error_.contains("Too many servers already active") || juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep(200 + random.nextInt(800));
    }
}

bool JackDummyServer::startOnce()
{
    error_.clear();
    log_ = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name_ + ".log");

    // A client that a loaded machine keeps from answering in time (JACK's default is 500 ms) would
    // be refused or thrown out, and the program under test would find no sound output.
    const juce::StringArray arguments{"jackd", "-n",
                                      name_,   settings_.realtime ? "--realtime" : "--no-realtime",
                                      "-t",    juce::String(clientTimeoutMs),
                                      "-d",    "dummy",
                                      "-r",    juce::String(settings_.sampleRate),
                                      "-p",    juce::String(settings_.blockSize)};
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.toRawUTF8()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log_.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    const int spawnError = posix_spawnp(&pid_, "jackd", &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawnError != 0) {
        pid_ = -1;
        error_ = "cannot run jackd: " + juce::String(std::strerror(spawnError)) + " (is jackd2 installed?)";
        return false;
    }

    // Every JACK client of this process opens the default server, which is now this one.
    setenv("JACK_DEFAULT_SERVER", name_.toRawUTF8(), 1);
    return waitUntilReady();
}

// The server is ready once a client sees its playback ports.
bool JackDummyServer::waitUntilReady()
{
    std::unique_ptr<juce::AudioIODeviceType> jack(juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    if (jack == nullptr) {
        error_ = "this build has no JACK device type";
        stop();
        return false;
    }
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(startTimeoutMs);
    // libjack prints a complaint for every attempt on a server that is not up yet: give it a
    // moment first.
    juce::Thread::sleep(150);
    while (juce::Time::getMillisecondCounter() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "jackd ended at start: " + log_.loadFileAsString().trim();
            return false;
        }
        {
            const JackClientNameLock lock;
            jack->scanForDevices();
        }
        if (jack->getDeviceNames(false).contains(playbackClient))
            return true;
        juce::Thread::sleep(50);
    }
    error_ = "jackd did not accept clients within " + juce::String(startTimeoutMs) + " ms: " + log_.loadFileAsString().trim();
    stop();
    return false;
}

void JackDummyServer::stop()
{
    if (pid_ > 0) {
        int status = 0;
        kill(pid_, SIGTERM);
        if (!waitForExit(pid_, stopTimeoutMs, status)) {
            kill(pid_, SIGKILL);
            waitForExit(pid_, stopTimeoutMs, status);
        }
        pid_ = -1;
    }
    if (log_ != juce::File())
        log_.deleteFile();
}

juce::String JackDummyServer::openDevice(juce::AudioDeviceManager& devices, int outputChannels) const
{
    if (!isRunning())
        return "the JACK server is not running";
    // The device types were scanned when the manager created them, perhaps before this server
    // started. A scan can also miss the server while another client of it is closing: retry.
    // Every scan and open below opens a JACK client.
    const JackClientNameLock lock;
    juce::AudioIODeviceType* jack = nullptr;
    for (auto* type : devices.getAvailableDeviceTypes())
        if (type->getTypeName() == jackDeviceType)
            jack = type;
    if (jack == nullptr)
        return "this build has no JACK device type";
    for (int attempt = 0; attempt < 50; ++attempt) {
        jack->scanForDevices();
        if (jack->getDeviceNames(false).contains(playbackClient))
            break;
        juce::Thread::sleep(100);
    }
    devices.setCurrentAudioDeviceType(jackDeviceType, false);

    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = playbackClient;
    setup.sampleRate = settings_.sampleRate;
    setup.bufferSize = settings_.blockSize;
    setup.useDefaultInputChannels = false;
    setup.useDefaultOutputChannels = false;
    setup.outputChannels.setRange(0, outputChannels, true);
    // While many JACK servers and clients start and stop at once, a client can fail to open for a
    // moment; try a few times before giving up.
    juce::String error;
    for (int attempt = 0; attempt < 10; ++attempt) {
        error = devices.setAudioDeviceSetup(setup, true);
        if (error.isEmpty() && devices.getCurrentAudioDevice() == nullptr)
            error = "no JACK device opened on server " + name_;
        if (error.isEmpty())
            break;
        juce::Thread::sleep(300);
    }
    return error;
}

}  // namespace kelvanto::testing
