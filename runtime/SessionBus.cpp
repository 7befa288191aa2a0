/*
 * Judges from the environment and the file system, without connecting, whether there is a session
 * bus, and disables the address if not.
 */
#include "runtime/SessionBus.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace kelvanto::runtime {

namespace {
constexpr const char* disabledAddress = "disabled:";
}

bool sessionBusAvailable()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A non-empty address decides alone, without a look at the socket, so after
    // preventSessionBusLaunch has set the disabled one the answer stays false.
    if (address != nullptr && *address != '\0')
        return std::strcmp(address, disabledAddress) != 0;
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeFolder == nullptr || *runtimeFolder != '/')
        return false;
    struct stat status {};
    return ::stat((std::string(runtimeFolder) + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

void preventSessionBusLaunch()
{
    if (!sessionBusAvailable())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", disabledAddress, 1);
}

}  // namespace kelvanto::runtime
