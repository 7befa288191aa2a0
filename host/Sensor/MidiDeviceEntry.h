#pragma once
// The record of one connected MIDI device: its paired input and output, and what the sensor
// handshake learnt about it. Every device gets one; the handshake tells motion sensors from
// electronic drum kits, reads a sensor's address, versions, battery, temperature and placement,
// and the record changes placement and pads on request. Requests go out one at a time through
// the device's command thread; replies come back through its System Exclusive handler.

#include "Communication/Config/zq_protocol.h"
#include "Communication/ConfigRequest.h"
#include "Communication/SysexHandler.h"
#include "Sensor/MidiBackend.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

class DeviceCommHandler;

class MidiDeviceEntry final : public juce::ReferenceCountedObject,
                              private SysexHandler::Listener,
                              private SysexHandler::MidiSysexSender {
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MidiDeviceEntry>;

    enum HandshakeState : int {
        idle = 0,
        handshaking = 1,
        ready = 2,
        noHandshakeReply = 3,
    };

    // Told about the record on the thread that received the sensor's message (MIDI input).
    class Listener {
    public:
        virtual ~Listener() = default;
        // A sensor's hover report: value is bits 0-7 of the report, padNumber bits 8-12.
        virtual void handleHoverStateChanged(MidiDeviceEntry* device, int value, int padNumber) = 0;
        // The record has become ready or has refreshed its dynamic status.
        virtual void receivedHandshake() = 0;
    };

    static constexpr uint32_t hoverReportCode = 0x80000000;
    static constexpr int footPlacementValue = 20;
    static constexpr int handPlacementValue = 10;
    static constexpr int placementFlagsByte = 2;
    static constexpr int placementValueByte = 12;
    static constexpr int legacyCheckChannel = 2;
    static constexpr int legacyCheckController = 120;
    static constexpr int legacyAnswerValue = 3;

    // True when an input of this name is one of the two sensor models.
    static bool isSensorInputName(const juce::String& inputName);
    // The record's name for an input: a sensor's gets a random 8-digit suffix, so two sensors of
    // the same model differ; every other device keeps its input's name.
    static juce::String makeDeviceName(const juce::String& inputName);

    explicit MidiDeviceEntry(const juce::String& inputName);
    ~MidiDeviceEntry() override;

    // Hands over the opened ports (the device handler, once, before the handshake). The input is
    // renamed to the record's name.
    void setPorts(std::unique_ptr<MidiInputPort> input, std::unique_ptr<MidiOutputPort> output);
    // The input's identity, to tell which record a message came from.
    const MidiInputPort* getInputPort() const { return input.get(); }
    // The input delivers nothing more after this.
    void stopInput();
    // Hands the input over (the device handler, once the record has left its list); null when
    // the record has none.
    std::unique_ptr<MidiInputPort> takeInput();

    juce::String getName() const { return name; }
    int getBattery() const;
    void setBattery(int battery);
    juce::String getTemperature() const;
    void setTemperature(const juce::String& temperature);
    bool getIsFootSensor() const;
    bool getIsKelvantoSensor() const;
    void setIsKelvantoSensor(bool isSensor);
    bool getIsKelvantoLegacySensor() const;
    juce::String getMacAddress() const;
    void setMacAddress(const juce::String& address);
    juce::String getFirmwareVersion() const;
    void setFirmwareVersion(const juce::String& version);
    juce::String getHardwareVersion() const;
    void setHardwareVersion(const juce::String& version);
    int getHandshakeState() const;
    // A sensor that has finished its handshake: it answered the hello, its kit record has arrived
    // and its status has been read. Only such a record takes placement and pads.
    bool isReadySensor() const;
    SysexHandler* getSysexHandler() const { return sysexHandler.get(); }

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Starts the handshake: hello, status_static, kit_config_get, status_dynamic.
    void performKelvantoHandshake();
    // A System Exclusive message from the device: the bytes after 0xF0, without 0xF7.
    void handleSysexData(const unsigned char* data, int size);
    // Controller 21 from the device: value 3 answers a pending legacy check.
    void onCCErrorLegacy(int value);

    // Placement and pads; ignored unless the record is a ready sensor. The app commits after each.
    void setIsFootSensor(bool foot);
    void commitSensorConfig();
    // colour is 0x00RRGGBB; the name's first 20 bytes of UTF-8 are sent.
    void sendPadConfig(unsigned char slot, int pitch, int yaw, unsigned char noteNormal, unsigned char noteLeft,
                       unsigned char noteRight, unsigned char noteSpare, unsigned char ccPitch, unsigned char spare,
                       unsigned char padNumber, unsigned int colour, const juce::String& padName);
    void sendPadRemove(unsigned char slot);

    // Maintenance.
    void refreshSensorStatus();
    void rollbackSensorConfig();
    void resetSensor();
    void enterSensorDFU();
    void lightUp();
    void rebootAsDFUTarget();
    void sendDebug(unsigned int code, unsigned int value);
    void sendMessageNow(const juce::MidiMessage& message);

private:
    // SysexHandler::MidiSysexSender
    int sendSysexData(const unsigned char* data, unsigned int size) override;
    void handleSysexTimeout() override;

    // SysexHandler::Listener
    void handleHello(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5) override;
    void handleStatusStatic(const zq_comm_status_static_t* status) override;
    void handleStatusDynamic(const zq_comm_status_dynamic_t* status) override;
    void handleCrashDumpGet(const uint8_t* dump, uint16_t length) override;
    void handlePadConfigGet(const zq_comm_pad_config_t* pad) override;
    void handlePadConfigSet(uint8_t result) override;
    void handlePadRemove(uint8_t slot) override;
    void handlePadConfigList(uint16_t slotList) override;
    void handleKitConfigSet() override;
    void handleKitConfigGet(const zq_comm_kit_config_t* kit) override;
    void handleConfigHashGet(uint32_t hash) override;
    void handleConfigCommit() override;
    void handleConfigLoad() override;
    void handleEnterDFU() override;
    void handleReset() override;
    void handleDebug(uint32_t code, uint32_t value) override;
    void handleError(uint8_t code) override;

    void queueRequest(std::unique_ptr<ConfigRequest> request);
    void queueRequest(ConfigRequest::ConfigType type);
    void signalGotResponse(uint8_t replyId);
    void checkIfLegacyKelvanto();
    template <typename Call> void callListeners(Call call);

    const juce::String name;
    std::unique_ptr<MidiInputPort> input;
    std::unique_ptr<MidiOutputPort> output;
    std::mutex outputLock;  // the command, MIDI input and message threads all send

    juce::ReferenceCountedObjectPtr<SysexHandler> sysexHandler;
    DeviceCommHandler* commHandler = nullptr;  // deletes itself once stopped

    // The status fields, written on the MIDI input and command threads, read anywhere.
    mutable std::mutex statusLock;
    bool isSensor = false;
    bool isLegacy = false;
    bool legacyCheckPending = false;
    bool isFoot = false;
    int handshakeState = idle;
    int battery = 0;
    juce::String firmwareVersion;
    juce::String hardwareVersion;
    juce::String temperature;
    juce::String macAddress;
    zq_comm_kit_config_t kitRecord{};
    bool hasKitRecord = false;

    juce::Array<Listener*, juce::CriticalSection> listeners;

    JUCE_DECLARE_NON_COPYABLE(MidiDeviceEntry)
};
