/*
 * Publishes native entry points as a constant table that a C host searches by name. A message
 * posted through the table is checked and copied by portMessageFromC, then queued by postToPort.
 * The table has static storage, so the pointer handed out needs no freeing.
 */
#include "ScriptApi.h"

#include "Ports.h"

#include <cstring>

namespace {

int32_t postToPortEntry(int64_t port, const KelvantoPortMessage* message)
{
    if (message == nullptr)
        return 0;
    auto copy = kelvanto::runtime::portMessageFromC(*message);
    if (!copy)
        return 0;
    return kelvanto::runtime::postToPort(port, std::move(*copy)) ? 1 : 0;
}

// Functions are stored as void*, which drops their type: the host must cast this one back to
// KelvantoPostToPortFunction before calling it.
const KelvantoScriptApiEntry apiEntries[] = {
    {KELVANTO_SCRIPT_API_POST_TO_PORT, reinterpret_cast<void*>(&postToPortEntry)},
};

const KelvantoScriptApiData apiData = {
    KELVANTO_SCRIPT_API_MAJOR_VERSION,
    KELVANTO_SCRIPT_API_MINOR_VERSION,
    static_cast<int32_t>(sizeof(apiEntries) / sizeof(apiEntries[0])),
    apiEntries,
};

}  // namespace

extern "C" const KelvantoScriptApiData* KelvantoScriptApiGetData(void)
{
    return &apiData;
}

extern "C" void* KelvantoScriptApiFindEntry(const KelvantoScriptApiData* data, const char* name)
{
    if (data == nullptr || name == nullptr || data->entries == nullptr)
        return nullptr;
    for (int32_t i = 0; i < data->entryCount; ++i) {
        const KelvantoScriptApiEntry& entry = data->entries[i];
        if (entry.name != nullptr && std::strcmp(entry.name, name) == 0)
            return entry.function;
    }
    return nullptr;
}
