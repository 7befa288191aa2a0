#pragma once
// Stores a secret in the keyring as an older version of the app did: under the app's schema with
// the attribute "key" only, no service address. It goes through secret-tool, a process of its own,
// so that this program's libsecret is not touched before the store under test uses it.

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace kelvanto::testing_support {

// True when secret-tool stored it (on the session bus this process uses).
inline bool storeWithoutAddress(const std::string& key, const std::string& secret)
{
    const std::string command =
        "secret-tool store --label='Kelvanto web service sign-in' xdg:schema app.kelvanto.Credentials key '" + key + "'";
    FILE* tool = ::popen(command.c_str(), "w");
    if (tool == nullptr)
        return false;
    std::fputs(secret.c_str(), tool);
    const int status = ::pclose(tool);
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace kelvanto::testing_support
