#include "Synth/KelvantoSynthesiserVoice.h"

#include "Synth/CubicInterpolation.h"
#include "Synth/KelvantoSamplerSound.h"

#include <algorithm>
#include <cmath>

KelvantoSynthesiserVoice::KelvantoSynthesiserVoice(const NoteLevels& noteLevels) : levels(noteLevels) {}

void KelvantoSynthesiserVoice::setCurrentPlaybackSampleRate(double newRate)
{
    juce::SamplerVoice::setCurrentPlaybackSampleRate(newRate);
    // A choke lasts the same time at every output rate.
    chokeFactor = (newRate <= 0.0 || newRate == engineSampleRate)
                      ? chokeFactorPerFrame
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

double KelvantoSynthesiserVoice::renderResampled(const float* sourceLeft, const float* sourceRight, float* outLeft,
                                                 float* outRight, int numFrames, double position, double step,
                                                 float leftLevel, float rightLevel)
{
    for (int i = 0; i < numFrames; ++i) {
        const int index = static_cast<int>(position);
        const auto f = static_cast<float>(position - index);
        // The weights of the four frames around the position serve both sides.
        const auto weights = cubicInterpolation::weightsAt(f);
        const float left = weights.apply(sourceLeft + index - 1);
        const float right = sourceRight != nullptr ? weights.apply(sourceRight + index - 1) : left;
        outLeft[i] += left * leftLevel;
        outRight[i] += right * rightLevel;
        position += step;
    }
    return position;
}

float KelvantoSynthesiserVoice::readFrame(const float* source, int endIndex) const
{
    const int index = static_cast<int>(samplePosition);
    if (step == 1.0)
        return source[index];

    // Neighbours past either end of the data repeat the edge frame.
    const float frames[] = { source[std::clamp(index - 1, 0, endIndex)], source[std::clamp(index, 0, endIndex)],
                             source[std::clamp(index + 1, 0, endIndex)], source[std::clamp(index + 2, 0, endIndex)] };
    return cubicInterpolation::weightsAt(static_cast<float>(samplePosition - index)).apply(frames);
}

void KelvantoSynthesiserVoice::renderNextBlock(juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    auto* sound = dynamic_cast<KelvantoSamplerSound*>(getCurrentlyPlayingSound().get());
    if (sound == nullptr || output.getNumChannels() == 0 || numSamples <= 0)
        return;

    const auto* data = playsRateCopy ? sound->getRateCopy(getSampleRate()) : sound->getAudioData();
    const int endIndex = data == nullptr ? -1 : playsRateCopy ? data->getNumSamples() - 1 : sound->getEndIndex();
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

    const float* sourceLeft = data->getReadPointer(0);
    const float* sourceRight = data->getNumChannels() > 1 ? data->getReadPointer(1) : sourceLeft;
    float* outLeft = output.getWritePointer(0, startSample);
    float* outRight = output.getNumChannels() > 1 ? output.getWritePointer(1, startSample) : nullptr;

    if (step == 1.0 && !choking && outRight != nullptr) {
        // The common case: whole runs of frames at a constant level.
        const int position = static_cast<int>(samplePosition);
        const int frames = std::min(numSamples, endIndex - position + 1);
        juce::FloatVectorOperations::addWithMultiply(outLeft, sourceLeft + position, leftGain * gain, frames);
        juce::FloatVectorOperations::addWithMultiply(outRight, sourceRight + position, rightGain * gain, frames);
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
            samplePosition = renderResampled(sourceLeft, monoSource ? nullptr : sourceRight, outLeft + i,
                                             outRight + i, steady, samplePosition, step, leftGain * gain,
                                             rightGain * gain);
            i += steady;
            if (i == numSamples)
                return;
        }

        if (choking)
            chokeFade *= chokeFactor;

        const float left = readFrame(sourceLeft, endIndex);
        const float right = monoSource ? left : readFrame(sourceRight, endIndex);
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
