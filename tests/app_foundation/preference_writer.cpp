// Helper program for the crash-safety test: writes one large preference into the store given on
// the command line, so that the test can kill it in the middle of the write.
#include "runtime/ManualScheduler.h"
#include "services/platform/preference_store.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    kelvanto::runtime::ManualScheduler scheduler;
    kelvanto::runtime::ScopedTaskScheduler installed(scheduler);
    kelvanto::platform::PreferenceStore store(argv[1]);
    const std::string payload(std::strtoul(argv[2], nullptr, 10), argv[3][0]);
    (void)store.setString("payload", payload);
    store.flushNow();
    return 0;
}
