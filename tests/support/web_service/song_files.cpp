#include "web_service/song_files.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

namespace kelvanto::testing {

namespace {

constexpr int ticksPerQuarter = 480;
constexpr int drumChannel = 10;
constexpr int kick = 36;
constexpr int snare = 38;
constexpr int closedHiHat = 42;
constexpr int crash = 49;
constexpr int highTom = 50;
constexpr int lowTom = 45;
constexpr int floorTom = 41;
constexpr int sampleRate = 44100;
// Chart velocities stay inside the NORMAL class (80 to 110), which a drum key (89.6) and a sensor
// stroke of 100 both meet in full.
constexpr int accent = 100;
constexpr int soft = 90;

void addHit(juce::MidiMessageSequence& track, int note, int tick, int velocity = accent)
{
    track.addEvent(juce::MidiMessage::noteOn(drumChannel, note, static_cast<juce::uint8>(velocity)), tick);
    track.addEvent(juce::MidiMessage::noteOff(drumChannel, note), tick + ticksPerQuarter / 8);
}

// One bar of the level's groove. Basic: kick on the first beat (and the third of four), snare on
// the others. Moderate adds closed hi-hat eighths, a crash opening each section. Challenging adds
// a kick on the "and" of the third beat and ends each section with a fill over the toms.
void addBar(juce::MidiMessageSequence& track, int level, int beatsPerBar, int barTick, bool firstOfSection, bool lastOfSection)
{
    for (int beat = 0; beat < beatsPerBar; ++beat) {
        const int tick = barTick + beat * ticksPerQuarter;
        const bool fill = level >= 2 && lastOfSection && beat >= beatsPerBar - 2;
        if (fill) {
            const int toms[2][4] = {{highTom, highTom, lowTom, lowTom}, {floorTom, floorTom, snare, snare}};
            for (int sixteenth = 0; sixteenth < 4; ++sixteenth)
                addHit(track, toms[beat - (beatsPerBar - 2)][sixteenth], tick + sixteenth * ticksPerQuarter / 4);
            continue;
        }
        const bool down = beat == 0 || (beatsPerBar == 4 && beat == 2);
        addHit(track, down ? kick : snare, tick);
        if (level >= 1) {
            addHit(track, beat == 0 && firstOfSection ? crash : closedHiHat, tick, soft);
            addHit(track, closedHiHat, tick + ticksPerQuarter / 2, soft);
        }
        if (level >= 2 && beatsPerBar == 4 && beat == 2)
            addHit(track, kick, tick + ticksPerQuarter / 2);
    }
}

std::string toText(const juce::MemoryBlock& block)
{
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// The sound of the track: per section a chord (the instrumentals) or one tone (the vocals),
// faded in and out at the section's bounds so that the joins do not click.
juce::AudioBuffer<float> trackSound(const ChapterSong& song, bool vocals)
{
    static constexpr double roots[] = {220.0, 174.61, 196.0, 261.63, 246.94};
    juce::AudioBuffer<float> sound(1, static_cast<int>(std::lround(song.lengthSeconds() * sampleRate)));
    sound.clear();
    int first = 0;
    for (std::size_t index = 0; index < song.sections.size(); ++index) {
        const int length = static_cast<int>(std::lround(song.sections[index].seconds * sampleRate));
        const double root = roots[static_cast<std::size_t>(song.sections[index].markerNote / 3) % std::size(roots)];
        const std::vector<double> tones =
            vocals ? std::vector<double>{root * 2.0} : std::vector<double>{root, root * 1.25, root * 1.5};
        const int fade = sampleRate / 50;
        for (int sample = 0; sample < length && first + sample < sound.getNumSamples(); ++sample) {
            const double envelope =
                std::min({1.0, sample / static_cast<double>(fade), (length - sample) / static_cast<double>(fade)});
            double value = 0.0;
            for (const double tone : tones)
                value += std::sin(2.0 * juce::MathConstants<double>::pi * tone * (first + sample) / sampleRate);
            sound.setSample(0, first + sample, static_cast<float>(0.2 * envelope * value / static_cast<double>(tones.size())));
        }
        first += length;
    }
    return sound;
}

std::string encodeMp3(const juce::AudioBuffer<float>& sound)
{
    const juce::TemporaryFile wav(".wav");
    const juce::TemporaryFile mp3(".mp3");
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(new juce::FileOutputStream(wav.getFile()), sampleRate, 1, 16, {}, 0));
        if (writer == nullptr || !writer->writeFromAudioSampleBuffer(sound, 0, sound.getNumSamples()))
            throw std::runtime_error("the sound for the MP3 track could not be written");
    }
    juce::ChildProcess lame;
    // The fastest of lame's qualities: a two-minute track takes well under a second.
    const juce::StringArray arguments{
        "lame", "--quiet", "-q", "9", "-b", "64", wav.getFile().getFullPathName(), mp3.getFile().getFullPathName()};
    if (!lame.start(arguments) || !lame.waitForProcessToFinish(60000) || lame.getExitCode() != 0)
        throw std::runtime_error("lame could not encode the MP3 track (is the lame package installed?)");
    juce::MemoryBlock data;
    mp3.getFile().loadFileAsData(data);
    return toText(data);
}

// The MP3 of the sound, from the machine's temporary folder when an earlier process encoded the
// same sound (named by a hash of its samples), else encoded and left there for the next: every
// test program starts its own service, and encoding every track each time would slow them all.
std::string cachedMp3(const juce::AudioBuffer<float>& sound)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(sound.getReadPointer(0));
    for (std::size_t index = 0; index < static_cast<std::size_t>(sound.getNumSamples()) * sizeof(float); ++index)
        hash = (hash ^ bytes[index]) * 1099511628211ull;
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kelvanto-test-service-tracks");
    const auto file = folder.getChildFile(juce::String::toHexString(static_cast<juce::int64>(hash)) + ".mp3");
    if (juce::MemoryBlock data; file.getSize() > 0 && file.loadFileAsData(data))
        return toText(data);
    std::string mp3 = encodeMp3(sound);
    // Written under a name of its own and then renamed, so that a process reading it never sees half.
    if (folder.createDirectory()) {
        const auto partial = folder.getNonexistentChildFile("partial", ".mp3", false);
        if (partial.replaceWithData(mp3.data(), mp3.size()) && !partial.moveFileTo(file))
            partial.deleteFile();
    }
    return mp3;
}

}  // namespace

std::string songMidiFile(const ChapterSong& song, int level)
{
    const int bpm = static_cast<int>(song.bpm);
    juce::MidiMessageSequence track;
    track.addEvent(juce::MidiMessage::tempoMetaEvent(static_cast<int>(std::lround(60000000.0 / song.bpm))), 0);
    track.addEvent(juce::MidiMessage::timeSignatureMetaEvent(song.beatsPerBar, 4), 0);
    // The chapter and tempo as a text event, so that files of different chapters differ.
    track.addEvent(
        juce::MidiMessage::textMetaEvent(1, "chapter " + juce::String(song.chapterId) + " at " + juce::String(bpm) + " bpm"), 0);
    const int ticksPerBar = song.beatsPerBar * ticksPerQuarter;
    int bar = 0;
    for (std::size_t index = 0; index < song.sections.size(); ++index) {
        const int bars = song.barsOf(song.sections[index].seconds);
        const int markerNote = song.sections[index].markerNote;
        track.addEvent(juce::MidiMessage::noteOn(drumChannel, markerNote, static_cast<juce::uint8>(accent)), bar * ticksPerBar);
        track.addEvent(juce::MidiMessage::noteOff(drumChannel, markerNote), (bar + bars) * ticksPerBar);
        const bool lastSection = index + 1 == song.sections.size();
        for (int inSection = 0; inSection < bars; ++inSection) {
            const int tick = (bar + inSection) * ticksPerBar;
            if (lastSection && inSection == bars - 1) {
                // The ending: one stroke on the last bar's first beat, then the track rings out.
                addHit(track, kick, tick);
                if (level >= 1)
                    addHit(track, crash, tick);
                continue;
            }
            addBar(track, level, song.beatsPerBar, tick, inSection == 0, inSection == bars - 1);
        }
        bar += bars;
    }
    track.updateMatchedPairs();
    track.addEvent(juce::MidiMessage::endOfTrack(), bar * ticksPerBar);

    juce::MidiFile file;
    file.setTicksPerQuarterNote(ticksPerQuarter);
    file.addTrack(track);
    juce::MemoryOutputStream out;
    file.writeTo(out, 1);
    return toText(out.getMemoryBlock());
}

int drumNoteCount(const ChapterSong& song, int level)
{
    const std::string bytes = songMidiFile(song, level);
    juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
    juce::MidiFile file;
    if (!file.readFrom(in))
        return 0;
    int count = 0;
    for (int track = 0; track < file.getNumTracks(); ++track)
        for (const auto* event : *file.getTrack(track))
            count += event->message.isNoteOn() && event->message.getNoteNumber() > 28 ? 1 : 0;
    return count;
}

std::string songTrack(const ChapterSong& song, bool vocals)
{
    static std::mutex mutex;
    static std::map<std::pair<std::int64_t, bool>, std::string> made;
    std::lock_guard lock(mutex);
    auto& track = made[{song.chapterId, vocals}];
    if (track.empty())
        track = cachedMp3(trackSound(song, vocals));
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
