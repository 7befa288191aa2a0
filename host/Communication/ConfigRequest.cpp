/*
 * Builds requests for a sensor and turns each into one call on the SysexHandler. The factory
 * functions fill the fields their kind of request needs and leave the rest at their defaults; the
 * type then decides which fields sendCommand reads. DeviceCommHandler queues the object, notes its
 * type as pending, calls sendCommand, and waits for a reply only if the result is not negative and
 * hasResponse is true. An incoming message id is matched to that pending type by isAnsweredBy,
 * which decides whether the wait ends.
 */
#include "Communication/ConfigRequest.h"
#include "runtime/Log.h"

#include "Communication/SensorProtocolSettings.h"
#include "Communication/SysexHandler.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace {

// The pad's bounds are its centre +/- a half width, computed on the centre's low 8 bits and
// wrapped to a signed byte as the sensor reads them (yaw 110 gives 85 and -121).
int8_t wrappedBound(int centre, int offset)
{
    // The mask makes negative centres work too: -10 becomes 246, so +25 gives 271, cut to 15, and
    // -25 gives 221, read as -35. After a wrap the lower bound can be greater than the upper one.
    return static_cast<int8_t>(static_cast<uint8_t>((centre & 0xFF) + offset));
}

}  // namespace

ConfigRequest::ConfigRequest(ConfigType typeToSend)
    : type(typeToSend)
{
}

std::unique_ptr<ConfigRequest> ConfigRequest::makePadConfigSet(uint8_t slot, int pitch, int yaw, const PadBytes& bytes,
                                                               uint32_t colour, std::string_view name)
{
    auto request = std::make_unique<ConfigRequest>(padConfigSet);
    request->slot = slot;
    request->pitch = pitch;
    request->yaw = yaw;
    request->padBytes = bytes;
    request->colour = colour;
    // The array is zero-filled and one byte longer than the limit, so a 25-byte name keeps 20
    // bytes and still ends in NUL. sendCommand relies on that, as it passes the name without a
    // length.
    std::copy_n(name.begin(), std::min<size_t>(name.size(), ZQ_COMM_PAD_NAME_SIZE), request->name.begin());
    return request;
}

std::unique_ptr<ConfigRequest> ConfigRequest::makeSlotRequest(ConfigType type, uint8_t slot)
{
    // The type is not checked here; the slot goes out only if sendCommand reads it for that type.
    auto request = std::make_unique<ConfigRequest>(type);
    request->slot = slot;
    return request;
}

std::unique_ptr<ConfigRequest> ConfigRequest::makeKitConfigSet(const zq_comm_kit_config_t& kit)
{
    auto request = std::make_unique<ConfigRequest>(kitConfigSet);
    request->kit = kit;
    return request;
}

std::unique_ptr<ConfigRequest> ConfigRequest::makeDebug(uint32_t code, uint32_t value)
{
    auto request = std::make_unique<ConfigRequest>(debug);
    request->debugCode = code;
    request->debugValue = value;
    return request;
}

bool ConfigRequest::hasResponse(ConfigType type)
{
    // noRequest also yields true, but sendCommand returns -1 for it, so the command thread does
    // not wait.
    return type != reset && type != enterDfu && type != debug;
}

bool ConfigRequest::isAnsweredBy(ConfigType pending, uint8_t replyId)
{
    // Tested before the switch so that an error also matches types that otherwise match no reply,
    // such as reset; only the idle state, noRequest, ignores it.
    if (replyId == ZQ_COMM_ID_ERROR)
        return pending != noRequest;
    switch (pending) {
    case hello:
        return replyId == ZQ_COMM_ID_HELLO;
    case padConfigSet:
        return replyId == ZQ_COMM_ID_PAD_CONFIG_SET;
    case padConfigGet:
        return replyId == ZQ_COMM_ID_PAD_CONFIG_GET;
    case padRemove:
        return replyId == ZQ_COMM_ID_PAD_REMOVE;
    case kitConfigGet:
        return replyId == ZQ_COMM_ID_KIT_CONFIG_GET;
    case kitConfigSet:
        return replyId == ZQ_COMM_ID_KIT_CONFIG_SET;
    case configCommit:
        return replyId == ZQ_COMM_ID_CONFIG_COMMIT;
    case configLoad:
        return replyId == ZQ_COMM_ID_CONFIG_LOAD;
    case statusStatic:
        return replyId == ZQ_COMM_ID_STATUS_STATIC;
    case statusDynamic:
        return replyId == ZQ_COMM_ID_STATUS_DYNAMIC;
    // Commands the device does not answer.
    case noRequest:
    case reset:
    case enterDfu:
    case debug:
        return false;
    // A type taken from elsewhere may hold a number that no enumerator names.
    default:
        return false;
    }
}

int ConfigRequest::sendCommand(SysexHandler* handler)
{
    // A negative result makes the command thread skip the reply wait and go on to the next
    // request.
    if (handler == nullptr)
        return -1;
    switch (type) {
    case hello: {
        const auto constant = SensorProtocolSettings::handshakeConstant();
        return handler->sendHello(constant[0], constant[1], constant[2], constant[3]);
    }
    case padConfigSet:
        // Yaw bounds go before pitch bounds, lower before upper. The casts keep the low 8 bits, so
        // colour 0x00112233 is passed as 0x11, 0x22, 0x33.
        return handler->sendPadConfigSet(slot, wrappedBound(yaw, -boundsHalfWidth), wrappedBound(yaw, boundsHalfWidth),
                                         wrappedBound(pitch, -boundsHalfWidth), wrappedBound(pitch, boundsHalfWidth),
                                         padBytes.noteNormal, padBytes.noteLeft, padBytes.noteRight, padBytes.noteSpare,
                                         padBytes.ccPitch, padBytes.spare, padBytes.padNumber, static_cast<uint8_t>(colour >> 16),
                                         static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour), name.data());
    case padConfigGet:
        return handler->sendPadConfigGet(slot);
    case padRemove:
        return handler->sendPadRemove(slot);
    case kitConfigGet:
        return handler->sendKitConfigGet();
    case kitConfigSet:
        return handler->sendKitConfigSet(kit);
    case configCommit:
        return handler->sendConfigCommit();
    case configLoad:
        return handler->sendConfigLoad();
    case statusStatic:
        return handler->sendStatusStatic();
    case statusDynamic:
        return handler->sendStatusDynamic();
    case reset:
        return handler->sendReset();
    case enterDfu:
        return handler->sendEnterDFU();
    case debug:
        return handler->sendDebug(debugCode, debugValue);
    // Nothing to send; a type taken from elsewhere may also hold a number that no enumerator names.
    case noRequest:
    default:
        kelvanto::log::warning("ConfigRequest sendCommand unknown configType");
        return -1;
    }
}
