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
    struct Pending {
        int deviceNumber;
        juce::MidiMessage message;
    };

    std::mutex lock;  // guards everything below but the delivery lock
    std::condition_variable wake;
    std::vector<std::shared_ptr<Device>> devices;
    int nextDeviceNumber = 1;
    std::vector<VirtualInputPort*> inputs;
    // Ordered by due time, then by the order of sending.
    std::map<std::pair<Clock::time_point, uint64_t>, Pending> queue;
    uint64_t nextSequence = 0;
    bool stopping = false;

    // Held while a callback runs, so that closing a port waits for a delivery to it. Recursive,
    // because a callback may close a port itself.
    std::recursive_mutex deliveryLock;
    std::thread deliveryThread;

    void enqueue(int deviceNumber, const juce::MidiMessage& message, int delayMs);
    void runDelivery();
    void deliver(const Pending& pending);
};

namespace {

class VirtualInputPort final : public MidiInputPort {
public:
    VirtualInputPort(std::shared_ptr<VirtualMidiBackend::State> backendState, int number, juce::String portName,
                     Callback& receiver)
        : state(std::move(backendState)), deviceNumber(number), name(std::move(portName)), callback(receiver)
    {
        const std::lock_guard guard(state->lock);
        state->inputs.push_back(this);
    }

    ~VirtualInputPort() override
    {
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

    void start() override { started = true; }
    void stop() override { started = false; }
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
    explicit VirtualOutputPort(std::shared_ptr<VirtualMidiBackend::Device> target) : device(std::move(target)) {}

    void sendMessageNow(const juce::MidiMessage& message) override
    {
        if (!device->isRemoved())
            device->deliverFromHost(message);
    }

private:
    std::shared_ptr<VirtualMidiBackend::Device> device;
};

}  // namespace

void VirtualMidiBackend::State::enqueue(int deviceNumber, const juce::MidiMessage& message, int delayMs)
{
    {
        const std::lock_guard guard(lock);
        if (stopping)
            return;
        const auto due = Clock::now() + std::chrono::milliseconds(std::max(0, delayMs));
        queue.emplace(std::make_pair(due, nextSequence++), Pending{deviceNumber, message});
    }
    wake.notify_all();
}

void VirtualMidiBackend::State::runDelivery()
{
    std::unique_lock guard(lock);
    while (!stopping) {
        if (queue.empty()) {
            wake.wait(guard);
            continue;
        }
        const auto due = queue.begin()->first.first;
        if (Clock::now() < due) {
            wake.wait_until(guard, due);
            continue;
        }
        const Pending pending = queue.begin()->second;
        queue.erase(queue.begin());
        guard.unlock();
        deliver(pending);
        guard.lock();
    }
}

void VirtualMidiBackend::State::deliver(const Pending& pending)
{
    const std::lock_guard delivery(deliveryLock);

    juce::MidiMessage message(pending.message);
    message.setTimeStamp(juce::Time::getMillisecondCounterHiRes() * 0.001);

    std::vector<VirtualInputPort*> targets;
    {
        const std::lock_guard guard(lock);
        const auto device = std::find_if(devices.begin(), devices.end(),
                                          [&](const auto& d) { return d->getNumber() == pending.deviceNumber; });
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
        if (target->isStarted())
            target->getCallback().handleIncomingMidiMessage(*target, message);
    }
}

VirtualMidiBackend::Device::Device(std::weak_ptr<State> backendState, int number, juce::String deviceName,
                                   bool withInput, bool withOutput)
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

bool VirtualMidiBackend::Device::isRemoved() const
{
    return removed;
}

void VirtualMidiBackend::Device::markRemoved()
{
    removed = true;
}

VirtualMidiBackend::VirtualMidiBackend() : state(std::make_shared<State>())
{
    state->deliveryThread = std::thread([s = state.get()] {
        juce::Thread::setCurrentThreadName("virtual MIDI input");
        s->runDelivery();
    });
}

VirtualMidiBackend::~VirtualMidiBackend()
{
    {
        const std::lock_guard guard(state->lock);
        state->stopping = true;
        state->queue.clear();
    }
    state->wake.notify_all();
    state->deliveryThread.join();
}

std::shared_ptr<VirtualMidiBackend::Device> VirtualMidiBackend::addDevice(const juce::String& name, bool withInput,
                                                                          bool withOutput)
{
    const std::lock_guard guard(state->lock);
    auto device = std::make_shared<Device>(state, state->nextDeviceNumber++, name, withInput, withOutput);
    state->devices.push_back(device);
    return device;
}

void VirtualMidiBackend::removeDevice(const std::shared_ptr<Device>& device)
{
    const std::lock_guard guard(state->lock);
    device->markRemoved();
    std::erase(state->devices, device);
    std::erase_if(state->queue, [&](const auto& item) { return item.second.deviceNumber == device->getNumber(); });
}

std::vector<MidiPortInfo> VirtualMidiBackend::getInputs()
{
    const std::lock_guard guard(state->lock);
    std::vector<MidiPortInfo> ports;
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
    for (const auto& device : state->devices)
        if (device->getIdentifier() == port.identifier && (input ? device->hasInput() : device->hasOutput()))
            return device;
    return nullptr;
}

std::unique_ptr<MidiInputPort> VirtualMidiBackend::openInput(const MidiPortInfo& port,
                                                             MidiInputPort::Callback& callback)
{
    const auto device = findDevice(port, true);
    if (device == nullptr)
        return nullptr;
    return std::make_unique<VirtualInputPort>(state, device->getNumber(), device->getName(), callback);
}

std::unique_ptr<MidiOutputPort> VirtualMidiBackend::openOutput(const MidiPortInfo& port)
{
    const auto device = findDevice(port, false);
    if (device == nullptr)
        return nullptr;
    return std::make_unique<VirtualOutputPort>(device);
}
