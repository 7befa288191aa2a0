/*
 * Turns buffers of known sample values into sampler sounds, drives the synth block by block
 * without an audio device, and logs what reaches its listeners and sensor link. Each sound maker
 * fills a buffer and passes it to soundFrom, which wraps it in a BufferReader for the sound's
 * constructor to read. OfflineSynth prepares the synth once and keeps it between renders, so
 * voices still sounding carry over into the next call. The recording fakes append each call to
 * public vectors that tests compare directly.
 */
#include "synth/synth_test_support.h"

#include <algorithm>

namespace synth_test {

BufferReader::BufferReader(juce::AudioBuffer<float> frames, double rate)
    : juce::AudioFormatReader(nullptr, "memory"),
      data(std::move(frames))
{
    sampleRate = rate;
    bitsPerSample = 32;
    // Makes the int channel pointers given to readSamples stand for float storage, which its cast
    // relies on.
    usesFloatingPointData = true;
    lengthInSamples = data.getNumSamples();
    numChannels = static_cast<unsigned int>(data.getNumChannels());
}

bool BufferReader::readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                               juce::int64 startSampleInFile, int numSamples)
{
    // Takes numSamples by reference: when the request runs past the end, it zeroes the destination
    // and cuts the count to what is left. With 100 frames, a read of 16 from frame 90 copies only
    // 10, and a read starting at or beyond the end leaves nothing to copy.
    clearSamplesBeyondAvailableLength(destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples,
                                      lengthInSamples);
    for (int channel = 0; channel < numDestChannels; ++channel) {
        if (destChannels[channel] == nullptr || numSamples <= 0)
            continue;
        auto* dest = reinterpret_cast<float*>(destChannels[channel]) + startOffsetInDestBuffer;
        // Channels beyond the last repeat it, so a mono buffer read as stereo gives channel 0 on
        // both sides.
        const int source = std::min(channel, data.getNumChannels() - 1);
        std::copy_n(data.getReadPointer(source, static_cast<int>(startSampleInFile)), numSamples, dest);
    }
    return true;
}

namespace {

KelvantoSamplerSound* soundFrom(juce::AudioBuffer<float> frames, int note, int velocityMin, int velocityMax,
                                const juce::String& id, double sourceRate)
{
    // The reader and its frames live only until this function returns, so the sound can't go on
    // reading from them later. The result is a bare new object: the caller has to give it to a
    // counted pointer or to the synth.
    BufferReader reader(std::move(frames), sourceRate);
    return new KelvantoSamplerSound(id, reader, note, velocityMin, velocityMax, 20.0, id);
}

juce::AudioBuffer<float> constantFrames(int frames, std::initializer_list<float> channelValues)
{
    // One channel per listed value: {0.5, 0.25} gives 0.5 on the left and 0.25 on the right.
    juce::AudioBuffer<float> data(static_cast<int>(channelValues.size()), frames);
    int channel = 0;
    for (float value : channelValues)
        juce::FloatVectorOperations::fill(data.getWritePointer(channel++), value, frames);
    return data;
}

}  // namespace

KelvantoSamplerSound* makeSound(int note, int velocityMin, int velocityMax, int frames, float value, const juce::String& id)
{
    return soundFrom(constantFrames(frames, {value, value}), note, velocityMin, velocityMax, id, 44100.0);
}

KelvantoSamplerSound* makeStereoSound(int note, int frames, float left, float right)
{
    return soundFrom(constantFrames(frames, {left, right}), note, 1, 127, "stereo", 44100.0);
}

KelvantoSamplerSound* makeMonoSound(int note, int frames, float value)
{
    return soundFrom(constantFrames(frames, {value}), note, 1, 127, "mono", 44100.0);
}

KelvantoSamplerSound* makeRampSound(int note, int frames, float first, float increment, double sourceRate)
{
    juce::AudioBuffer<float> data(1, frames);
    // Each value is computed from its index, not by repeated addition, so rounding errors don't
    // build up along the ramp.
    for (int i = 0; i < frames; ++i)
        data.setSample(0, i, first + static_cast<float>(i) * increment);
    return soundFrom(std::move(data), note, 1, 127, "ramp", sourceRate);
}

OfflineSynth::OfflineSynth(double outputRate)
{
    synth.initialize();
    synth.prepareToPlay(outputRate);
}

juce::AudioBuffer<float> OfflineSynth::render(int frames, const std::vector<Stroke>& strokes, int channels, int blockSize)
{
    juce::AudioBuffer<float> output(channels, frames);
    juce::AudioBuffer<float> block(channels, blockSize);
    juce::MidiBuffer midi;
    // Needs a positive blockSize, or start never advances. 300 frames in blocks of 256 render as
    // 256 and then 44.
    for (int start = 0; start < frames; start += blockSize) {
        const int length = std::min(blockSize, frames - start);
        // Shrinks the last block without reallocating. Nothing clears the old samples here, so
        // processBlock has to overwrite them.
        block.setSize(channels, length, false, false, true);
        midi.clear();
        // The half-open range puts a stroke in one block only, at an offset from that block's
        // start: frame 1000 falls in the block starting at 768, at offset 232. Strokes needn't be
        // sorted, and those outside the render are skipped.
        for (const auto& stroke : strokes)
            if (stroke.frame >= start && stroke.frame < start + length)
                midi.addEvent(juce::MidiMessage::noteOn(stroke.channel, stroke.note, static_cast<juce::uint8>(stroke.velocity)),
                              stroke.frame - start);
        synth.processBlock(block, midi);
        for (int channel = 0; channel < channels; ++channel)
            output.copyFrom(channel, start, block, channel, 0, length);
    }
    return output;
}

int OfflineSynth::activeVoices() const
{
    int count = 0;
    for (int i = 0; i < synth.getNumVoices(); ++i)
        if (synth.getVoice(i)->isVoiceActive())
            ++count;
    return count;
}

void RecordingListener::handleHoverStateChanged(MidiDeviceEntry* device, int value, int pad)
{
    // Stores the bare pointer without adding a reference, so tests can still check when the event
    // lets go of its device.
    hovers.emplace_back(device, value, pad);
    if (sharedOrder != nullptr)
        sharedOrder->push_back(tag + ":hover");
}

void RecordingListener::handleNoteOn(const juce::String& address, int channel, int note, float velocity, double timestamp,
                                     double receivedAt)
{
    noteOns.push_back({address, channel, note, velocity, timestamp});
    // Kept in step with noteOns by index, but apart from NoteOnCall, so that calls can be compared
    // with fixed expected values.
    noteReceipts.push_back(receivedAt);
    if (sharedOrder != nullptr)
        sharedOrder->push_back(tag + ":note " + std::to_string(note));
}

void RecordingListener::handleControllerMessage(const juce::String& deviceName, int channel, int number, int value,
                                                double timestamp)
{
    controllers.push_back({deviceName, channel, number, value, timestamp});
    if (sharedOrder != nullptr)
        sharedOrder->push_back(tag + ":cc " + std::to_string(number));
}

std::optional<juce::String> FakeSensorLink::getDeviceAddress(const juce::String& deviceName)
{
    const auto found = addresses.find(deviceName);
    // An unknown device gives nullopt, while a known one without an address gives an empty string.
    if (found == addresses.end())
        return std::nullopt;
    return found->second;
}

void FakeSensorLink::handleSysexData(const juce::String& deviceName, const juce::uint8* data, int size)
{
    // Copies the bytes, so the record stays valid after the caller's buffer is gone.
    sysex.emplace_back(deviceName, std::vector<juce::uint8>(data, data + size));
}

void FakeSensorLink::onCCErrorLegacy(const juce::String& deviceName, int value)
{
    legacyReplies.emplace_back(deviceName, value);
}

void FakeSensorLink::sendMessageNow(const juce::String& deviceName, const juce::MidiMessage& message)
{
    sent.emplace_back(deviceName, message);
}

void FakeSensorLink::sendDebug(const juce::String& deviceName, juce::uint32 code, juce::uint32 value)
{
    debugRequests.emplace_back(deviceName, code, value);
}

double midiInputTimeNow()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

}  // namespace synth_test
