#pragma once
// One running Kelvanto per user and data folder. The first start holds an abstract Unix socket
// named after the two; the kernel frees the name when that process ends, however it ends, so a
// crash leaves nothing stale. A later start finds the name taken, asks the running program to
// bring its window to the front, and ends. Both sides check that the other runs as the same user.

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

class SingleInstance {
public:
    // Claims `name`; see isFirst().
    explicit SingleInstance(std::string name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // The name for this user and their data folder ($XDG_DATA_HOME/Kelvanto, ~/.local/share).
    static std::string nameForThisUser();

    // True when no other program holds the name: this one runs as the only instance. Also true
    // when the name could not be claimed for another reason (reported), so that the program runs.
    bool isFirst() const { return serverSocket_ >= 0 || !otherIsRunning_; }

    // First instance: `onSecondStart` runs on the message thread whenever another start asks for
    // the window. Needs the message loop.
    void listen(std::function<void()> onSecondStart);

    // Later start: asks the running program to show its window and waits up to `timeoutMs` for its
    // answer. False when it did not answer (it hangs, or is another user's).
    bool askRunningToShow(int timeoutMs) const;

private:
    void acceptConnection();
    void answer(int connection);

    std::string name_;
    int serverSocket_ = -1;
    bool otherIsRunning_ = false;
    std::function<void()> onSecondStart_;
    std::vector<int> connections_;  // accepted, waiting for their request
};
