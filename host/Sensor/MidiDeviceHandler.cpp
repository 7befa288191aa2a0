#include "Sensor/MidiDeviceHandler.h"

#include "Sensor/JuceMidiBackend.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace {

std::mutex instanceLock;
MidiDeviceHandler* instance = nullptr;  // made once, kept until the process ends
std::shared_ptr<MidiBackend> instanceBackend;

// Dropping the last reference to a record closes its ports and waits for its command thread.
// Off the message thread (in the middle of a MIDI delivery) that is handed to the message thread.
template <typename Held>
void releaseOnMessageThread(Held held)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        return;
    juce::MessageManager::callAsync([kept = std::move(held)] {});
}

}  // namespace

MidiDeviceHandler::MidiDeviceHandler(std::shared_ptr<MidiBackend> midiBackend) : backend(std::move(midiBackend)) {}

MidiDeviceHandler::~MidiDeviceHandler()
{
    shutdown();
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
}

juce::Array<MidiDeviceHandler::Listener*> MidiDeviceHandler::copyListeners() const
{
    juce::Array<Listener*> current;
    current.addArray(listeners);
    return current;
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
    const auto now = juce::Time::currentTimeMillis();
    const auto inputs = backend->getInputs();
    const auto outputs = backend->getOutputs();

    const bool portsUnchanged = inputs == lastInputs && outputs == lastOutputs;
    if (!getConnectedMidiDevices().isEmpty() && portsUnchanged && now - lastConnectTime < reconnectDebounceMs)
        return;

    lastConnectTime = now;
    lastInputs = inputs;
    lastOutputs = outputs;

    // The replaced records go quiet at once; each keeps its ports until its last reference goes
    // (copies of the list held elsewhere), and the same ports are opened anew below.
    DeviceList replaced;
    {
        const std::lock_guard guard(devicesLock);
        replaced.swapWith(devices);
    }
    for (auto* record : replaced) {
        record->removeListener(this);
        record->stopInput();
    }
    replaced.clear();

    std::vector<bool> usedOutputs(outputs.size(), false);
    for (const auto& inputPort : inputs) {
        const auto* outputPort = findOutputFor(inputPort, outputs, usedOutputs);
        if (outputPort == nullptr)
            continue;  // an input alone cannot be greeted, so it gets no record
        usedOutputs[static_cast<size_t>(outputPort - outputs.data())] = true;

        const auto record = connect(inputPort, *outputPort);
        if (record == nullptr)
            continue;

        DeviceList current;
        {
            const std::lock_guard guard(devicesLock);
            devices.add(record);
            current = devices;
        }
        const auto targets = copyListeners();
        for (int i = targets.size(); --i >= 0;)
            targets.getUnchecked(i)->handleAvailableMidiDevicesUpdated(current);

        record->performKelvantoHandshake();
    }
}

MidiDeviceEntry::Ptr MidiDeviceHandler::connect(const MidiPortInfo& inputPort, const MidiPortInfo& outputPort)
{
    auto input = backend->openInput(inputPort, *this);
    if (input == nullptr)
        return nullptr;
    auto output = backend->openOutput(outputPort);
    if (output == nullptr)
        return nullptr;
    input->start();

    MidiDeviceEntry::Ptr record = new MidiDeviceEntry(inputPort.name);
    record->addListener(this);
    record->setPorts(std::move(input), std::move(output));
    return record;
}

void MidiDeviceHandler::pollSensor()
{
    if (backend->getInputs() != lastInputs || backend->getOutputs() != lastOutputs)
        connectAvailableDevices();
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
    clearAvailableDevices();
}

void MidiDeviceHandler::clearAvailableDevices()
{
    DeviceList cleared;
    {
        const std::lock_guard guard(devicesLock);
        cleared.swapWith(devices);
    }
    for (auto* record : cleared) {
        record->removeListener(this);
        record->stopInput();
    }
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
    const auto targets = copyListeners();
    for (int i = targets.size(); --i >= 0;)
        targets.getUnchecked(i)->handleIncomingMidiMessage(deviceName, source.getJuceInput(), copy);

    releaseOnMessageThread(std::move(record));
}

void MidiDeviceHandler::handleHoverStateChanged(MidiDeviceEntry* device, int value, int padNumber)
{
    const auto targets = copyListeners();
    for (int i = targets.size(); --i >= 0;)
        targets.getUnchecked(i)->handleHoverStateChanged(device, value, padNumber);
}

void MidiDeviceHandler::receivedHandshake()
{
    auto current = getConnectedMidiDevices();
    const auto targets = copyListeners();
    for (int i = targets.size(); --i >= 0;)
        targets.getUnchecked(i)->handleAvailableMidiDevicesUpdated(current);
    releaseOnMessageThread(std::move(current));
}
