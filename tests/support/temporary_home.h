#pragma once
// For end-to-end tests whose engine records: a home folder of the test's own (HOME points at it
// while it lives, so recordings go to its documents folder); support/wav_peak.h reads what they recorded.

#include <juce_core/juce_core.h>
#include "support/wav_peak.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace kelvanto::testing {

class TemporaryHome {
public:
    TemporaryHome()
        : folder_(juce::File::createTempFile("home"))
    {
        folder_.createDirectory();
        if (const char* previous = std::getenv("HOME"))
            previous_ = previous;
        ::setenv("HOME", folder_.getFullPathName().toRawUTF8(), 1);
    }
    ~TemporaryHome()
    {
        if (previous_)
            ::setenv("HOME", previous_->c_str(), 1);
        folder_.deleteRecursively();
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const juce::File& folder() const { return folder_; }

private:
    juce::File folder_;
    std::optional<std::string> previous_;
};

}  // namespace kelvanto::testing
