/*
 * Keeps the record of one MIDI device: its ports, its status and the exchange of requests and
 * answers with it. The handshake is a chain in which each answer queues the next request: hello,
 * static status, kit record, dynamic status, and then the device is ready. Requests go out through
 * commHandler, and answers come back from sysexHandler to the handle methods, which first report
 * the reply id and then store the data. statusLock guards the status fields and outputLock the
 * output port; neither is held while a request is queued or a listener runs.
 */
#include "Sensor/MidiDeviceEntry.h"

#include "Communication/DeviceCommHandler.h"
#include "Communication/SensorProtocolSettings.h"

namespace {

// The trailing space is part of the prefix, so a name such as "ZQ10" does not match.
const juce::StringArray sensorNamePrefixes{"ZQ1 ", "ZQ2 "};
// The first group of a dashed UUID has eight digits, so the suffix holds no dash.
constexpr int nameSuffixLength = 8;
constexpr uint32_t lightUpCode = 1;
constexpr uint32_t lightUpValue = 0x106060;
constexpr uint8_t rebootAsDfuTargetBody = 0x04;

// Bytes are joined in stored order without leading zeros: 0x0A, 0x1F gives "a:1f".
juce::String addressText(const uint8_t (&address)[ZQ_COMM_ADDRESS_SIZE])
{
    juce::StringArray parts;
    for (const auto byte : address)
        parts.add(juce::String::toHexString(static_cast<int>(byte)));
    return parts.joinIntoString(":");
}

}  // namespace

bool MidiDeviceEntry::isSensorInputName(const juce::String& inputName)
{
    for (const auto& prefix : sensorNamePrefixes)
        if (inputName.startsWith(prefix))
            return true;
    return false;
}

// The random suffix tells apart sensors whose ports have the same name, and it differs each time a
// record is made. Other devices keep their port name, so they can be recognised again.
juce::String MidiDeviceEntry::makeDeviceName(const juce::String& inputName)
{
    if (!isSensorInputName(inputName))
        return inputName;
    return inputName + "-" + juce::Uuid().toDashedString().substring(0, nameSuffixLength);
}

// The order matters: commHandler is built on sysexHandler and on the finished name.
MidiDeviceEntry::MidiDeviceEntry(const juce::String& inputName)
    : name(makeDeviceName(inputName))
{
    sysexHandler = new SysexHandler(*this);
    sysexHandler->addListener(this);
    commHandler = new DeviceCommHandler(*sysexHandler, name);
}

// Takes things down from the user to the used: first the command handler, then the sysex handler
// it sends through, and the ports last.
MidiDeviceEntry::~MidiDeviceEntry()
{
    // Even after every command thread was shut down as a whole, the handler stays this record's
    // until this call.
    commHandler->stopOrDelete();
    commHandler = nullptr;
    sysexHandler->removeListener(this);
    sysexHandler = nullptr;
    {
        const std::lock_guard guard(outputLock);
        output.reset();
    }
    input.reset();
}

// Either port may be null. The input is renamed to the record's name, so that its messages can be
// matched to this device. The old output is destroyed under outputLock, so no send can be using
// it.
void MidiDeviceEntry::setPorts(std::unique_ptr<MidiInputPort> newInput, std::unique_ptr<MidiOutputPort> newOutput)
{
    input = std::move(newInput);
    if (input != nullptr)
        input->setName(name);
    const std::lock_guard guard(outputLock);
    output = std::move(newOutput);
}

void MidiDeviceEntry::stopInput()
{
    if (input != nullptr)
        input->stop();
}

// Leaves input null, so a later stopInput() or the destructor no longer touches the port, and the
// caller decides when it closes.
std::unique_ptr<MidiInputPort> MidiDeviceEntry::takeInput()
{
    return std::move(input);
}

// The status getters return copies made under statusLock, because answers from the device may
// change the fields at the same time.
int MidiDeviceEntry::getBattery() const
{
    const std::lock_guard guard(statusLock);
    return battery;
}

void MidiDeviceEntry::setBattery(int newBattery)
{
    const std::lock_guard guard(statusLock);
    battery = newBattery;
}

juce::String MidiDeviceEntry::getTemperature() const
{
    const std::lock_guard guard(statusLock);
    return temperature;
}

void MidiDeviceEntry::setTemperature(const juce::String& newTemperature)
{
    const std::lock_guard guard(statusLock);
    temperature = newTemperature;
}

bool MidiDeviceEntry::getIsFootSensor() const
{
    const std::lock_guard guard(statusLock);
    return isFoot;
}

bool MidiDeviceEntry::getIsKelvantoSensor() const
{
    const std::lock_guard guard(statusLock);
    return isSensor;
}

void MidiDeviceEntry::setIsKelvantoSensor(bool sensor)
{
    const std::lock_guard guard(statusLock);
    isSensor = sensor;
}

bool MidiDeviceEntry::getIsKelvantoLegacySensor() const
{
    const std::lock_guard guard(statusLock);
    return isLegacy;
}

juce::String MidiDeviceEntry::getMacAddress() const
{
    const std::lock_guard guard(statusLock);
    return macAddress;
}

void MidiDeviceEntry::setMacAddress(const juce::String& address)
{
    const std::lock_guard guard(statusLock);
    macAddress = address;
}

juce::String MidiDeviceEntry::getFirmwareVersion() const
{
    const std::lock_guard guard(statusLock);
    return firmwareVersion;
}

void MidiDeviceEntry::setFirmwareVersion(const juce::String& version)
{
    const std::lock_guard guard(statusLock);
    firmwareVersion = version;
}

juce::String MidiDeviceEntry::getHardwareVersion() const
{
    const std::lock_guard guard(statusLock);
    return hardwareVersion;
}

void MidiDeviceEntry::setHardwareVersion(const juce::String& version)
{
    const std::lock_guard guard(statusLock);
    hardwareVersion = version;
}

int MidiDeviceEntry::getHandshakeState() const
{
    const std::lock_guard guard(statusLock);
    return handshakeState;
}

// All three conditions are read under one lock; separate getter calls could mix the states before
// and after a change.
bool MidiDeviceEntry::isReadySensor() const
{
    const std::lock_guard guard(statusLock);
    return handshakeState == ready && isSensor && hasKitRecord;
}

// A null listener is ignored, and one added twice is still called once.
void MidiDeviceEntry::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void MidiDeviceEntry::removeListener(Listener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}

// A listener removed during a round is still in the copy and may be called, so it must stay alive
// until the round ends.
template <typename Call> void MidiDeviceEntry::callListeners(Call call)
{
    // A copy, so that no lock is held while a listener runs; last added first.
    juce::Array<Listener*> current;
    current.addArray(listeners);
    for (int i = current.size(); --i >= 0;)
        call(*current.getUnchecked(i));
}

void MidiDeviceEntry::queueRequest(std::unique_ptr<ConfigRequest> request)
{
    commHandler->sendConfigRequest(std::move(request));
}

void MidiDeviceEntry::queueRequest(ConfigRequest::ConfigType type)
{
    queueRequest(std::make_unique<ConfigRequest>(type));
}

// Each answer handler calls this first, before it queues a follow-up, so that the request just
// answered is settled before the next one.
void MidiDeviceEntry::signalGotResponse(uint8_t replyId)
{
    commHandler->signalGotResponse(replyId);
}

// The state is set before the request is queued; otherwise a quick timeout would find the old
// state and be ignored, or a finished handshake would be overwritten.
void MidiDeviceEntry::performKelvantoHandshake()
{
    {
        const std::lock_guard guard(statusLock);
        handshakeState = handshaking;
    }
    queueRequest(ConfigRequest::hello);
}

void MidiDeviceEntry::handleSysexData(const unsigned char* data, int size)
{
    // The size is checked before the cast, which would turn -1 into a huge unsigned length.
    if (data != nullptr && size > 0)
        sysexHandler->handleSysexData(data, static_cast<unsigned int>(size));
}

void MidiDeviceEntry::onCCErrorLegacy(int value)
{
    const std::lock_guard guard(statusLock);
    // The value counts only while a check is pending, so the same controller value at other times
    // does not mark the device as legacy.
    if (value == legacyAnswerValue && legacyCheckPending) {
        isLegacy = true;
        legacyCheckPending = false;
    }
}

// Changes the placement in the stored record and sends all of it, so the sensor's other settings
// go back unchanged. Before the handshake is complete the call does nothing. The change is not
// committed here; that is commitSensorConfig's request.
void MidiDeviceEntry::setIsFootSensor(bool foot)
{
    zq_comm_kit_config_t kit{};
    {
        const std::lock_guard guard(statusLock);
        // Never without the sensor's own kit record: the whole record goes back to the sensor.
        if (handshakeState != ready || !hasKitRecord)
            return;
        isFoot = foot;
        auto& flags = kitRecord.bytes[placementFlagsByte];
        // Only the lowest bit changes: 0x06 becomes 0x07 for a foot and 0x07 becomes 0x06 for a
        // hand.
        flags = static_cast<uint8_t>(foot ? (flags | 1) : (flags & ~1));
        kitRecord.bytes[placementValueByte] = static_cast<uint8_t>(foot ? footPlacementValue : handPlacementValue);
        // The copy lets the request be built after the lock is released.
        kit = kitRecord;
    }
    queueRequest(ConfigRequest::makeKitConfigSet(kit));
}

void MidiDeviceEntry::commitSensorConfig()
{
    if (getHandshakeState() == ready)
        queueRequest(ConfigRequest::configCommit);
}

void MidiDeviceEntry::sendPadConfig(unsigned char slot, int pitch, int yaw, unsigned char noteNormal, unsigned char noteLeft,
                                    unsigned char noteRight, unsigned char noteSpare, unsigned char ccPitch, unsigned char spare,
                                    unsigned char padNumber, unsigned int colour, const juce::String& padName)
{
    // All seven values are of the same type, so a swapped order would compile without a warning;
    // it must follow the fields of PadBytes.
    const ConfigRequest::PadBytes bytes{noteNormal, noteLeft, noteRight, noteSpare, ccPitch, spare, padNumber};
    const std::string utf8 = padName.toStdString();
    queueRequest(ConfigRequest::makePadConfigSet(slot, pitch, yaw, bytes, colour, utf8));
}

void MidiDeviceEntry::sendPadRemove(unsigned char slot)
{
    queueRequest(ConfigRequest::makeSlotRequest(ConfigRequest::padRemove, slot));
}

void MidiDeviceEntry::refreshSensorStatus()
{
    if (getHandshakeState() == ready)
        queueRequest(ConfigRequest::statusDynamic);
}

// The load request is queued ahead of the handshake, whose answers then refresh the kit record
// kept here. Until it completes the state is handshaking, so placement changes and commits are
// ignored.
void MidiDeviceEntry::rollbackSensorConfig()
{
    if (getHandshakeState() != ready)
        return;
    queueRequest(ConfigRequest::configLoad);
    performKelvantoHandshake();
}

// The device counts as unknown from here on and needs a new handshake. Being idle also makes
// handleSysexTimeout ignore a request that gets no answer.
void MidiDeviceEntry::resetSensor()
{
    queueRequest(ConfigRequest::reset);
    const std::lock_guard guard(statusLock);
    isSensor = false;
    handshakeState = idle;
}

void MidiDeviceEntry::enterSensorDFU()
{
    queueRequest(ConfigRequest::enterDfu);
    const std::lock_guard guard(statusLock);
    isSensor = false;
    handshakeState = idle;
}

// Needs only a correct hello answer, not a completed handshake.
void MidiDeviceEntry::lightUp()
{
    if (getIsKelvantoSensor())
        queueRequest(ConfigRequest::makeDebug(lightUpCode, lightUpValue));
}

void MidiDeviceEntry::rebootAsDFUTarget()
{
    // Goes straight to the output, past the request queue. JUCE adds the sysex start and end bytes
    // around the one-byte body.
    sendMessageNow(juce::MidiMessage::createSysExMessage(&rebootAsDfuTargetBody, 1));
}

void MidiDeviceEntry::sendDebug(unsigned int code, unsigned int value)
{
    sysexHandler->sendDebug(code, value);
}

// Without an output the message is dropped silently. The lock also keeps setPorts from replacing
// the port in the middle of a send.
void MidiDeviceEntry::sendMessageNow(const juce::MidiMessage& message)
{
    const std::lock_guard guard(outputLock);
    if (output != nullptr)
        output->sendMessageNow(message);
}

// Returns -1 without an output; 0 means the message was handed to the port, not that the device
// answered.
int MidiDeviceEntry::sendSysexData(const unsigned char* data, unsigned int size)
{
    const std::lock_guard guard(outputLock);
    if (output == nullptr)
        return -1;
    output->sendMessageNow(juce::MidiMessage::createSysExMessage(data, static_cast<int>(size)));
    return 0;
}

// Only a timeout during the handshake matters. Moving the state on under the lock makes sure that
// one failed handshake starts one legacy check, even if more timeouts follow.
void MidiDeviceEntry::handleSysexTimeout()
{
    {
        const std::lock_guard guard(statusLock);
        if (handshakeState != handshaking)
            return;
        handshakeState = noHandshakeReply;
    }
    checkIfLegacyKelvanto();
}

// The pending flag is raised before the message goes out, so that a quick answer in
// onCCErrorLegacy is not missed.
void MidiDeviceEntry::checkIfLegacyKelvanto()
{
    {
        const std::lock_guard guard(statusLock);
        isLegacy = false;
        legacyCheckPending = true;
    }
    sendMessageNow(juce::MidiMessage::controllerEvent(legacyCheckChannel, legacyCheckController, 0));
}

// The reply is reported even when the constant is wrong, since the request was answered; a
// mismatch then ends the chain, and the device is not marked as a sensor.
void MidiDeviceEntry::handleHello(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t)
{
    signalGotResponse(ZQ_COMM_ID_HELLO);
    const auto constant = SensorProtocolSettings::handshakeConstant();
    if (b1 != constant[0] || b2 != constant[1] || b3 != constant[2] || b4 != constant[3])
        return;
    setIsKelvantoSensor(true);
    queueRequest(ConfigRequest::statusStatic);
}

void MidiDeviceEntry::handleStatusStatic(const zq_comm_status_static_t* status)
{
    signalGotResponse(ZQ_COMM_ID_STATUS_STATIC);
    {
        const std::lock_guard guard(statusLock);
        macAddress = addressText(status->address);
        firmwareVersion = juce::String(static_cast<int>(status->firmware_version));
        hardwareVersion = juce::String(static_cast<int>(status->hardware_version));
    }
    queueRequest(ConfigRequest::kitConfigGet);
}

// Keeps the whole record, because setIsFootSensor later changes two bytes of it and returns the
// rest as received.
void MidiDeviceEntry::handleKitConfigGet(const zq_comm_kit_config_t* kit)
{
    signalGotResponse(ZQ_COMM_ID_KIT_CONFIG_GET);
    {
        const std::lock_guard guard(statusLock);
        kitRecord = *kit;
        hasKitRecord = true;
        isFoot = (kit->bytes[placementFlagsByte] & 1) != 0;
    }
    queueRequest(ConfigRequest::statusDynamic);
}

// Ends the handshake, but also answers refreshSensorStatus, so listeners get receivedHandshake
// after each refresh too and must accept repeated calls.
void MidiDeviceEntry::handleStatusDynamic(const zq_comm_status_dynamic_t* status)
{
    signalGotResponse(ZQ_COMM_ID_STATUS_DYNAMIC);
    {
        const std::lock_guard guard(statusLock);
        battery = status->battery;
        // The raw value counts half degrees: 47 becomes 23.5. The literal is split because C is a
        // hex digit and would otherwise be read as part of the escape.
        temperature = juce::String(static_cast<float>(status->temperature) * 0.5f) +
            juce::String::fromUTF8("\xc2\xb0"
                                   "C");
        // A sensor is ready only with its kit record: placement sends that record back whole.
        if (!hasKitRecord)
            return;
        handshakeState = ready;
    }
    // Called after the lock is released, since a listener may well use getters that take
    // statusLock.
    callListeners([](Listener& listener) { listener.receivedHandshake(); });
}

void MidiDeviceEntry::handleDebug(uint32_t code, uint32_t value)
{
    if (code != hoverReportCode) {
        signalGotResponse(ZQ_COMM_ID_DEBUG);
        return;
    }
    // A hover report comes unasked and answers no request.
    const int hoverValue = static_cast<int>(value & 0xFF);
    // The low byte is the hover value and the next five bits are the pad, 0 to 31: 0x0340 gives
    // hover 64 on pad 3.
    const int padNumber = static_cast<int>((value >> 8) & 0x1F);
    callListeners([&](Listener& listener) { listener.handleHoverStateChanged(this, hoverValue, padNumber); });
}

// This handler and those below drop the content of the answer and report only its id, so the
// request can finish; nothing in the record changes.
void MidiDeviceEntry::handleCrashDumpGet(const uint8_t*, uint16_t)
{
    signalGotResponse(ZQ_COMM_ID_CRASH_DUMP);
}
void MidiDeviceEntry::handlePadConfigGet(const zq_comm_pad_config_t*)
{
    signalGotResponse(ZQ_COMM_ID_PAD_CONFIG_GET);
}
void MidiDeviceEntry::handlePadConfigSet(uint8_t)
{
    signalGotResponse(ZQ_COMM_ID_PAD_CONFIG_SET);
}
void MidiDeviceEntry::handlePadRemove(uint8_t)
{
    signalGotResponse(ZQ_COMM_ID_PAD_REMOVE);
}
void MidiDeviceEntry::handlePadConfigList(uint16_t)
{
    signalGotResponse(ZQ_COMM_ID_PAD_CONFIG_LIST);
}
void MidiDeviceEntry::handleKitConfigSet()
{
    signalGotResponse(ZQ_COMM_ID_KIT_CONFIG_SET);
}
void MidiDeviceEntry::handleConfigHashGet(uint32_t)
{
    signalGotResponse(ZQ_COMM_ID_CONFIG_HASH_GET);
}
void MidiDeviceEntry::handleConfigCommit()
{
    signalGotResponse(ZQ_COMM_ID_CONFIG_COMMIT);
}
void MidiDeviceEntry::handleConfigLoad()
{
    signalGotResponse(ZQ_COMM_ID_CONFIG_LOAD);
}
void MidiDeviceEntry::handleEnterDFU()
{
    signalGotResponse(ZQ_COMM_ID_ENTER_DFU);
}
void MidiDeviceEntry::handleReset()
{
    signalGotResponse(ZQ_COMM_ID_RESET);
}
// An error is reported under its own id, not that of the request that caused it, and its code is
// not kept.
void MidiDeviceEntry::handleError(uint8_t)
{
    signalGotResponse(ZQ_COMM_ID_ERROR);
}
