/*
 * Two atomics hold what a post needs: the port and the function taken from the app library's
 * table. They may be set in either order and from any thread; post drops messages until both are
 * there.
 */
#include "Interop/ScriptApiBinding.h"

#include "runtime/ScriptApi.h"

namespace ScriptApiBinding {
namespace {

std::atomic<int64_t> scriptApiMessagePort{noPort};
std::atomic<KelvantoPostToPortFunction> postToPort{nullptr};

}  // namespace

intptr_t initialize(const void* apiData)
{
    const auto* data = static_cast<const KelvantoScriptApiData*>(apiData);
    if (data == nullptr || data->majorVersion != KELVANTO_SCRIPT_API_MAJOR_VERSION)
        return -1;
    postToPort.store(
        reinterpret_cast<KelvantoPostToPortFunction>(KelvantoScriptApiFindEntry(data, KELVANTO_SCRIPT_API_POST_TO_PORT)));
    return 0;
}

void setMessagePort(int64_t port)
{
    scriptApiMessagePort.store(port);
}

int64_t messagePort()
{
    return scriptApiMessagePort.load();
}

void post(const kelvanto::runtime::PortMessage& message)
{
    // Each atomic is read once, so the values tested below are the ones used, even if another
    // thread changes them meanwhile.
    const int64_t port = scriptApiMessagePort.load();
    const KelvantoPostToPortFunction postFunction = postToPort.load();
    if (port == noPort || postFunction == nullptr)
        return;
    const kelvanto::runtime::PortMessageView view(message);
    postFunction(port, &view.get());
}

void resetForTesting()
{
    scriptApiMessagePort.store(noPort);
    postToPort.store(nullptr);
}

}  // namespace ScriptApiBinding
