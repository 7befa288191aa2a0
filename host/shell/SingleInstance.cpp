/*
 * Uses a bound abstract socket name both as the lock between program starts and as the line on
 * which a later start sends "show\n" and waits for "shown\n". The constructor claims the name;
 * listen() ties the socket to the event loop, from which acceptConnection() and answer() then
 * serve callers. connections_ owns each accepted descriptor until answer() takes it out or the
 * destructor closes it. askRunningToShow() blocks on a socket of its own and needs no event loop.
 */
#include "SingleInstance.h"

#include "runtime/Log.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// sizeof counts the closing zero of these arrays, hence the "- 1" wherever they are sent or
// compared: 5 bytes for "show\n", 6 for "shown\n".
constexpr char showRequest[] = "show\n";
constexpr char shownAnswer[] = "shown\n";

// An abstract socket address: a leading zero byte, then the name (no file is made).
socklen_t abstractAddress(const std::string& name, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // A longer name is cut to fit behind the zero byte; both sides build the address here, so they
    // cut it alike.
    const size_t length = std::min(name.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    // The exact length matters: the kernel compares every byte of an abstract name within it, so
    // passing the full structure size would give another name.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

bool peerIsThisUser(int connection)
{
    // Abstract names have no file permissions, so another user's process can connect or hold the
    // name. The user id comes from the kernel, not from anything the peer sends.
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::getuid();
}

// Waits until `fd` is ready for `events` or the time is up.
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd entry{fd, events, 0};
    int ready;
    do {
        // An interrupted poll is no timeout, so it starts again with the full time. A hang-up also
        // counts as ready; the read that follows then comes up short.
        ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

juce::File dataFolder()
{
    const juce::String configured = juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {});
    const auto base = juce::File::isAbsolutePath(configured)
        ? juce::File(configured)
        : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".local/share");
    return base.getChildFile("Kelvanto");
}

}  // namespace

std::string SingleInstance::nameForThisUser()
{
    const auto folder = dataFolder().getFullPathName();
    // Hashing the path keeps the name short however long the path is, while different data folders
    // still get names of their own.
    return "Kelvanto-" + std::to_string(::getuid()) + "-" + juce::String::toHexString(folder.hashCode64()).toStdString();
}

SingleInstance::SingleInstance(std::string name)
    : name_(std::move(name))
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    sockaddr_un address;
    const socklen_t size = abstractAddress(name_, address);
    // From here on the kernel queues connections, so a later start can connect and wait even
    // before listen() has tied the socket to the event loop.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 && ::listen(fd, 4) == 0) {
        serverSocket_ = fd;
        return;
    }
    // Saved at once, as close() may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EADDRINUSE)
        otherIsRunning_ = true;
    else
        kelvanto::log::warning("cannot tell whether Kelvanto runs already: " + juce::String(std::strerror(error)));
}

SingleInstance::~SingleInstance()
{
    // The callbacks hold `this`, and a closed descriptor's number can be reused, so each is
    // unregistered before its socket is closed.
    for (const int connection : connections_) {
        juce::LinuxEventLoop::unregisterFdCallback(connection);
        ::close(connection);
    }
    if (serverSocket_ < 0)
        return;
    if (onSecondStart_)
        juce::LinuxEventLoop::unregisterFdCallback(serverSocket_);
    ::close(serverSocket_);
}

void SingleInstance::listen(std::function<void()> onSecondStart)
{
    // onSecondStart_ doubles as the mark that the callback is registered: a second call changes
    // nothing, and the destructor unregisters only when it is set.
    if (serverSocket_ < 0 || onSecondStart_)
        return;
    onSecondStart_ = std::move(onSecondStart);
    juce::LinuxEventLoop::registerFdCallback(serverSocket_, [this](int) { acceptConnection(); });
}

void SingleInstance::acceptConnection()
{
    const int connection = ::accept4(serverSocket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0)
        return;
    if (!peerIsThisUser(connection)) {
        ::close(connection);
        return;
    }
    // The request may not have arrived yet; it is read when it has, without waiting here.
    connections_.push_back(connection);
    juce::LinuxEventLoop::registerFdCallback(connection, [this](int fd) { answer(fd); });
}

void SingleInstance::answer(int connection)
{
    // Each connection gets a single read and is then closed, whatever came, so it leaves the loop
    // and the list first.
    juce::LinuxEventLoop::unregisterFdCallback(connection);
    std::erase(connections_, connection);
    // The read leaves the last byte zero, so strcmp() finds an end even when the request has full
    // length.
    char request[sizeof showRequest] = {};
    const ssize_t got = ::recv(connection, request, sizeof request - 1, 0);
    if (got == static_cast<ssize_t>(sizeof showRequest - 1) && std::strcmp(request, showRequest) == 0) {
        // Runs before the answer is sent, so "shown" means that the callback has returned.
        if (onSecondStart_)
            onSecondStart_();
        ::send(connection, shownAnswer, sizeof shownAnswer - 1, MSG_NOSIGNAL);
    }
    ::close(connection);
}

bool SingleInstance::askRunningToShow(int timeoutMs) const
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address;
    const socklen_t size = abstractAddress(name_, address);
    bool shown = false;
    // Connecting succeeds as soon as the kernel queues the connection, even if the running program
    // hangs; only its answer within the time proves that it reacted.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 && peerIsThisUser(fd) &&
        ::send(fd, showRequest, sizeof showRequest - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof showRequest - 1) &&
        waitFor(fd, POLLIN, timeoutMs)) {
        char reply[sizeof shownAnswer] = {};
        // MSG_WAITALL gathers the 6 bytes even if they arrive in pieces; a connection closed early
        // gives fewer and so false.
        shown = ::recv(fd, reply, sizeof reply - 1, MSG_WAITALL) == static_cast<ssize_t>(sizeof shownAnswer - 1) &&
            std::strcmp(reply, shownAnswer) == 0;
    }
    ::close(fd);
    return shown;
}
