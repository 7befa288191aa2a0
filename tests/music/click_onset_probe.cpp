#include "music/click_onset_probe.h"

#include "Configuration/SampleLoader.h"
#include "JuceLibraryCode/BinaryData.h"
#include "Synth/KelvantoSamplerSound.h"

#include <cmath>

namespace kelvanto::testing {

namespace {

// A click starts after at least this many silent output samples.
constexpr int silenceBeforeClick = 64;

// Where the click starts sounding when the sampler plays it at `outputRate`: from its own data,
// or from the copy the sampler resamples it to.
ClickOnsetProbe::ClickStart findStart(const char* resource, double outputRate)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(resource, size);
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> reader(
        flac.createReaderFor(new juce::MemoryInputStream(data, static_cast<size_t>(size), false), true));
    if (reader == nullptr)
        return {};
    KelvantoSamplerSound::Ptr sound(new KelvantoSamplerSound(resource, *reader, 0, 1, 127, 20.0, resource));
    const auto copy = sound->makeRateCopy(outputRate);
    const auto audio = (copy != nullptr ? copy->data : sound->getFrames()).toFloats();
    for (int i = 0; i < audio.getNumSamples(); ++i) {
        if (audio.getSample(0, i) == 0.0f)
            continue;
        ClickOnsetProbe::ClickStart start;
        start.leadIn = i;
        for (int k = 0; k < ClickOnsetProbe::recognisedFrames && i + k < audio.getNumSamples(); ++k)
            start.head[static_cast<size_t>(k)] = audio.getSample(0, i + k);
        return start;
    }
    return {};
}

}  // namespace

ClickOnsetProbe::ClickOnsetProbe(KelvantoSynth& sampler, std::function<double()> songPosition)
    : sampler_(sampler),
      songPosition_(std::move(songPosition))
{
    onsets_.resize(4096);
    // Nothing has sounded through the probe before its first block: a click on that block's first
    // sample (the song's first beat, when the song starts with the device's next block) counts.
    silentRun_ = silenceBeforeClick;
}

bool ClickOnsetProbe::loadClicks(KelvantoSynth& sampler)
{
    SampleLoader loader;
    loader.addListener(&sampler);
    // Counted before the loader starts: its thread may add the clicks at once, and the sampler's
    // count is not guarded against that thread.
    const int before = sampler.getNumSounds();
    loader.loadInstruments("[]");  // no instruments: only the clicks
    // The loader hands the sounds over on its own thread, which ends once the list is loaded.
    loader.waitForThreadToExit(10000);
    const bool loaded = sampler.getNumSounds() >= before + 2;
    sampler.setGainOnNote(1.0f, Metronome::beatNote);
    sampler.setGainOnNote(1.0f, Metronome::accentedBeatNote);
    sampler.setReverbDryWet(0.0f);
    return loaded;
}

void ClickOnsetProbe::audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                                       int numOutputs, int numSamples,
                                                       const juce::AudioIODeviceCallbackContext& context)
{
    sampler_.audioDeviceIOCallbackWithContext(inputs, numInputs, outputs, numOutputs, numSamples, context);
    const juce::int64 blockStart = renderedFrames_;
    // The track plays after the sampler in each cycle: a position seen now was reached in the
    // previous block, which therefore played the track's first sample.
    if (trackStart_ < 0 && songPosition_() > 0.0)
        trackStart_ = blockStart - lastBlockSize_;

    const float* left = outputs[0];
    for (int i = 0; i < numSamples; ++i) {
        if (soundingFrom_ >= 0) {
            heard_[static_cast<size_t>(heardCount_++)] = left[i];
            if (heardCount_ == recognisedFrames)
                recogniseClick();
        }
        if (left[i] == 0.0f) {
            ++silentRun_;
            continue;
        }
        if (silentRun_ >= silenceBeforeClick && soundingFrom_ < 0) {
            soundingFrom_ = blockStart + i;
            heard_[0] = left[i];
            heardCount_ = 1;
        }
        silentRun_ = 0;
    }
    lastBlockSize_ = numSamples;
    renderedFrames_ += numSamples;
    framesRendered_.store(renderedFrames_);
}

// Which click started sounding: the one whose first frames these are.
void ClickOnsetProbe::recogniseClick()
{
    const auto mismatch = [this](const ClickStart& start) {
        float total = 0.0f;
        for (size_t k = 0; k < heard_.size(); ++k)
            total += std::abs(heard_[k] - start.head[k]);
        return total;
    };
    if (clickStarts_.empty())
        return;  // never started on a device
    const ClickStart* start = &clickStarts_[0];
    for (const auto& candidate : clickStarts_)
        if (mismatch(candidate) < mismatch(*start))
            start = &candidate;
    if (static_cast<size_t>(onsetCount_.load()) < onsets_.size()) {
        onsets_[static_cast<size_t>(onsetCount_.load())] = soundingFrom_ - start->leadIn;
        ++onsetCount_;
    }
    soundingFrom_ = -1;
    heardCount_ = 0;
}

void ClickOnsetProbe::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    const double rate = device != nullptr ? device->getCurrentSampleRate() : 44100.0;
    clickStarts_ = {findStart("metronome_flac", rate), findStart("metronome_high_flac", rate)};
    sampler_.audioDeviceAboutToStart(device);
}

void ClickOnsetProbe::audioDeviceStopped()
{
    sampler_.audioDeviceStopped();
}

ClickOnsetProbe::Distances ClickOnsetProbe::distancesToBeats(double beatSeconds, double sampleRate, double speed) const
{
    Distances result;
    const double beatSamples = beatSeconds / speed * sampleRate;
    double total = 0.0;
    for (int i = 0; i < onsetCount_.load(); ++i) {
        const double inTrack = static_cast<double>(onsets_[static_cast<size_t>(i)] - trackStart_.load());
        const double distance = inTrack - std::round(inTrack / beatSamples) * beatSamples;
        result.perClick.push_back(distance);
        result.largest = std::max(result.largest, std::abs(distance));
        total += std::abs(distance);
    }
    result.mean = result.perClick.empty() ? 0.0 : total / static_cast<double>(result.perClick.size());
    return result;
}

ClickOnsetProbe::BeatCount ClickOnsetProbe::countBeats(double beatSeconds, double sampleRate, double speed) const
{
    BeatCount count;
    const juce::int64 start = trackStart_.load();
    if (start < 0)
        return count;
    const double beatSamples = beatSeconds / speed * sampleRate;
    // A click is found once its first frames have sounded; a beat closer to the end than that
    // (with a generous allowance for the click's lead-in) cannot be checked.
    const double checkable = static_cast<double>(framesRendered_.load() - start) - 4.0 * recognisedFrames - 1024.0;
    if (checkable < 0.0)
        return count;
    count.beats = static_cast<int>(std::floor(checkable / beatSamples)) + 1;
    std::vector<int> clicksOnBeat(static_cast<size_t>(count.beats), 0);
    for (int i = 0; i < onsetCount_.load(); ++i) {
        const double inTrack = static_cast<double>(onsets_[static_cast<size_t>(i)] - start);
        const auto beat = static_cast<juce::int64>(std::llround(inTrack / beatSamples));
        if (beat < 0) {
            ++count.clicks;
            ++count.extra;
        } else if (beat < count.beats) {
            ++count.clicks;
            if (++clicksOnBeat[static_cast<size_t>(beat)] > 1)
                ++count.extra;
        }
    }
    for (size_t beat = 0; beat < clicksOnBeat.size(); ++beat)
        if (clicksOnBeat[beat] == 0)
            count.missingBeats.push_back(static_cast<int>(beat));
    count.missing = static_cast<int>(count.missingBeats.size());
    return count;
}

void playSongThroughProbe(juce::AudioDeviceManager& devices, MusicHandler& handler, ClickOnsetProbe& probe,
                          const std::function<void()>& whilePlaying)
{
    devices.addAudioCallback(&probe);
    handler.playSong();
    const auto callbacks = handler.getAudioCallbacks();
    for (auto* callback : callbacks)
        devices.addAudioCallback(callback);
    whilePlaying();
    handler.pauseSong();
    for (auto* callback : callbacks)
        devices.removeAudioCallback(callback);
    devices.removeAudioCallback(&probe);
}

}  // namespace kelvanto::testing
