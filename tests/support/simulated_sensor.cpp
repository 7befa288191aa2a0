/*
 * Each host message enters through receive(), which records it; a System Exclusive request is
 * unpacked there, handed to answer(), which reads or changes the sensor's state and builds the
 * reply, and goes back through reply(), which packs it and sends it to the host. One mutex guards
 * the state, the settings and the records. It is not recursive, and currentDevice() and reply()
 * take it themselves, so it is released before either is called and before anything is sent.
 */
#include "support/simulated_sensor.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kelvanto::testing {
namespace {

constexpr uint8_t manufacturer = 0x66;
constexpr uint8_t legacyCheckController = 120;
constexpr uint8_t legacyAnswerController = 21;
constexpr uint8_t legacyAnswerValue = 3;
constexpr uint32_t hoverCode = 0x80000000;
constexpr int padNameSize = 20;

// Bytes each request needs, its id included.
size_t requestLength(uint8_t id)
{
    switch (id) {
    case SimulatedSensor::hello:
        return 5;
    case SimulatedSensor::padConfigSet:
        return 40;
    case SimulatedSensor::padConfigGet:
    case SimulatedSensor::padRemove:
    case SimulatedSensor::error:
        return 2;
    case SimulatedSensor::kitConfigSet:
        return 43;
    case SimulatedSensor::debug:
        return 9;
    // Ids without a case count as one-byte requests, unknown ids too: an unknown id alone gets
    // error 0x01, but with bytes after it the length check answers 0x02 first.
    default:
        return 1;
    }
}

void appendBigEndian(std::vector<uint8_t>& bytes, uint32_t value, int size)
{
    // Highest byte first: 0x0102 with size 2 is shifted by 8, then by 0, and gives 01 02. A size
    // above 4 would shift a 32-bit value too far.
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

SimulatedSensor::KitBody SimulatedSensor::defaultKit(bool foot)
{
    KitBody kit{};
    // The bytes run from 0x40 to 0x69. The two values set below (0xA4 or 0xA5, and 10 or 20) lie
    // outside that range, so all bytes stay distinct.
    for (size_t i = 0; i < kit.size(); ++i)
        kit[i] = static_cast<uint8_t>(0x40 + i);
    // Wire byte 3 is kit byte 2 (placement flags), wire byte 13 kit byte 12 (placement value).
    kit[2] = static_cast<uint8_t>(0xA4 | (foot ? 1 : 0));
    kit[12] = foot ? 20 : 10;
    return kit;
}

std::vector<uint8_t> SimulatedSensor::pack(const std::vector<uint8_t>& message)
{
    // The message as one bit stream, least significant bit of byte 0 first, cut into groups of
    // seven bits; the last group holds what is left.
    std::vector<uint8_t> packed;
    const size_t totalBits = message.size() * 8;
    // No group has bit 7 set, so each can travel inside a System Exclusive frame. The single byte
    // 0x81 becomes 01 01: its low seven bits, then its top bit. Five bytes are 40 bits and take
    // six groups.
    for (size_t bit = 0; bit < totalBits; bit += 7) {
        uint8_t group = 0;
        for (size_t i = 0; i < 7 && bit + i < totalBits; ++i) {
            const size_t position = bit + i;
            if ((message[position / 8] >> (position % 8)) & 1)
                group = static_cast<uint8_t>(group | (1 << i));
        }
        packed.push_back(group);
    }
    return packed;
}

std::vector<uint8_t> SimulatedSensor::unpack(const uint8_t* packed, size_t count)
{
    // Rounding down drops the filler bits of the last group: six groups carry 42 bits, which give
    // five bytes and two bits left over. A single group gives no byte at all.
    std::vector<uint8_t> message(count * 7 / 8, 0);
    for (size_t j = 0; j < count; ++j)
        for (size_t i = 0; i < 7; ++i) {
            const size_t position = j * 7 + i;
            // The filler bits fall past the last whole byte, so the index is checked before the
            // write.
            if (position / 8 < message.size() && ((packed[j] >> i) & 1))
                message[position / 8] = static_cast<uint8_t>(message[position / 8] | (1 << (position % 8)));
        }
    return message;
}

SimulatedSensor::SimulatedSensor(VirtualMidiBackend& midiBackend, const juce::String& name, Identity sensorIdentity)
    : backend(midiBackend),
      portName(name),
      identity(sensorIdentity)
{
    plugIn();
}

SimulatedSensor::~SimulatedSensor()
{
    unplug();
}

void SimulatedSensor::plugIn()
{
    // Plugging in twice keeps the first device, so the backend does not get a second one that
    // unplug() would no longer know of.
    if (currentDevice() != nullptr)
        return;
    auto added = backend.addDevice(portName);
    added->setReceiver([this](const juce::MidiMessage& message) { receive(message); });
    const std::lock_guard guard(lock);
    device = std::move(added);
}

void SimulatedSensor::unplug()
{
    // The pointer is taken out under the lock, so of two calls only one gets the device and
    // removes it. The rest runs without the lock.
    std::shared_ptr<VirtualMidiBackend::Device> removed;
    {
        const std::lock_guard guard(lock);
        removed = std::exchange(device, nullptr);
    }
    if (removed == nullptr)
        return;
    // The receiver holds a bare pointer to this object, so it is taken off the device before the
    // sensor can go.
    removed->setReceiver(nullptr);
    backend.removeDevice(removed);
}

std::shared_ptr<VirtualMidiBackend::Device> SimulatedSensor::currentDevice() const
{
    // The caller gets a shared pointer of its own, so the device outlives a send even if unplug()
    // runs meanwhile.
    const std::lock_guard guard(lock);
    return device;
}

void SimulatedSensor::setSilent(bool shouldBeSilent)
{
    const std::lock_guard guard(lock);
    silent = shouldBeSilent;
}

void SimulatedSensor::setReplyDelayMs(int delayMs)
{
    const std::lock_guard guard(lock);
    replyDelayMs = delayMs;
}

void SimulatedSensor::ignoreRequests(std::set<uint8_t> messageIds)
{
    const std::lock_guard guard(lock);
    ignored = std::move(messageIds);
}

void SimulatedSensor::setAnswersLegacyCheck(bool answers)
{
    const std::lock_guard guard(lock);
    answersLegacyCheck = answers;
}

void SimulatedSensor::sendHover(uint8_t value, uint8_t padNumber)
{
    std::vector<uint8_t> message{debug};
    appendBigEndian(message, hoverCode, 4);
    // Pad 3 with value 5 gives 0x00000305, sent as 00 00 03 05. With the id and the code the
    // message is nine bytes, the length of a debug request. It goes through reply(), so the reply
    // delay applies, but silence does not stop it.
    appendBigEndian(message, static_cast<uint32_t>(padNumber) << 8 | value, 4);
    reply(message);
}

void SimulatedSensor::strike(int note, uint8_t velocity, int channel)
{
    // Sent directly, so neither silence nor the reply delay affects a stroke; an unplugged sensor
    // sends nothing.
    if (auto target = currentDevice())
        target->sendToHost(juce::MidiMessage::noteOn(channel, note, velocity));
}

void SimulatedSensor::sendSysexBody(const std::vector<uint8_t>& body)
{
    // Neither the manufacturer byte nor the 7-bit packing is added, so a test can send a malformed
    // body as it stands.
    if (auto target = currentDevice())
        target->sendToHost(juce::MidiMessage::createSysExMessage(body.data(), static_cast<int>(body.size())));
}

void SimulatedSensor::receive(const juce::MidiMessage& message)
{
    if (!message.isSysEx()) {
        bool answerLegacy = false;
        {
            // The message is recorded even when the sensor is silent. Whether to answer is decided
            // under the lock, and the answer is sent after it is released.
            const std::lock_guard guard(lock);
            otherMessages.push_back(message);
            answerLegacy = answersLegacyCheck && !silent && message.isController() &&
                message.getControllerNumber() == legacyCheckController && message.getChannel() == 2;
        }
        if (auto target = currentDevice(); answerLegacy && target != nullptr)
            target->sendToHost(juce::MidiMessage::controllerEvent(2, legacyAnswerController, legacyAnswerValue));
        return;
    }

    const auto* body = message.getSysExData();
    const auto size = static_cast<size_t>(message.getSysExDataSize());
    // On the wire a byte with bit 7 set is a status byte: it would cut the frame, so the sensor
    // never sees such a request whole.
    if (std::any_of(body, body + size, [](uint8_t byte) { return byte >= 0x80; })) {
        const std::lock_guard guard(lock);
        ++refusedFrames;
        return;
    }
    // The size is checked before the first byte is read. Frames for another manufacturer are
    // dropped without being recorded or counted as refused.
    if (size < 2 || body[0] != manufacturer)
        return;

    Request request;
    request.message = unpack(body + 1, size - 1);
    request.frame.assign(message.getRawData(), message.getRawData() + message.getRawDataSize());
    // A body with a single packed group unpacks to nothing and has no id to read.
    if (request.message.empty())
        return;
    request.id = request.message[0];
    {
        const std::lock_guard guard(lock);
        // Recorded before answering, so requests that are ignored, met with silence or refused for
        // their length still show in the records.
        requests.push_back(request);
    }
    answer(request.message);
}

int SimulatedSensor::getRefusedFrameCount() const
{
    const std::lock_guard guard(lock);
    return refusedFrames;
}

void SimulatedSensor::answer(const std::vector<uint8_t>& request)
{
    const uint8_t id = request[0];
    // Replies start with the request's id. Cases that add nothing, such as kitConfigSet or
    // configCommit, answer with that one byte.
    std::vector<uint8_t> out{id};
    {
        const std::lock_guard guard(lock);
        // This comes before the length check, so a request left unanswered is not counted as
        // refused either.
        if (silent || ignored.count(id) != 0)
            return;

        // The cases below index the request without further checks and rely on this exact length:
        // request[1] for the two-byte kinds, up to byte 39 in readPad() and byte 42 for the kit.
        if (request.size() != requestLength(id)) {
            // Too short to read, or longer than the sensor's buffer for that kind: refused.
            ++refusedFrames;
            out = {error, 0x02};
        } else {
            switch (id) {
            case hello:
                out.insert(out.end(), identity.helloConstant.begin(), identity.helloConstant.end());
                out.push_back(identity.helloExtra);
                break;
            case statusStatic:
                out.insert(out.end(), identity.address.begin(), identity.address.end());
                out.push_back(identity.hardwareVersion);
                out.push_back(identity.firmwareVersion);
                break;
            case statusDynamic:
                out.push_back(0x11);  // two status bytes
                out.push_back(0x22);
                out.push_back(identity.battery);
                // The three values carry the bytes 01 to 06 in order, so a swapped field or byte
                // order shows on the host's side.
                appendBigEndian(out, 0x0102, 2);
                appendBigEndian(out, 0x0304, 2);
                appendBigEndian(out, 0x0506, 2);
                out.push_back(static_cast<uint8_t>(identity.temperatureHalfDegrees));
                break;
            case crashDump:
                // The two-byte count matches the three bytes that follow it.
                appendBigEndian(out, 3, 2);
                out.insert(out.end(), {0xDE, 0xAD, 0x01});
                break;
            case padConfigSet: {
                const PadSlot pad = readPad(request);
                // A second write to the same slot replaces the whole record.
                padSlots[pad.slot] = pad;
                out.push_back(0x00);  // result: stored
                break;
            }
            case padConfigGet: {
                PadSlot pad;
                pad.slot = request[1];
                // A slot never written is answered with a zeroed record that bears the number
                // asked for. Looking it up with find() keeps the read from creating the slot.
                if (const auto found = padSlots.find(request[1]); found != padSlots.end())
                    pad = found->second;
                const auto bytes = writePad(pad);
                out.insert(out.end(), bytes.begin(), bytes.end());
                break;
            }
            case padRemove:
                // Removing an empty slot changes nothing and gets the same answer.
                padSlots.erase(request[1]);
                out.push_back(request[1]);
                break;
            case padConfigList: {
                uint32_t slots = 0;
                // One bit per filled slot: slots 0 and 3 give 0x0009, sent as 00 09. The field has
                // 16 bits, so higher slots are stored but not listed.
                for (const auto& [slot, pad] : padSlots)
                    if (slot < 16)
                        slots |= 1u << slot;
                appendBigEndian(out, slots, 2);
                break;
            }
            case kitConfigSet:
                // Skips the id byte; the length check has made sure that 42 bytes follow it.
                std::copy(request.begin() + 1, request.begin() + 1 + kitBodySize, identity.kit.begin());
                break;
            case kitConfigGet:
                out.insert(out.end(), identity.kit.begin(), identity.kit.end());
                break;
            case configHashGet:
                appendBigEndian(out, 0xC0FFEE01, 4);
                break;
            case configCommit:
                // Only counted: pad and kit writes take effect when they arrive, without waiting
                // for a commit.
                ++commits;
                break;
            case configLoad:
            case enterDfu:
            case reset:
                break;
            case debug:
            case error:
                out = request;
                break;
            default:
                out = {error, 0x01};  // a kind this sensor does not know
                break;
            }
        }
    }
    // Called after the lock's scope has ended, since reply() locks the same mutex for the delay.
    reply(out);
}

void SimulatedSensor::reply(const std::vector<uint8_t>& message)
{
    std::vector<uint8_t> body{manufacturer};
    const auto packed = pack(message);
    body.insert(body.end(), packed.begin(), packed.end());
    int delay = 0;
    {
        const std::lock_guard guard(lock);
        delay = replyDelayMs;
    }
    // JUCE adds the F0 and F7 around the body. If the sensor has been unplugged meanwhile, the
    // reply is dropped.
    if (auto target = currentDevice())
        target->sendToHost(juce::MidiMessage::createSysExMessage(body.data(), static_cast<int>(body.size())), delay);
}

SimulatedSensor::PadSlot SimulatedSensor::readPad(const std::vector<uint8_t>& request) const
{
    // Wire bytes 1-39 of pad_config_set; the right note comes before the left one.
    const uint8_t* b = request.data() + 1;
    PadSlot pad;
    pad.slot = b[0];
    // The angles are signed: wire byte 0xF6 reads as -10.
    pad.yawLower = static_cast<int8_t>(b[1]);
    pad.yawUpper = static_cast<int8_t>(b[2]);
    pad.pitchLower = static_cast<int8_t>(b[3]);
    pad.pitchUpper = static_cast<int8_t>(b[4]);
    pad.noteNormal = b[5];
    pad.noteRight = b[6];
    pad.noteLeft = b[7];
    pad.noteSpare = b[8];
    pad.ccPitch = b[9];
    pad.spare = b[10];
    pad.padNumber = b[11];
    pad.red = b[12];
    pad.green = b[13];
    pad.blue = b[14];
    const auto* name = reinterpret_cast<const char*>(b + 15);
    // The bound matters for a name that fills all 20 bytes, which has no closing NUL.
    pad.name.assign(name, strnlen(name, padNameSize));
    std::copy(b + 35, b + 39, pad.trailing.begin());
    return pad;
}

std::vector<uint8_t> SimulatedSensor::writePad(const PadSlot& pad) const
{
    // The same field order as readPad(), 39 bytes in all; a field moved in one must move in the
    // other.
    std::vector<uint8_t> bytes{pad.slot,
                               static_cast<uint8_t>(pad.yawLower),
                               static_cast<uint8_t>(pad.yawUpper),
                               static_cast<uint8_t>(pad.pitchLower),
                               static_cast<uint8_t>(pad.pitchUpper),
                               pad.noteNormal,
                               pad.noteRight,
                               pad.noteLeft,
                               pad.noteSpare,
                               pad.ccPitch,
                               pad.spare,
                               pad.padNumber,
                               pad.red,
                               pad.green,
                               pad.blue};
    // Short names are filled up with zeros to 20 bytes, so the trailing bytes keep their place.
    // Whatever followed the first NUL in the host's write comes back as zeros.
    for (int i = 0; i < padNameSize; ++i)
        bytes.push_back(i < static_cast<int>(pad.name.size()) ? static_cast<uint8_t>(pad.name[static_cast<size_t>(i)]) : 0);
    bytes.insert(bytes.end(), pad.trailing.begin(), pad.trailing.end());
    return bytes;
}

std::vector<SimulatedSensor::Request> SimulatedSensor::getRequests() const
{
    const std::lock_guard guard(lock);
    // A copy made under the lock, so the caller can go through it while further requests arrive.
    return requests;
}

std::vector<uint8_t> SimulatedSensor::getRequestIds() const
{
    const std::lock_guard guard(lock);
    std::vector<uint8_t> ids;
    for (const auto& request : requests)
        ids.push_back(request.id);
    return ids;
}

int SimulatedSensor::countRequests(uint8_t id) const
{
    const std::lock_guard guard(lock);
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [id](const auto& r) { return r.id == id; }));
}

std::vector<juce::MidiMessage> SimulatedSensor::getOtherMessages() const
{
    const std::lock_guard guard(lock);
    return otherMessages;
}

std::map<int, SimulatedSensor::PadSlot> SimulatedSensor::getPadSlots() const
{
    const std::lock_guard guard(lock);
    return padSlots;
}

SimulatedSensor::KitBody SimulatedSensor::getKit() const
{
    const std::lock_guard guard(lock);
    return identity.kit;
}

int SimulatedSensor::getCommitCount() const
{
    const std::lock_guard guard(lock);
    return commits;
}

void SimulatedSensor::clearRecords()
{
    // Only the records start afresh: pad slots, the kit and the behaviour settings stay as they
    // are.
    const std::lock_guard guard(lock);
    requests.clear();
    otherMessages.clear();
    commits = 0;
    refusedFrames = 0;
}

}  // namespace kelvanto::testing
