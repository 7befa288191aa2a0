#pragma once
// The program's word that no audio output could be opened. It comes once, early at start, perhaps
// before the window's app is up, so the notice keeps it until the app shows it.

#include <functional>
#include <optional>
#include <string>

namespace kelvanto {

class AudioOutputNotice {
public:
    // The process's one notice (message thread only).
    static AudioOutputNotice& shared();

    // The host found no audio output, for `reason`.
    void reportUnavailable(std::string reason);

    // Calls `show` with the reason once: now when it was reported, else when it is. A later call
    // replaces an earlier `show` that has not run.
    void whenUnavailable(std::function<void(const std::string& reason)> show);

    // Whether the program said that no audio output could be opened: nothing can be heard.
    bool isUnavailable() const { return reason_.has_value(); }

    // Forgets the report and the waiting `show`, for tests.
    void reset();

private:
    void deliver();

    std::optional<std::string> reason_;
    std::function<void(const std::string&)> show_;
};

}  // namespace kelvanto
