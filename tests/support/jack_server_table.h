#pragma once
// libjack's table of running JACK servers, which the whole machine shares.
//
// libjack (jackd2 1.9.x, built with POSIX shared memory) keeps it at the start of the shared
// memory file /dev/shm/jack-shm-registry, guarded by the System V semaphore of key 0x282929 that
// every JACK process takes with SEM_UNDO. It has 8 places, each the server's process id and
// "jack-<uid>:<server name>:". A server takes a free place when it starts and frees its place when
// it ends on SIGTERM or SIGINT. A server that is killed (SIGKILL) leaves its place taken for good:
// libjack frees such a place only when a server of the same name and user starts (it then finds
// the recorded process gone and takes the place over); a server of any other name finds no place
// once all 8 are taken and ends at start with "Too many servers already active".

#include <juce_core/juce_core.h>

#include <optional>
#include <sys/types.h>
#include <vector>

namespace kelvanto::testing {

struct JackServerTableEntry {
    pid_t pid = 0;
    uid_t user = 0;
    juce::String serverName;

    // libjack's own test: an entry whose process cannot be signalled is taken over by the next
    // server of its name.
    bool isRunning() const;
};

class JackServerTable {
public:
    static constexpr int places = 8;

    // The taken places, in the table's order; nullopt when there is no table (no server has run
    // since the machine started) or its layout is not libjack's as described above.
    static std::optional<std::vector<JackServerTableEntry>> read();

    // The taken places in words, for an error that says why a server did not start:
    // "8 of 8 places taken: kelvanto-test-0 (uid 1000, process 123, running), ...".
    static juce::String describe();

    // For tests: takes a free place for `serverName` of this user the way libjack does, under
    // its semaphore, in a short-lived child process that has ended when this returns, as a server
    // killed right after it started would leave it. Returns the ended process's id, or nullopt
    // when the table is full or cannot be written.
    static std::optional<pid_t> addEntryOfEndedServer(const juce::String& serverName);

    // For tests: frees the place of `pid` under `serverName` if it is still taken.
    static void removeEntry(pid_t pid, const juce::String& serverName);
};

}  // namespace kelvanto::testing
