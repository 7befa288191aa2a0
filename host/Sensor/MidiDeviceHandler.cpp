#include "Sensor/MidiDeviceHandler.h"

#include "Sensor/JuceMidiBackend.h"
#include "Sensor/SerialisedMidiOutput.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace {

std::mutex instanceLock;
MidiDeviceHandler* instance = nullptr;  // made once, kept until the process ends
std::shared_ptr<MidiBackend> instanceBackend;

// How deep the current thread is in calls to listeners, so that a listener that removes itself
// (or another) from inside a call does not wait for its own call to end.
thread_local int listenerCallDepth = 0;

// Dropping the last reference to a record closes its ports and waits for its command thread.
// Off the message thread (in the middle of a MIDI delivery) that is handed to the message thread.
template <typename Held> void releaseOnMessageThread(Held held)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        return;
    juce::MessageManager::callAsync([kept = std::move(held)] {});
}

}  // namespace

MidiDeviceHandler::MidiDeviceHandler(std::shared_ptr<MidiBackend> midiBackend, CommandClock& debounceClock)
    : backend(std::move(midiBackend)),
      clock(debounceClock)
{
}

MidiDeviceHandler::~MidiDeviceHandler()
{
    shutdown();
    keptStartedInput.reset();
}

MidiDeviceHandler* MidiDeviceHandler::getInstance()
{
    const std::lock_guard guard(instanceLock);
    if (instance == nullptr) {
        if (instanceBackend == nullptr)
            instanceBackend = std::make_shared<JuceMidiBackend>();
        instance = new MidiDeviceHandler(instanceBackend);
    }
    return instance;
}

void MidiDeviceHandler::setInstanceBackend(std::shared_ptr<MidiBackend> backend)
{
    const std::lock_guard guard(instanceLock);
    jassert(instance == nullptr);
    if (instance == nullptr)
        instanceBackend = std::move(backend);
}

void MidiDeviceHandler::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void MidiDeviceHandler::removeListener(Listener* listener)
{
    listeners.removeFirstMatchingValue(listener);
    // Calls that copied the list before the removal may still be running: wait for them.
    if (listenerCallDepth == 0) {
        const std::unique_lock waitForCalls(deliveryLock);
    }
}

template <typename Call> void MidiDeviceHandler::callListeners(Call call)
{
    std::shared_lock<std::shared_mutex> calls(deliveryLock, std::defer_lock);
    if (listenerCallDepth == 0)
        calls.lock();
    ++listenerCallDepth;
    juce::Array<Listener*> current;
    current.addArray(listeners);
    for (int i = current.size(); --i >= 0;)
        call(*current.getUnchecked(i));
    --listenerCallDepth;
}

const MidiPortInfo* MidiDeviceHandler::findOutputFor(const MidiPortInfo& input, const std::vector<MidiPortInfo>& outputs,
                                                     const std::vector<bool>& used)
{
    for (size_t i = 0; i < outputs.size(); ++i)
        if (!used[i] && outputs[i].identifier == input.identifier)
            return &outputs[i];
    for (size_t i = 0; i < outputs.size(); ++i)
        if (!used[i] && outputs[i].name == input.name)
            return &outputs[i];
    return nullptr;
}

void MidiDeviceHandler::connectAvailableDevices()
{
    const auto now = clock.nowMs();
    const auto inputs = backend->getInputs();
    const auto outputs = backend->getOutputs();

    const bool portsUnchanged = inputs == lastInputs && outputs == lastOutputs;
    if (!getConnectedMidiDevices().isEmpty() && portsUnchanged && now - lastConnectTime < reconnectDebounceMs)
        return;

    lastConnectTime = now;
    lastInputs = inputs;
    lastOutputs = outputs;
    unopenedPairs.clear();

    // The replaced records go quiet at once (a message from a port that no listed record holds is
    // dropped); their inputs stop only after the new ones have started.
    DeviceList replaced;
    {
        const std::lock_guard guard(devicesLock);
        replaced.swapWith(devices);
    }
    for (auto* record : replaced)
        record->removeListener(this);

    std::vector<bool> usedOutputs(outputs.size(), false);
    for (const auto& inputPort : inputs) {
        const auto* outputPort = findOutputFor(inputPort, outputs, usedOutputs);
        if (outputPort == nullptr)
            continue;  // an input alone cannot be greeted, so it gets no record
        usedOutputs[static_cast<size_t>(outputPort - outputs.data())] = true;
        const PortPair pair{inputPort, *outputPort};
        if (!connectAndList(pair))
            unopenedPairs.push_back(pair);
    }

    retireInputs(replaced);
}

bool MidiDeviceHandler::connectAndList(const PortPair& ports)
{
    const auto record = connect(ports);
    if (record == nullptr)
        return false;

    DeviceList current;
    {
        const std::lock_guard guard(devicesLock);
        devices.add(record);
        current = devices;
    }
    callListeners([&](Listener& listener) { listener.handleAvailableMidiDevicesUpdated(current); });

    record->performKelvantoHandshake();
    return true;
}

MidiDeviceEntry::Ptr MidiDeviceHandler::connect(const PortPair& ports)
{
    auto input = backend->openInput(ports.first, *this);
    if (input == nullptr)
        return nullptr;
    auto output = backend->openOutput(ports.second);
    if (output == nullptr)
        return nullptr;
    input->start();

    MidiDeviceEntry::Ptr record = new MidiDeviceEntry(ports.first.name);
    record->addListener(this);
    record->setPorts(std::move(input), std::make_unique<SerialisedMidiOutput>(std::move(output), outputWriteLock));
    return record;
}

void MidiDeviceHandler::retireInputs(const DeviceList& retired)
{
    // Each retired record keeps its output until its last reference goes; its input goes now.
    std::vector<std::unique_ptr<MidiInputPort>> inputs;
    for (auto* record : retired)
        if (auto input = record->takeInput())
            inputs.push_back(std::move(input));

    if (!getConnectedMidiDevices().isEmpty()) {
        keptStartedInput.reset();  // the listed devices' inputs keep the input thread running
    } else if (keptStartedInput == nullptr && !inputs.empty()) {
        keptStartedInput = std::move(inputs.back());
        inputs.pop_back();
    }
    for (auto& input : inputs)
        input->stop();
    inputs.clear();
}

void MidiDeviceHandler::pollSensor()
{
    if (backend->getInputs() != lastInputs || backend->getOutputs() != lastOutputs) {
        connectAvailableDevices();
        return;
    }
    if (unopenedPairs.empty())
        return;
    // The same ports as at the last pass, but some did not open then: try those again, leaving
    // the devices that work (and their handshakes) alone.
    auto pairs = std::exchange(unopenedPairs, {});
    bool connected = false;
    for (const auto& pair : pairs) {
        if (connectAndList(pair))
            connected = true;
        else
            unopenedPairs.push_back(pair);
    }
    if (connected)
        keptStartedInput.reset();
}

MidiDeviceHandler::DeviceList MidiDeviceHandler::getConnectedMidiDevices() const
{
    const std::lock_guard guard(devicesLock);
    return devices;
}

MidiDeviceEntry::Ptr MidiDeviceHandler::getDeviceByName(const juce::String& name) const
{
    const std::lock_guard guard(devicesLock);
    for (auto* record : devices)
        if (record->getName() == name)
            return record;
    return nullptr;
}

void MidiDeviceHandler::setSensorPlacement(bool isFoot, const juce::String& address)
{
    for (auto* record : getConnectedMidiDevices()) {
        if (record->getMacAddress() != address)
            continue;
        record->setIsFootSensor(isFoot);
        record->commitSensorConfig();
    }
}

void MidiDeviceHandler::shutdown()
{
    listeners.clear();
    if (listenerCallDepth == 0) {
        const std::unique_lock waitForCalls(deliveryLock);
    }
    clearAvailableDevices();
}

void MidiDeviceHandler::clearAvailableDevices()
{
    DeviceList cleared;
    {
        const std::lock_guard guard(devicesLock);
        cleared.swapWith(devices);
    }
    for (auto* record : cleared)
        record->removeListener(this);
    unopenedPairs.clear();
    retireInputs(cleared);
}

void MidiDeviceHandler::handleIncomingMidiMessage(MidiInputPort& source, const juce::MidiMessage& message)
{
    MidiDeviceEntry::Ptr record;
    {
        const std::lock_guard guard(devicesLock);
        for (auto* candidate : devices)
            if (candidate->getInputPort() == &source) {
                record = candidate;
                break;
            }
    }
    if (record == nullptr)
        return;  // from a port whose record is gone or not yet listed

    const juce::String deviceName = record->getName();
    const juce::MidiMessage copy(message);
    callListeners([&](Listener& listener) { listener.handleIncomingMidiMessage(deviceName, source.getJuceInput(), copy); });

    releaseOnMessageThread(std::move(record));
}

void MidiDeviceHandler::handleHoverStateChanged(MidiDeviceEntry* device, int value, int padNumber)
{
    callListeners([&](Listener& listener) { listener.handleHoverStateChanged(device, value, padNumber); });
}

void MidiDeviceHandler::receivedHandshake()
{
    auto current = getConnectedMidiDevices();
    callListeners([&](Listener& listener) { listener.handleAvailableMidiDevicesUpdated(current); });
    releaseOnMessageThread(std::move(current));
}
