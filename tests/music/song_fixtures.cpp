/*
 * Turns generated samples into the songs and MIDI data the tests play. Audio goes from a sample
 * function into a stereo buffer, through a temporary WAV file and the external lame command, and
 * comes back as MP3 bytes in memory. Those bytes can be decoded again to find where sounds really
 * start, since encoding shifts them. MIDI data is written straight to memory, and the reader at
 * the end serves a buffer without any file.
 */
#include "music/song_fixtures.h"

#include <cmath>
#include <iostream>

namespace kelvanto::testing {

juce::AudioBuffer<float> makeAudio(int numSamples, const std::function<float(int channel, int sample)>& valueAt)
{
    juce::AudioBuffer<float> audio(2, numSamples);
    for (int channel = 0; channel < 2; ++channel)
        for (int sample = 0; sample < numSamples; ++sample)
            audio.setSample(channel, sample, valueAt(channel, sample));
    return audio;
}

juce::AudioBuffer<float> makeTone(double seconds, double sampleRate, double frequency)
{
    // Phase advance per sample in radians: 440 Hz at 44100 Hz gives about 0.0627.
    const double step = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    return makeAudio(static_cast<int>(seconds * sampleRate),
                     [step](int, int sample) { return 0.25f * static_cast<float>(std::sin(step * sample)); });
}

juce::MemoryBlock encodeMp3(const juce::AudioBuffer<float>& audio, double sampleRate)
{
    juce::TemporaryFile wav(".wav"), mp3(".mp3");
    {
        // The writer must be destroyed before lame starts, because that completes the WAV header
        // and closes the file; this inner scope ensures it.
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(wav.getFile().createOutputStream().release(), sampleRate,
                                   static_cast<unsigned int>(audio.getNumChannels()), 16, {}, 0));
        if (writer == nullptr || !writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples())) {
            std::cerr << "cannot write " << wav.getFile().getFullPathName() << "\n";
            return {};
        }
    }
    juce::ChildProcess lame;
    const juce::StringArray command{
        "lame", "--quiet", "-b", "128", wav.getFile().getFullPathName(), mp3.getFile().getFullPathName()};
    // A run longer than 60 seconds counts as a failure, like a missing command or a non-zero exit
    // code.
    if (!lame.start(command) || !lame.waitForProcessToFinish(60000) || lame.getExitCode() != 0) {
        std::cerr << "lame failed: " << lame.readAllProcessOutput() << "\n";
        return {};
    }
    juce::MemoryBlock bytes;
    mp3.getFile().loadFileAsData(bytes);
    return bytes;
}

std::vector<juce::int64> decodedOnsets(const juce::MemoryBlock& mp3, float threshold, int refractorySamples)
{
    juce::MP3AudioFormat format;
    // The stream reads the caller's block in place, so `mp3` has to outlive the reader, which owns
    // the stream.
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(new juce::MemoryInputStream(mp3, false), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> decoded(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    reader->read(&decoded, 0, decoded.getNumSamples(), 0, true, true);
    std::vector<juce::int64> onsets;
    // The gap is counted from the last accepted start, not the last loud sample. With a gap of
    // 5512, a start at 1000 hides loud samples up to 6511.
    for (int i = 0; i < decoded.getNumSamples(); ++i)
        if (std::abs(decoded.getSample(0, i)) >= threshold && (onsets.empty() || i - onsets.back() >= refractorySamples))
            onsets.push_back(i);
    return onsets;
}

juce::MemoryBlock writeMidiFile(const juce::MidiFile& file)
{
    juce::MemoryOutputStream stream;
    file.writeTo(stream);
    return stream.getMemoryBlock();
}

juce::MidiFile makeMidiFile(const std::vector<juce::MidiMessageSequence>& tracks)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote(480);
    for (const auto& track : tracks)
        file.addTrack(track);
    return file;
}

BufferAudioReader::BufferAudioReader(juce::AudioBuffer<float> samples, double rate)
    : juce::AudioFormatReader(nullptr, "memory"),
      samples_(std::move(samples))
{
    sampleRate = rate;
    bitsPerSample = 32;
    // Makes callers treat the int channel buffers as floats, which readSamples relies on when it
    // casts them.
    usesFloatingPointData = true;
    lengthInSamples = samples_.getNumSamples();
    numChannels = static_cast<unsigned int>(samples_.getNumChannels());
}

bool BufferAudioReader::readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                    juce::int64 startSampleInFile, int numSamples)
{
    for (int channel = 0; channel < numDestChannels; ++channel) {
        auto* destination = reinterpret_cast<float*>(destChannels[channel]);
        // A null channel pointer means the caller does not want that channel.
        if (destination == nullptr)
            continue;
        destination += startOffsetInDestBuffer;
        for (int k = 0; k < numSamples; ++k) {
            // With 100 samples held, a read of 4 from 98 gives two samples, then two zeros.
            const juce::int64 source = startSampleInFile + k;
            destination[k] = channel < samples_.getNumChannels() && source >= 0 && source < lengthInSamples
                ? samples_.getSample(channel, static_cast<int>(source))
                : 0.0f;
        }
    }
    return true;
}

}  // namespace kelvanto::testing
