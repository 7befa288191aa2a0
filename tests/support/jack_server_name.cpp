/*
 * Hands out numbered server names, each guarded by an exclusive lock on a file of its own.
 * takeFree() tries the numbers in order, and the returned object owns the locked descriptor until
 * its destructor or a move assignment closes it.
 */
#include "support/jack_server_name.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace kelvanto::testing {

namespace {

// In the one folder every test program on the machine shares whatever its TMPDIR or HOME, and per
// user, as libjack's server names are.
juce::String lockPathOf(int number)
{
    return "/dev/shm/kelvanto-test-jack-server-" + juce::String(static_cast<int>(geteuid())) + "-" + juce::String(number) +
        ".lock";
}

}  // namespace

std::optional<JackServerName> JackServerName::takeFree(const juce::StringArray& passedOver)
{
    for (int number = 0; number < poolSize; ++number) {
        const auto text = prefix + juce::String(number);
        if (passedOver.contains(text))
            continue;
        const int lock = open(lockPathOf(number).toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock < 0)
            continue;
        int result = 0;
        // LOCK_NB makes a held name fail at once, so the search moves on; only a call interrupted
        // by a signal is repeated.
        while ((result = flock(lock, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
        if (result == 0)
            return JackServerName(text, lock);
        close(lock);
    }
    return std::nullopt;
}

JackServerName::JackServerName(juce::String text, int lock)
    : text_(std::move(text)),
      lock_(lock)
{
}

// The source is left with -1, so just one object closes the descriptor.
JackServerName::JackServerName(JackServerName&& other) noexcept
    : text_(std::move(other.text_)),
      lock_(std::exchange(other.lock_, -1))
{
}

JackServerName& JackServerName::operator=(JackServerName&& other) noexcept
{
    if (this != &other) {
        if (lock_ >= 0)
            close(lock_);
        text_ = std::move(other.text_);
        lock_ = std::exchange(other.lock_, -1);
    }
    return *this;
}

// The lock belongs to the open file: a child process that inherited the descriptor keeps the name
// taken until it closes its copy too.
JackServerName::~JackServerName()
{
    if (lock_ >= 0)
        close(lock_);
}

}  // namespace kelvanto::testing
