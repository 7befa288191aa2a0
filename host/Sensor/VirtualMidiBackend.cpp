/*
 * Keeps MIDI devices in memory and imitates a client with one input thread and one output buffer
 * common to its ports. A device's sendToHost queues a message by due time; the input thread takes
 * it out and calls back that device's started input ports. The other way, an output port writes
 * through the common buffer to the device's receiver, on the sending thread. The backend and its
 * ports share one State, while devices hold it weakly. Starting and stopping input ports drives
 * the thread through a count, and a start too soon after the last stop is refused.
 */
#include "Sensor/VirtualMidiBackend.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
class VirtualInputPort;
}  // namespace

struct VirtualMidiBackend::State {
    // Names its device by number, not by pointer, so a message whose device has gone by delivery
    // time finds no match and is dropped.
    struct Pending {
        int deviceNumber;
        juce::MidiMessage message;
    };

    // How long the input thread's poll waits for an event before it looks at its exit flag.
    static constexpr auto pollPeriod = std::chrono::milliseconds(100);

    std::mutex lock;  // guards everything below up to the delivery lock
    std::condition_variable wake;
    std::vector<std::shared_ptr<Device>> devices;
    int nextDeviceNumber = 1;
    // Not owned: each port adds itself when constructed and takes itself out when destroyed.
    std::vector<VirtualInputPort*> inputs;
    // Ordered by due time, then by the order of sending.
    std::map<std::pair<Clock::time_point, uint64_t>, Pending> queue;
    uint64_t nextSequence = 0;
    // Set once by the backend's destructor. Ports may still hold the State afterwards; from then
    // on messages are dropped and no input thread starts.
    bool stopping = false;

    // The one input thread, with its start count as the sequencer client keeps it.
    std::thread inputThread;
    // Counts ports, not calls to start(): a port started twice counts once. Only the steps 0 to 1
    // and 1 to 0 touch the thread.
    int startedInputs = 0;
    bool inputThreadRunning = false;
    bool inputThreadShouldExit = false;
    int refusedInputThreadStarts = 0;

    // Held while a callback runs, so that closing a port waits for a delivery to it. Recursive,
    // because a callback may close a port itself.
    std::recursive_mutex deliveryLock;

    // The shared output handle.
    std::atomic<int> outputWriters{0};
    std::atomic<int> outputCollisions{0};
    std::mutex outputBufferLock;  // keeps the stand-in itself free of data races
    juce::MidiMessage outputBuffer;
    std::mutex writeHookLock;
    // Runs in the middle of each write, while the message sits in the shared buffer, so a hook
    // that blocks holds that write open for others to overlap.
    std::function<void(const juce::String&)> writeHook;

    void enqueue(int deviceNumber, const juce::MidiMessage& message, int delayMs);
    void inputStarted();
    void inputStopped();
    void runInputThread();
    bool hasDueMessage() const;
    void deliver(const Pending& pending);
    void write(Device& target, const juce::MidiMessage& message);
};

namespace {

// An open input. It hears nothing until start(), and renaming it leaves the device's own name, and
// so the backend's port list, as it was.
class VirtualInputPort final : public MidiInputPort {
public:
    VirtualInputPort(std::shared_ptr<VirtualMidiBackend::State> backendState, int number, juce::String portName,
                     Callback& receiver)
        : state(std::move(backendState)),
          deviceNumber(number),
          name(std::move(portName)),
          callback(receiver)
    {
        const std::lock_guard guard(state->lock);
        state->inputs.push_back(this);
    }

    ~VirtualInputPort() override
    {
        // Gives up this port's place in the start count; does nothing if the port is not started.
        stop();
        // Waits for a delivery in progress on another thread, as deliver() may hold a raw pointer
        // to this port. The delivery lock is taken before the state lock here and in deliver();
        // the opposite order could deadlock.
        const std::lock_guard delivery(state->deliveryLock);
        const std::lock_guard guard(state->lock);
        std::erase(state->inputs, this);
    }

    juce::String getName() const override
    {
        const std::lock_guard guard(nameLock);
        return name;
    }

    void setName(const juce::String& newName) override
    {
        const std::lock_guard guard(nameLock);
        name = newName;
    }

    void start() override
    {
        // The exchange lets only the call that changes the flag reach the count, so repeated
        // starts or stops cannot unbalance it.
        if (!started.exchange(true))
            state->inputStarted();
    }
    void stop() override
    {
        if (started.exchange(false))
            state->inputStopped();
    }
    juce::MidiInput* getJuceInput() override { return nullptr; }

    int getDeviceNumber() const { return deviceNumber; }
    bool isStarted() const { return started; }
    Callback& getCallback() { return callback; }

private:
    std::shared_ptr<VirtualMidiBackend::State> state;
    int deviceNumber;
    mutable std::mutex nameLock;
    juce::String name;
    Callback& callback;
    std::atomic<bool> started{false};
};

class VirtualOutputPort final : public MidiOutputPort {
public:
    VirtualOutputPort(std::shared_ptr<VirtualMidiBackend::State> backendState, std::shared_ptr<VirtualMidiBackend::Device> target)
        : state(std::move(backendState)),
          device(std::move(target))
    {
    }

    void sendMessageNow(const juce::MidiMessage& message) override { state->write(*device, message); }

private:
    std::shared_ptr<VirtualMidiBackend::State> state;
    std::shared_ptr<VirtualMidiBackend::Device> device;
};

}  // namespace

void VirtualMidiBackend::State::enqueue(int deviceNumber, const juce::MidiMessage& message, int delayMs)
{
    {
        // Needs no running input thread: a message sent while there is none stays queued, and the
        // next thread to run delivers it once due.
        const std::lock_guard guard(lock);
        if (stopping)
            return;
        // A negative delay counts as 0, which makes the message due at once.
        const auto due = Clock::now() + std::chrono::milliseconds(std::max(0, delayMs));
        queue.emplace(std::make_pair(due, nextSequence++), Pending{deviceNumber, message});
    }
    // Wakes the poll even for a later message, because the new one may be due before the time it
    // is waiting for.
    wake.notify_all();
}

void VirtualMidiBackend::State::inputStarted()
{
    const std::lock_guard guard(lock);
    if (++startedInputs != 1 || stopping)
        return;
    // The refused port still counts as started, so further starts only raise the count to 2, 3 and
    // so on. A new thread needs the count to fall to 0 and rise to 1 again after the old one has
    // ended.
    if (inputThreadRunning) {
        // Told to exit but still in its poll: the restart fails and the exit stands.
        ++refusedInputThreadStarts;
        return;
    }
    // Assigning over a joinable std::thread would end the process. Joining with the lock held
    // cannot deadlock, as the old thread cleared inputThreadRunning under this lock and does not
    // take it again.
    if (inputThread.joinable())
        inputThread.join();  // it has left its loop already
    inputThreadShouldExit = false;
    inputThreadRunning = true;
    inputThread = std::thread([this] {
        juce::Thread::setCurrentThreadName("virtual MIDI input");
        runInputThread();
    });
}

void VirtualMidiBackend::State::inputStopped()
{
    // The thread notices the flag when its current poll ends, up to 100 ms later if nothing falls
    // due; a start within that time is refused.
    const std::lock_guard guard(lock);
    // Only the flag: the poll is not woken for it.
    if (--startedInputs == 0 && inputThreadRunning)
        inputThreadShouldExit = true;
}

// The caller must hold the state lock. The map's first entry is the earliest due, so looking at it
// alone is enough.
bool VirtualMidiBackend::State::hasDueMessage() const
{
    return !queue.empty() && queue.begin()->first.first <= Clock::now();
}

void VirtualMidiBackend::State::runInputThread()
{
    std::unique_lock guard(lock);
    while (!inputThreadShouldExit && !stopping) {
        // The poll: it returns with a due message or after its period, never for the exit flag.
        const auto pollEnd = Clock::now() + pollPeriod;
        // Waits in steps, since a wake-up may only mean a new message. With 80 ms of the poll left
        // and a message due in 30 ms, it sleeps 30 ms, finds the message due and leaves the loop.
        while (!stopping && !hasDueMessage() && Clock::now() < pollEnd) {
            auto until = pollEnd;
            if (!queue.empty())
                until = std::min(until, queue.begin()->first.first);
            wake.wait_until(guard, until);
        }
        // Looks again after the wait: messages that fell due in the same poll as the exit flag
        // stay in the queue.
        if (inputThreadShouldExit || stopping)
            break;
        while (hasDueMessage()) {
            // Copied and erased before unlocking, because the queue may change during delivery.
            // The lock is released so that a callback can open, close or start ports and send
            // messages, which all take it.
            const Pending pending = queue.begin()->second;
            queue.erase(queue.begin());
            guard.unlock();
            deliver(pending);
            guard.lock();
        }
    }
    // Still under the lock, so inputStarted() sees either a thread that refuses a restart or one
    // that is ready to be joined.
    inputThreadRunning = false;
}

void VirtualMidiBackend::State::write(Device& target, const juce::MidiMessage& message)
{
    if (target.isRemoved())
        return;
    // A count other than 0 means another write has not finished. With two overlapping writes, the
    // second to arrive records one collision.
    if (outputWriters.fetch_add(1) != 0)
        ++outputCollisions;
    {
        const std::lock_guard guard(outputBufferLock);
        outputBuffer = message;
    }
    std::function<void(const juce::String&)> hook;
    {
        const std::lock_guard guard(writeHookLock);
        hook = writeHook;
    }
    if (hook)
        hook(target.getName());
    juce::MidiMessage sent;
    {
        // Reads back whatever the buffer now holds. If A stores its message, then B stores its own
        // before A gets here, A's device receives B's message as well.
        const std::lock_guard guard(outputBufferLock);
        sent = outputBuffer;
    }
    target.deliverFromHost(sent);
    --outputWriters;
}

void VirtualMidiBackend::State::deliver(const Pending& pending)
{
    const std::lock_guard delivery(deliveryLock);

    juce::MidiMessage message(pending.message);
    // Stamped in seconds at delivery, not at sending: a counter of 12500 ms gives 12.5.
    message.setTimeStamp(juce::Time::getMillisecondCounterHiRes() * 0.001);

    // Collected under the state lock but called without it; the delivery lock keeps other threads
    // from destroying these ports meanwhile.
    std::vector<VirtualInputPort*> targets;
    {
        const std::lock_guard guard(lock);
        const auto device =
            std::find_if(devices.begin(), devices.end(), [&](const auto& d) { return d->getNumber() == pending.deviceNumber; });
        if (device == devices.end())
            return;
        for (auto* input : inputs)
            if (input->getDeviceNumber() == pending.deviceNumber)
                targets.push_back(input);
    }

    for (auto* target : targets) {
        {
            // A callback before this one may have closed the port.
            const std::lock_guard guard(lock);
            if (std::find(inputs.begin(), inputs.end(), target) == inputs.end())
                continue;
        }
        // A port that is open but not started misses the message for good, as it has already left
        // the queue.
        if (target->isStarted())
            target->getCallback().handleIncomingMidiMessage(*target, message);
    }
}

// The State owns its devices, so a strong pointer back would keep both alive for ever. The
// identifier comes from the number, so devices of the same name still differ.
VirtualMidiBackend::Device::Device(std::weak_ptr<State> backendState, int number, juce::String deviceName, bool withInput,
                                   bool withOutput)
    : state(std::move(backendState)),
      deviceNumber(number),
      name(std::move(deviceName)),
      identifier("virtual-" + juce::String(number)),
      inputPresent(withInput),
      outputPresent(withOutput)
{
}

void VirtualMidiBackend::Device::sendToHost(const juce::MidiMessage& message, int delayMs)
{
    if (!inputPresent || isRemoved())
        return;
    // Once the State is gone the message is silently dropped.
    if (auto backend = state.lock())
        backend->enqueue(deviceNumber, message, delayMs);
}

void VirtualMidiBackend::Device::setReceiver(Receiver newReceiver)
{
    const std::lock_guard guard(receiverLock);
    receiver = std::move(newReceiver);
}

void VirtualMidiBackend::Device::deliverFromHost(const juce::MidiMessage& message)
{
    // Held during the call, so that once setReceiver() returns the old receiver is never called.
    const std::lock_guard guard(receiverLock);
    if (receiver)
        receiver(message);
}

void VirtualMidiBackend::Device::refuseOpening(bool refuse)
{
    openingRefused = refuse;
}

bool VirtualMidiBackend::Device::isOpeningRefused() const
{
    return openingRefused;
}

bool VirtualMidiBackend::Device::isRemoved() const
{
    return removed;
}

void VirtualMidiBackend::Device::markRemoved()
{
    removed = true;
}

VirtualMidiBackend::VirtualMidiBackend()
    : state(std::make_shared<State>())
{
}

VirtualMidiBackend::~VirtualMidiBackend()
{
    std::thread inputThread;
    {
        const std::lock_guard guard(state->lock);
        state->stopping = true;
        state->queue.clear();
        // Moved out under the lock and joined after it is released, because the thread needs the
        // lock to leave its loop.
        inputThread = std::move(state->inputThread);
    }
    state->wake.notify_all();
    if (inputThread.joinable())
        inputThread.join();
}

bool VirtualMidiBackend::isInputThreadRunning() const
{
    const std::lock_guard guard(state->lock);
    return state->inputThreadRunning;
}

int VirtualMidiBackend::getRefusedInputThreadStarts() const
{
    const std::lock_guard guard(state->lock);
    return state->refusedInputThreadStarts;
}

int VirtualMidiBackend::getOutputCollisions() const
{
    return state->outputCollisions.load();
}

void VirtualMidiBackend::setOutputWriteHook(std::function<void(const juce::String& deviceName)> hook)
{
    const std::lock_guard guard(state->writeHookLock);
    state->writeHook = std::move(hook);
}

std::shared_ptr<VirtualMidiBackend::Device> VirtualMidiBackend::addDevice(const juce::String& name, bool withInput,
                                                                          bool withOutput)
{
    const std::lock_guard guard(state->lock);
    // Numbers count up from 1 and are not reused, so a device added again under its old name gets
    // a new identifier.
    auto device = std::make_shared<Device>(state, state->nextDeviceNumber++, name, withInput, withOutput);
    state->devices.push_back(device);
    return device;
}

void VirtualMidiBackend::removeDevice(const std::shared_ptr<Device>& device)
{
    const std::lock_guard guard(state->lock);
    // Ports already open on the device stay valid but fall silent: their writes return early, and
    // its queued messages are erased below.
    device->markRemoved();
    std::erase(state->devices, device);
    std::erase_if(state->queue, [&](const auto& item) { return item.second.deviceNumber == device->getNumber(); });
}

std::vector<MidiPortInfo> VirtualMidiBackend::getInputs()
{
    const std::lock_guard guard(state->lock);
    std::vector<MidiPortInfo> ports;
    // A device with both directions appears in both lists under one identifier, which is what lets
    // the device handler pair its input with its output.
    for (const auto& device : state->devices)
        if (device->hasInput())
            ports.push_back({device->getName(), device->getIdentifier()});
    return ports;
}

std::vector<MidiPortInfo> VirtualMidiBackend::getOutputs()
{
    const std::lock_guard guard(state->lock);
    std::vector<MidiPortInfo> ports;
    for (const auto& device : state->devices)
        if (device->hasOutput())
            ports.push_back({device->getName(), device->getIdentifier()});
    return ports;
}

std::shared_ptr<VirtualMidiBackend::Device> VirtualMidiBackend::findDevice(const MidiPortInfo& port, bool input) const
{
    const std::lock_guard guard(state->lock);
    // Matches on the identifier alone, and on the wanted direction; a removed device is no longer
    // in the list and is not found.
    for (const auto& device : state->devices)
        if (device->getIdentifier() == port.identifier && (input ? device->hasInput() : device->hasOutput()))
            return device;
    return nullptr;
}

std::unique_ptr<MidiInputPort> VirtualMidiBackend::openInput(const MidiPortInfo& port, MidiInputPort::Callback& callback)
{
    const auto device = findDevice(port, true);
    if (device == nullptr || device->isOpeningRefused())
        return nullptr;
    // The port keeps a reference to the callback, which must therefore outlive it.
    return std::make_unique<VirtualInputPort>(state, device->getNumber(), device->getName(), callback);
}

std::unique_ptr<MidiOutputPort> VirtualMidiBackend::openOutput(const MidiPortInfo& port)
{
    const auto device = findDevice(port, false);
    if (device == nullptr || device->isOpeningRefused())
        return nullptr;
    // Unlike an input port, which knows only the number, this one shares ownership of the device,
    // so a write after removal still has a valid target to ask.
    return std::make_unique<VirtualOutputPort>(state, device);
}
