#pragma once
// Starts other programs from an argument vector, never through a shell, so no text handed over
// (a URL, a path) can be read as shell syntax.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto::runtime {

using ArgumentVector = std::vector<std::string>;

// Starts the program without waiting for it. The first argument is the program: a path, or a
// name looked up in PATH. Its exit status is collected in the background, so it leaves no zombie.
// False (logged) when it could not be started.
bool launchDetached(const ArgumentVector& arguments);

// What became of a program started by launchAndWatch.
struct LaunchOutcome {
    bool started = false;
    // Its exit status when it ended within the time watched; nothing while it still runs.
    std::optional<int> exitStatus;
};

// Starts the program as launchDetached does, and waits at most `patience` for it to end: a program
// that hands its work on (a link to the browser) and reports a failure by its status is heard.
// Blocks: call it off the message thread.
LaunchOutcome launchAndWatch(const ArgumentVector& arguments, std::chrono::milliseconds patience);

// Runs the program to its end and gives what it wrote to its standard output; nothing when it
// could not be started or ended with a status other than 0. Blocks: call it off the message thread.
std::optional<std::string> runAndReadOutput(const ArgumentVector& arguments);

}  // namespace kelvanto::runtime
