#include "Synth/KelvantoSynthesiserVoice.h"

#include "Synth/CubicInterpolation.h"
#include "Synth/KelvantoSamplerSound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

KelvantoSynthesiserVoice::KelvantoSynthesiserVoice(const NoteLevels& noteLevels)
    : levels(noteLevels)
{
}

void KelvantoSynthesiserVoice::setCurrentPlaybackSampleRate(double newRate)
{
    juce::SamplerVoice::setCurrentPlaybackSampleRate(newRate);
    // A choke lasts the same time at every output rate.
    chokeFactor = (newRate <= 0.0 || newRate == engineSampleRate) ? chokeFactorPerFrame
                                                                  : std::pow(chokeFactorPerFrame, engineSampleRate / newRate);
}

void KelvantoSynthesiserVoice::startNote(int midiNoteNumber, float, juce::SynthesiserSound* sound, int)
{
    samplePosition = 0.0;
    note = midiNoteNumber;
    choking = false;
    chokeFade = 1.0;

    step = 1.0;
    playsRateCopy = false;
    const auto outputRate = getSampleRate();
    if (const auto* samplerSound = dynamic_cast<const KelvantoSamplerSound*>(sound)) {
        const auto sourceRate = samplerSound->getSourceSampleRate();
        playsRateCopy = samplerSound->getRateCopy(outputRate) != nullptr;
        if (!playsRateCopy && sourceRate > 0.0 && outputRate > 0.0)
            step = sourceRate / outputRate;
    }
}

void KelvantoSynthesiserVoice::choke(float, bool shouldChoke)
{
    choking = shouldChoke;
    chokeFade = 1.0;
}

void KelvantoSynthesiserVoice::endNote()
{
    clearCurrentNote();
    choking = false;
    chokeFade = 1.0;
    samplePosition = 0.0;
}

namespace {

// A stored value as a float: integers are scaled by their unit, floats are used as they are.
template <typename T> float valueOf(T stored, float unit)
{
    if constexpr (std::is_same_v<T, float>)
        return stored;
    else
        return static_cast<float>(stored) * unit;
}

// The four frames from `first` on, as floats.
template <typename T> std::array<float, 4> fourFrames(const T* first, float unit)
{
    return {valueOf(first[0], unit), valueOf(first[1], unit), valueOf(first[2], unit), valueOf(first[3], unit)};
}

// Adds `frames` stored values times `level` to `out`.
void addScaled(float* out, const float* source, float level, float, int frames)
{
    juce::FloatVectorOperations::addWithMultiply(out, source, level, frames);
}

void addScaled(float* out, const std::int16_t* source, float level, float unit, int frames)
{
    // The unit is a power of two for a 16-bit source, so folding it into the level leaves every
    // product as it would be from the float values.
    const float scaled = level * unit;
    for (int i = 0; i < frames; ++i)
        out[i] += static_cast<float>(source[i]) * scaled;
}

}  // namespace

bool KelvantoSynthesiserVoice::canPlaySound(juce::SynthesiserSound* sound)
{
    return dynamic_cast<const KelvantoSamplerSound*>(sound) != nullptr;
}

template <typename T>
double KelvantoSynthesiserVoice::renderResampled(const T* sourceLeft, const T* sourceRight, float unit, float* outLeft,
                                                 float* outRight, int numFrames, double position, double step, float leftLevel,
                                                 float rightLevel)
{
    for (int i = 0; i < numFrames; ++i) {
        const int index = static_cast<int>(position);
        const auto f = static_cast<float>(position - index);
        // The weights of the four frames around the position serve both sides.
        const auto weights = cubicInterpolation::weightsAt(f);
        const float left = weights.apply(fourFrames(sourceLeft + index - 1, unit).data());
        const float right = sourceRight != nullptr ? weights.apply(fourFrames(sourceRight + index - 1, unit).data()) : left;
        outLeft[i] += left * leftLevel;
        outRight[i] += right * rightLevel;
        position += step;
    }
    return position;
}

template <typename T> float KelvantoSynthesiserVoice::readFrame(const T* source, float unit, int endIndex) const
{
    const int index = static_cast<int>(samplePosition);
    if (step == 1.0)
        return valueOf(source[index], unit);

    // Neighbours past either end of the data repeat the edge frame.
    const float frames[] = {
        valueOf(source[std::clamp(index - 1, 0, endIndex)], unit), valueOf(source[std::clamp(index, 0, endIndex)], unit),
        valueOf(source[std::clamp(index + 1, 0, endIndex)], unit), valueOf(source[std::clamp(index + 2, 0, endIndex)], unit)};
    return cubicInterpolation::weightsAt(static_cast<float>(samplePosition - index)).apply(frames);
}

void KelvantoSynthesiserVoice::renderNextBlock(juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    auto* sound = dynamic_cast<KelvantoSamplerSound*>(getCurrentlyPlayingSound().get());
    if (sound == nullptr || output.getNumChannels() == 0 || numSamples <= 0)
        return;

    const auto* data = playsRateCopy ? sound->getRateCopy(getSampleRate()) : &sound->getFrames();
    const int endIndex = data == nullptr ? -1 : data->getNumSamples() - 1;
    if (data == nullptr || endIndex < 0) {
        endNote();  // nothing to play: free the voice at once
        return;
    }

    // Gain and pan are read at every block, so a changed metronome volume reaches clicks that sound.
    float noteGain = levels.getGain(note);
    if (noteGain == -1.0f)
        noteGain = 1.0f;
    gain = noteGain * velocity;
    pan = levels.getPan(note);
    leftGain = std::min(2.0f * (1.0f - pan), 1.0f);
    rightGain = std::min(2.0f * pan, 1.0f);

    float* outLeft = output.getWritePointer(0, startSample);
    float* outRight = output.getNumChannels() > 1 ? output.getWritePointer(1, startSample) : nullptr;
    if (data->isCompact())
        render(data->compactChannel(0), data->compactChannel(1), data->unit(), endIndex, outLeft, outRight, numSamples);
    else
        render(data->floatChannel(0), data->floatChannel(1), 1.0f, endIndex, outLeft, outRight, numSamples);
}

template <typename T>
void KelvantoSynthesiserVoice::render(const T* sourceLeft, const T* sourceRight, float unit, int endIndex, float* outLeft,
                                      float* outRight, int numSamples)
{
    if (step == 1.0 && !choking && outRight != nullptr) {
        // The common case: whole runs of frames at a constant level.
        const int position = static_cast<int>(samplePosition);
        const int frames = std::min(numSamples, endIndex - position + 1);
        addScaled(outLeft, sourceLeft + position, leftGain * gain, unit, frames);
        addScaled(outRight, sourceRight + position, rightGain * gain, unit, frames);
        samplePosition += frames;
        if (position + frames > endIndex)
            endNote();
        return;
    }

    const bool monoSource = sourceLeft == sourceRight;
    // Resampling without a choke into a stereo output is the common case on devices that do not run
    // at the engine rate.
    const bool resamplingSteadily = step != 1.0 && !choking && outRight != nullptr;
    int i = 0;
    while (i < numSamples) {
        if (resamplingSteadily && samplePosition >= 1.0) {
            // Frames whose four neighbours all lie inside the data need no edge handling; the count
            // is kept one short of the edge so that rounding never reads past it.
            const double framesToEdge = (endIndex - 1 - samplePosition) / step;
            const int steady = std::min(numSamples - i, std::max(0, static_cast<int>(framesToEdge) - 1));
            samplePosition = renderResampled(sourceLeft, monoSource ? nullptr : sourceRight, unit, outLeft + i, outRight + i,
                                             steady, samplePosition, step, leftGain * gain, rightGain * gain);
            i += steady;
            if (i == numSamples)
                return;
        }

        if (choking)
            chokeFade *= chokeFactor;

        const float left = readFrame(sourceLeft, unit, endIndex);
        const float right = monoSource ? left : readFrame(sourceRight, unit, endIndex);
        const auto fade = static_cast<float>(chokeFade);
        if (outRight != nullptr) {
            outLeft[i] += left * leftGain * gain * fade;
            outRight[i] += right * rightGain * gain * fade;
        } else {
            // A mono output gets the average of both sides, without pan.
            outLeft[i] += (right * gain + left * gain) * 0.5f * fade;
        }

        if (samplePosition >= endIndex || chokeFade < chokeEndLevel) {
            endNote();
            return;
        }
        samplePosition += step;
        ++i;
    }
}
