#pragma once
// For end-to-end tests whose engine records: a home folder of the test's own (HOME points at it
// while it lives, so recordings go to its documents folder), and the loudest sample of a WAV file.

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kelvanto::testing {

class TemporaryHome {
public:
    TemporaryHome() : folder_(juce::File::createTempFile("home"))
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

// The loudest sample of the WAV file's first channel; -1 when it cannot be read.
inline float peakOfWav(const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr)
        return -1.0f;
    juce::Range<float> range;
    reader->readMaxLevels(0, reader->lengthInSamples, &range, 1);
    return std::max(std::abs(range.getStart()), std::abs(range.getEnd()));
}

}  // namespace kelvanto::testing
