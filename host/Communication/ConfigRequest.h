#pragma once
// One request to a sensor, queued to the device's command thread, which sends it through the
// device's System Exclusive handler and then owns and deletes it.

#include "Communication/Config/zq_protocol.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

class SysexHandler;

class ConfigRequest {
public:
    enum ConfigType : int32_t {
        noRequest = 0,
        hello = 1,
        padConfigSet = 2,
        padConfigGet = 3,
        padRemove = 4,
        kitConfigGet = 5,
        kitConfigSet = 6,
        configCommit = 7,
        configLoad = 8,
        statusStatic = 9,
        statusDynamic = 10,
        reset = 11,
        enterDfu = 12,
        debug = 13,
    };

    // The seven bytes of a pad after its bounds.
    struct PadBytes {
        uint8_t noteNormal = 0;
        uint8_t noteLeft = 0;
        uint8_t noteRight = 0;
        uint8_t noteSpare = 0;
        uint8_t ccPitch = 0;
        uint8_t spare = 0;
        uint8_t padNumber = 0;
    };

    // A request that carries nothing but its type.
    explicit ConfigRequest(ConfigType type);

    // pitch and yaw are the pad's centre; colour is 0x00RRGGBB; the name's first 20 bytes are kept.
    static std::unique_ptr<ConfigRequest> makePadConfigSet(uint8_t slot, int pitch, int yaw, const PadBytes& bytes,
                                                           uint32_t colour, std::string_view name);
    // pad_config_get or pad_remove of one slot.
    static std::unique_ptr<ConfigRequest> makeSlotRequest(ConfigType type, uint8_t slot);
    static std::unique_ptr<ConfigRequest> makeKitConfigSet(const zq_comm_kit_config_t& kit);
    static std::unique_ptr<ConfigRequest> makeDebug(uint32_t code, uint32_t value);

    ConfigType getConfigType() const { return type; }

    // False for the requests that the sensor does not answer (reset, enter_dfu, debug).
    static bool hasResponse(ConfigType type);

    // True when a reply with message id `replyId` answers a pending request of `pending` type.
    // An error reply answers any request.
    static bool isAnsweredBy(ConfigType pending, uint8_t replyId);

    // Sends the request through the handler's operation of its type and returns the handler's
    // result; -1 (and a log line) for an unknown type.
    int sendCommand(SysexHandler* handler);

private:
    static constexpr int boundsHalfWidth = 25;

    ConfigType type;
    uint8_t slot = 0;
    int pitch = 0;
    int yaw = 0;
    PadBytes padBytes;
    uint32_t colour = 0;
    std::array<char, ZQ_COMM_PAD_NAME_SIZE + 1> name{};  // always NUL-terminated
    zq_comm_kit_config_t kit{};
    uint32_t debugCode = 0;
    uint32_t debugValue = 0;
};
