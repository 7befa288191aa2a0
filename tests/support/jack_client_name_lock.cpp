#include "support/jack_client_name_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kelvanto::testing {

namespace {

// Beside the sockets it guards, in the one folder every test program on the machine shares
// whatever its TMPDIR or HOME.
constexpr const char* lockPath = "/dev/shm/kelvanto-test-jack-client-names.lock";

}  // namespace

JackClientNameLock::JackClientNameLock()
{
    // Clients of different users never share a socket path, so the file is the user's own. When
    // it cannot be opened, the open goes unguarded, as without the lock.
    file_ = open(lockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file_ < 0)
        return;
    while (flock(file_, LOCK_EX) != 0 && errno == EINTR) {}
}

JackClientNameLock::~JackClientNameLock()
{
    if (file_ >= 0)
        close(file_);  // Closing the only descriptor of the open file releases the lock.
}

}  // namespace kelvanto::testing
