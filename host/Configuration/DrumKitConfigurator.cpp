#include "Configuration/DrumKitConfigurator.h"
#include "runtime/Log.h"

#include "runtime/JuceScheduler.h"

#include <algorithm>

namespace {

const juce::Identifier pitchKey{"pitch"};
const juce::Identifier yawKey{"yaw"};
const juce::Identifier typeKey{"type"};
const juce::Identifier colorKey{"color"};
const juce::Identifier noteNormalKey{"note_normal"};
const juce::Identifier noteLeftKey{"note_left"};
const juce::Identifier noteRightKey{"note_right"};
const juce::Identifier ccPitchKey{"cc_pitch"};

const juce::String footType{"Foot"};
const juce::String handRow1Type{"HandRow1"};
const juce::String handRow2Type{"HandRow2"};

constexpr int noNote = -1;
constexpr int padNumberMask = 0x1F;

int intProperty(const juce::var& pad, const juce::Identifier& key, int fallback)
{
    return static_cast<int>(pad.getProperty(key, fallback));
}

unsigned char lowByte(int value)
{
    return static_cast<unsigned char>(value & 0xFF);
}

}  // namespace

DrumKitConfigurator::DrumKitConfigurator(MidiDeviceHandler& handler, kelvanto::runtime::Scheduler& clock)
    : deviceHandler(handler),
      scheduler(clock)
{
    deviceHandler.addListener(this);
}

DrumKitConfigurator::DrumKitConfigurator()
    : ownedScheduler(std::make_unique<kelvanto::runtime::JuceScheduler>()),
      deviceHandler(*MidiDeviceHandler::getInstance()),
      scheduler(*ownedScheduler)
{
    deviceHandler.addListener(this);
}

DrumKitConfigurator::~DrumKitConfigurator()
{
    // Once this returns no report is running or comes, so nothing posts to the scheduler after.
    deviceHandler.removeListener(this);
    *alive = false;
}

unsigned int DrumKitConfigurator::parseColour(const juce::String& text)
{
    juce::uint32 value = 0;
    for (const auto character : text) {
        const int digit = juce::CharacterFunctions::getHexDigitValue(character);
        if (digit >= 0)
            value = (value << 4) | static_cast<juce::uint32>(digit);  // only the last eight digits stay
    }
    return value & 0xFFFFFF;
}

void DrumKitConfigurator::setupDrumKit(const juce::String& pads, const juce::String& address)
{
    if (pads.isEmpty())
        return;

    const auto now = scheduler.now();
    if (lastRunTime.has_value() && now <= *lastRunTime + kelvanto::runtime::Milliseconds(quietTimeMs)) {
        // Within the quiet time: keep the newest pads for one delayed upload to every sensor.
        const bool alreadyScheduled = pendingPads.isNotEmpty();
        pendingPads = pads;
        if (!alreadyScheduled) {
            scheduler.postAfter(kelvanto::runtime::Milliseconds(delayedRunMs), [this, stillAlive = std::weak_ptr<bool>(alive)] {
                if (const auto flag = stillAlive.lock(); flag != nullptr && *flag) {
                    const juce::String newestPads = pendingPads;  // the run clears it
                    setupDrumKit(newestPads, {});
                }
            });
        }
        return;
    }

    pendingPads = {};
    lastRunTime = now;

    const juce::var padList = juce::JSON::parse(pads);
    if (!padList.isArray()) {
        // The sensors keep the pads they have rather than lose them to an unreadable kit.
        kelvanto::log::warning("drum kit pads are not a JSON array; no sensor was changed");
        return;
    }

    if (address.isEmpty()) {
        // Every ready sensor now; one still in its handshake when it reports it done.
        broadcastPads = padList;
        servedDevices.clear();
        serveNewSensors();
        return;
    }
    for (auto* device : deviceHandler.getConnectedMidiDevices()) {
        // Only a sensor that has finished its handshake knows its placement, and an electronic
        // kit must never receive the sensors' System Exclusive messages.
        if (device->getMacAddress().equalsIgnoreCase(address) && device->isReadySensor()) {
            upload(padList, *device);
            kelvanto::log::info("drum kit pads sent to sensor " + device->getMacAddress());
        }
    }
}

void DrumKitConfigurator::handleAvailableMidiDevicesUpdated(MidiDeviceHandler::DeviceList)
{
    scheduler.post([this, stillAlive = std::weak_ptr<bool>(alive)] {
        if (const auto flag = stillAlive.lock(); flag != nullptr && *flag)
            serveNewSensors();
    });
}

void DrumKitConfigurator::serveNewSensors()
{
    if (!broadcastPads.isArray())
        return;  // nothing has been sent to every sensor yet
    const auto connected = deviceHandler.getConnectedMidiDevices();
    // Records that left the list are let go (their sensors have new records). Only a sensor
    // that has finished its handshake knows its placement, and an electronic kit must never
    // receive the sensors' System Exclusive messages.
    std::erase_if(servedDevices, [&](const MidiDeviceEntry::Ptr& device) { return !connected.contains(device.get()); });
    for (auto* device : connected) {
        const bool served = std::any_of(servedDevices.begin(), servedDevices.end(),
                                        [&](const MidiDeviceEntry::Ptr& done) { return done.get() == device; });
        if (served || !device->isReadySensor())
            continue;
        upload(broadcastPads, *device);
        servedDevices.emplace_back(device);
        kelvanto::log::info("drum kit pads sent to sensor " + device->getMacAddress());
    }
}

void DrumKitConfigurator::upload(const juce::var& padList, MidiDeviceEntry& device) const
{
    const bool foot = device.getIsFootSensor();
    int footCounter = footFirstPadNumber;
    int handRow1Counter = handRow1FirstPadNumber;
    int handRow2Counter = handRow2FirstPadNumber;
    unsigned char slot = 0;

    for (const auto& pad : *padList.getArray()) {
        const juce::String type = pad.getProperty(typeKey, juce::String()).toString();
        int* counter = nullptr;
        if (foot && type == footType)
            counter = &footCounter;
        else if (!foot && type == handRow1Type)
            counter = &handRow1Counter;
        else if (!foot && type == handRow2Type)
            counter = &handRow2Counter;
        if (counter == nullptr)
            continue;  // a pad of the other placement takes no slot and no number

        const int padNumber = (*counter)++;
        device.sendPadConfig(slot, intProperty(pad, pitchKey, 0), intProperty(pad, yawKey, 0),
                             lowByte(intProperty(pad, noteNormalKey, noNote)), lowByte(intProperty(pad, noteLeftKey, noNote)),
                             lowByte(intProperty(pad, noteRightKey, noNote)), 0, lowByte(intProperty(pad, ccPitchKey, 0)), 0,
                             static_cast<unsigned char>(padNumber & padNumberMask),
                             parseColour(pad.getProperty(colorKey, juce::String()).toString()), juce::String(padNumber & 0xFF));
        ++slot;
    }

    for (int unusedSlot = slot; unusedSlot <= lastPadSlot; ++unusedSlot)
        device.sendPadRemove(static_cast<unsigned char>(unusedSlot));
    device.commitSensorConfig();
}
