#pragma once
// A name for a test's JACK server, taken from a small fixed pool (kelvanto-test-0 to
// kelvanto-test-7) and held by a lock file for as long as its server runs.
//
// libjack's table of running servers has 8 places for the whole machine, and a killed server
// leaves its place taken until a server of the same name starts (jack_server_table.h). With names
// from a fixed pool, the next test server of that name frees such a place again, so dead places
// of earlier test runs never add up to a full table. The lock (flock on
// /dev/shm/kelvanto-test-jack-server-<uid>-<n>.lock) keeps two servers of one name from running
// at once: the server inherits it, so it stays held while the server runs, even when the test
// program that started the server has ended; the kernel releases it when both have ended, however
// they end.

#include <juce_core/juce_core.h>

#include <optional>

namespace kelvanto::testing {

class JackServerName {
public:
    static constexpr int poolSize = 8;
    static constexpr const char* prefix = "kelvanto-test-";

    // Takes the first name of the pool that no one holds, passing over those in `passedOver`;
    // nullopt when every other name is held.
    static std::optional<JackServerName> takeFree(const juce::StringArray& passedOver = {});

    JackServerName(JackServerName&& other) noexcept;
    JackServerName& operator=(JackServerName&& other) noexcept;
    JackServerName(const JackServerName&) = delete;
    JackServerName& operator=(const JackServerName&) = delete;
    // Lets the name go; it stays held while a server that inherited the lock still runs.
    ~JackServerName();

    const juce::String& text() const { return text_; }
    // The descriptor that holds the lock (closed on exec): a server process that is to hold the
    // name keeps it open across its exec.
    int lockDescriptor() const { return lock_; }

private:
    JackServerName(juce::String text, int lock);

    juce::String text_;
    int lock_ = -1;
};

}  // namespace kelvanto::testing
