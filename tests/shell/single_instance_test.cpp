// One program per user and data folder: a second start finds the first, which brings its window
// to the front when asked; peers that misbehave neither block nor fool it.
#include "SingleInstance.h"

#include "support/message_pump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using kelvanto::testing::pumpMessagesUntil;

std::string uniqueName()
{
    return "kelvanto-test-" + juce::Uuid().toString().toStdString();
}

// Connects to the abstract name as a raw peer would.
int connectRaw(const std::string& name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Asks on a thread of its own, as the running program's message thread must keep going.
bool askFromAnotherThread(const SingleInstance& second, int timeoutMs)
{
    std::atomic<bool> finished{false};
    bool shown = false;
    std::thread asker([&] {
        shown = second.askRunningToShow(timeoutMs);
        finished = true;
    });
    pumpMessagesUntil([&] { return finished.load(); }, timeoutMs + 5000);
    asker.join();
    return shown;
}

TEST(SingleInstance, ASecondStartFindsTheFirstAndItsWindowIsShown)
{
    const auto name = uniqueName();
    int shownCount = 0;
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.isFirst());
        first.listen([&] { ++shownCount; });

        SingleInstance second(name);
        EXPECT_FALSE(second.isFirst());
        EXPECT_TRUE(askFromAnotherThread(second, 3000));
        EXPECT_EQ(shownCount, 1);
        EXPECT_TRUE(askFromAnotherThread(second, 3000)) << "and again";
        EXPECT_EQ(shownCount, 2);
    }
    SingleInstance afterTheFirstEnded(name);
    EXPECT_TRUE(afterTheFirstEnded.isFirst()) << "the name goes with the program";
}

TEST(SingleInstance, SilentOrWrongPeersNeitherBlockNorShowTheWindow)
{
    const auto name = uniqueName();
    int shownCount = 0;
    SingleInstance first(name);
    first.listen([&] { ++shownCount; });

    const int silent = connectRaw(name);  // connects and never writes
    ASSERT_GE(silent, 0);
    const int wrong = connectRaw(name);
    ASSERT_GE(wrong, 0);
    ASSERT_EQ(::send(wrong, "quit\n", 5, MSG_NOSIGNAL), 5);
    char reply[8] = {};
    std::atomic<bool> closed{false};
    std::thread reader([&] {
        closed = ::recv(wrong, reply, sizeof reply, 0) == 0;  // closed without an answer
    });
    pumpMessagesUntil([&] { return closed.load(); }, 3000);
    ::shutdown(wrong, SHUT_RDWR);
    reader.join();
    EXPECT_TRUE(closed);
    EXPECT_EQ(shownCount, 0);

    SingleInstance second(name);
    EXPECT_TRUE(askFromAnotherThread(second, 3000)) << "a silent peer does not hold up the next start";
    EXPECT_EQ(shownCount, 1);
    ::close(silent);
    ::close(wrong);
}

TEST(SingleInstance, AHungProgramIsReportedAfterTheWait)
{
    const auto name = uniqueName();
    SingleInstance hung(name);  // holds the name but never listens: its message thread is stuck
    SingleInstance second(name);
    ASSERT_FALSE(second.isFirst());
    EXPECT_FALSE(second.askRunningToShow(300));
}

}  // namespace
