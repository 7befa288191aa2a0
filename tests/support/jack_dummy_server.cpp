#include "support/jack_dummy_server.h"

#include "support/jack_client_name_lock.h"
#include "support/jack_server_table.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace kelvanto::testing {

namespace {

constexpr int startTimeoutMs = 10000;
constexpr int clientTimeoutMs = 5000;
// How long a start waits for a name of the pool while other test programs hold all of them.
constexpr int busyNamesTimeoutMs = 120000;
constexpr const char* jackDeviceType = "JACK";
// The dummy driver's playback ports belong to this client.
constexpr const char* playbackClient = "system";
// What jackd says when the table of running servers has no free place, and when a server that
// this fixture did not start runs under the name (started by hand, or a process that took over
// the number of a killed server of that name).
constexpr const char* tableFullMessage = "Too many servers already active";
constexpr const char* nameInUseMessage = "server already active";

}  // namespace

JackDummyServer::JackDummyServer()
    : JackDummyServer(Settings{})
{
}

JackDummyServer::JackDummyServer(Settings settings)
    : settings_(settings)
{
}

JackDummyServer::~JackDummyServer()
{
    stop();
}

// Test programs running at once can hold every name of the pool, or fill libjack's table of
// running servers, for a while: wait for one of them to stop.
bool JackDummyServer::start()
{
    if (isRunning())
        return true;
    const auto startedAt = juce::Time::getMillisecondCounter();
    const auto waited = [startedAt] { return static_cast<int>(juce::Time::getMillisecondCounter() - startedAt); };
    juce::StringArray passedOver;
    juce::Random random;
    for (;;) {
        if (!name_)
            name_ = JackServerName::takeFree(passedOver);
        if (name_) {
            if (startOnce()) {
                running_ = true;
                return true;
            }
            if (error_.contains(nameInUseMessage)) {
                passedOver.add(name_->text());
                stop();
                if (passedOver.size() == JackServerName::poolSize) {
                    error_ = "JACK servers that this fixture did not start run under every name of its pool (" +
                        passedOver.joinIntoString(", ") + "); libjack's table of running servers: " + JackServerTable::describe();
                    return false;
                }
                continue;
            }
            if (!error_.contains(tableFullMessage)) {
                stop();
                return false;
            }
            // The name stays held while waiting for a place.
            if (waited() >= settings_.busyTableTimeoutMs) {
                error_ = "libjack's table of running servers stayed full for " + name_->text() + " (" +
                    JackServerTable::describe() +
                    "; a place whose process ended is freed only by a new server of that name): " + error_;
                stop();
                return false;
            }
        } else if (waited() >= busyNamesTimeoutMs) {
            error_ = "other test programs held every name of the JACK test servers' pool for " +
                juce::String(busyNamesTimeoutMs / 1000) + " s";
            return false;
        }
        juce::Thread::sleep(200 + random.nextInt(800));
    }
}

bool JackDummyServer::startOnce()
{
    error_.clear();
    log_ = juce::File::getSpecialLocation(juce::File::tempDirectory)
               .getChildFile(name_->text() + "-" + juce::String(getpid()) + ".log");

    // A client that a loaded machine keeps from answering in time (JACK's default is 500 ms) would
    // be refused or thrown out, and the program under test would find no sound output.
    const juce::StringArray arguments{"jackd",       "-n",
                                      name_->text(), settings_.realtime ? "--realtime" : "--no-realtime",
                                      "-t",          juce::String(clientTimeoutMs),
                                      "-d",          "dummy",
                                      "-r",          juce::String(settings_.sampleRate),
                                      "-p",          juce::String(settings_.blockSize)};
    // The server holds its name's lock for as long as it runs.
    error_ = process_.start(arguments, log_, name_->lockDescriptor());
    if (error_.isNotEmpty())
        return false;

    // Every JACK client of this process opens the default server, which is now this one.
    setenv("JACK_DEFAULT_SERVER", name_->text().toRawUTF8(), 1);
    return waitUntilReady();
}

namespace {

// Whether the table of running servers holds the server started, under its name. A client of the
// name could otherwise reach a server of the same name that this fixture did not start, before
// ours ends at start because that one holds the name. A table whose layout is not libjack's known
// one is not consulted.
bool registeredInTable(const juce::String& serverName, pid_t pid)
{
    const auto entries = JackServerTable::read();
    if (!entries)
        return true;
    return std::any_of(entries->begin(), entries->end(), [&](const JackServerTableEntry& entry) {
        return entry.serverName == serverName && entry.user == geteuid() && entry.pid == pid;
    });
}

}  // namespace

// The server is ready once it holds its place in the table and a client sees its playback ports.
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
        if (process_.hasEnded()) {
            error_ = "jackd ended at start: " + log_.loadFileAsString().trim();
            return false;
        }
        if (registeredInTable(name_->text(), process_.pid())) {
            {
                const JackClientNameLock lock;
                jack->scanForDevices();
            }
            if (jack->getDeviceNames(false).contains(playbackClient))
                return true;
        }
        juce::Thread::sleep(50);
    }
    error_ = "jackd did not accept clients within " + juce::String(startTimeoutMs) + " ms: " + log_.loadFileAsString().trim();
    stop();
    return false;
}

void JackDummyServer::stop()
{
    // The name goes back to the pool, and another program's server may take it at once: this
    // process's clients must not reach that one.
    if (running_)
        setenv("JACK_DEFAULT_SERVER", (JackServerName::prefix + juce::String("stopped-") + juce::String(getpid())).toRawUTF8(),
               1);
    process_.stop();
    running_ = false;
    if (log_ != juce::File())
        log_.deleteFile();
    name_.reset();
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
            error = "no JACK device opened on server " + getServerName();
        if (error.isEmpty())
            break;
        juce::Thread::sleep(300);
    }
    return error;
}

}  // namespace kelvanto::testing
