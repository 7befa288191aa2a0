#include "Synth/KelvantoSynthesiserVoice.h"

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
    const auto outputRate = getSampleRate();
    if (const auto* samplerSound = dynamic_cast<const KelvantoSamplerSound*>(sound)) {
        const auto sourceRate = samplerSound->getSourceSampleRate();
        if (sourceRate > 0.0 && outputRate > 0.0)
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

float KelvantoSynthesiserVoice::readFrame(const float* source, int endIndex) const
{
    const int index = static_cast<int>(samplePosition);
    if (step == 1.0)
        return source[index];

    // Four-point cubic (Catmull-Rom) interpolation; neighbours past either end repeat the edge frame.
    const auto at = [source, endIndex](int i) { return source[std::clamp(i, 0, endIndex)]; };
    const float x0 = at(index - 1), x1 = at(index), x2 = at(index + 1), x3 = at(index + 2);
    const auto fraction = static_cast<float>(samplePosition - index);
    const float c1 = 0.5f * (x2 - x0);
    const float c2 = x0 - 2.5f * x1 + 2.0f * x2 - 0.5f * x3;
    const float c3 = 0.5f * (x3 - x0) + 1.5f * (x1 - x2);
    return ((c3 * fraction + c2) * fraction + c1) * fraction + x1;
}

void KelvantoSynthesiserVoice::renderNextBlock(juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    auto* sound = dynamic_cast<KelvantoSamplerSound*>(getCurrentlyPlayingSound().get());
    if (sound == nullptr || output.getNumChannels() == 0 || numSamples <= 0)
        return;

    const auto* data = sound->getAudioData();
    const int endIndex = sound->getEndIndex();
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

    for (int i = 0; i < numSamples; ++i) {
        if (choking)
            chokeFade *= chokeFactor;

        const float left = readFrame(sourceLeft, endIndex);
        const float right = readFrame(sourceRight, endIndex);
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
    }
}
