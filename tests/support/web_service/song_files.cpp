#include "web_service/song_files.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

namespace kelvanto::testing {

namespace {

constexpr int ticksPerQuarter = 480;
constexpr int bars = 4;
constexpr int drumChannel = 10;
constexpr int kick = 36;
constexpr int snare = 38;
constexpr int closedHiHat = 42;
constexpr double trackSeconds = 3.0;
constexpr int sampleRate = 44100;

void addHit(juce::MidiMessageSequence& track, int note, int tick)
{
    const auto velocity = static_cast<juce::uint8>(100);
    track.addEvent(juce::MidiMessage::noteOn(drumChannel, note, velocity), tick);
    track.addEvent(juce::MidiMessage::noteOff(drumChannel, note), tick + ticksPerQuarter / 8);
}

std::string toText(const juce::MemoryBlock& block) { return std::string(static_cast<const char*>(block.getData()), block.getSize()); }

std::string encodeTone(double frequency)
{
    const juce::TemporaryFile wav(".wav");
    const juce::TemporaryFile mp3(".mp3");
    {
        juce::AudioBuffer<float> tone(1, static_cast<int>(trackSeconds * sampleRate));
        for (int sample = 0; sample < tone.getNumSamples(); ++sample)
            tone.setSample(0, sample, 0.3f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * frequency * sample / sampleRate)));
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(new juce::FileOutputStream(wav.getFile()), sampleRate, 1, 16, {}, 0));
        if (writer == nullptr || !writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples()))
            throw std::runtime_error("the tone for the MP3 track could not be written");
    }
    juce::ChildProcess lame;
    const juce::StringArray arguments{"lame", "--quiet", "-b", "64", wav.getFile().getFullPathName(), mp3.getFile().getFullPathName()};
    if (!lame.start(arguments) || !lame.waitForProcessToFinish(60000) || lame.getExitCode() != 0)
        throw std::runtime_error("lame could not encode the MP3 track (is the lame package installed?)");
    juce::MemoryBlock data;
    mp3.getFile().loadFileAsData(data);
    return toText(data);
}

}  // namespace

std::string songMidiFile(std::int64_t chapterId, int level, double bpm)
{
    juce::MidiMessageSequence track;
    track.addEvent(juce::MidiMessage::tempoMetaEvent(static_cast<int>(std::lround(60000000.0 / bpm))), 0);
    track.addEvent(juce::MidiMessage::timeSignatureMetaEvent(4, 4), 0);
    // The chapter's id as a text event, so that files of different chapters differ.
    track.addEvent(juce::MidiMessage::textMetaEvent(1, "chapter " + juce::String(chapterId)), 0);
    for (int beat = 0; beat < bars * 4; ++beat) {
        const int tick = beat * ticksPerQuarter;
        addHit(track, beat % 2 == 0 ? kick : snare, tick);
        if (level >= 1)
            for (int eighth = 0; eighth < 2; ++eighth)
                addHit(track, closedHiHat, tick + eighth * ticksPerQuarter / 2);
        if (level >= 2) {
            addHit(track, closedHiHat, tick + ticksPerQuarter / 4);
            addHit(track, closedHiHat, tick + 3 * ticksPerQuarter / 4);
            if (beat % 4 == 2)
                addHit(track, kick, tick + ticksPerQuarter / 2);
        }
    }
    track.updateMatchedPairs();
    track.addEvent(juce::MidiMessage::endOfTrack(), bars * 4 * ticksPerQuarter);

    juce::MidiFile file;
    file.setTicksPerQuarterNote(ticksPerQuarter);
    file.addTrack(track);
    juce::MemoryOutputStream out;
    file.writeTo(out, 1);
    return toText(out.getMemoryBlock());
}

std::string songTrack(bool vocals)
{
    static std::mutex mutex;
    static std::map<bool, std::string> made;
    std::lock_guard lock(mutex);
    auto& track = made[vocals];
    if (track.empty())
        track = encodeTone(vocals ? 440.0 : 220.0);
    return track;
}

std::string albumArt(std::int64_t chapterId)
{
    juce::Image picture(juce::Image::RGB, 32, 32, true);
    juce::Graphics graphics(picture);
    graphics.fillAll(juce::Colour::fromHSV(static_cast<float>(chapterId % 12) / 12.0f, 0.6f, 0.8f, 1.0f));
    juce::PNGImageFormat png;
    juce::MemoryOutputStream out;
    png.writeImageToStream(picture, out);
    return toText(out.getMemoryBlock());
}

std::string coursePicture(std::int64_t courseId)
{
    juce::Image picture(juce::Image::RGB, 320, 180, true);
    juce::Graphics graphics(picture);
    const float hue = static_cast<float>(courseId % 7) / 7.0f;
    graphics.setGradientFill(juce::ColourGradient(juce::Colour::fromHSV(hue, 0.7f, 0.9f, 1.0f), 0.0f, 0.0f,
                                                  juce::Colour::fromHSV(hue + 0.15f, 0.8f, 0.5f, 1.0f), 320.0f, 180.0f, false));
    graphics.fillAll();
    juce::PNGImageFormat png;
    juce::MemoryOutputStream out;
    png.writeImageToStream(picture, out);
    return toText(out.getMemoryBlock());
}

}  // namespace kelvanto::testing
