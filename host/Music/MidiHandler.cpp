#include "Music/MidiHandler.h"
#include "runtime/Log.h"

#include "Music/SongTempo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr int pauseBetweenPartsMs = 10;
constexpr juce::uint8 metaStatus = 0xff;
constexpr juce::uint8 tempoMetaType = 0x51;
constexpr juce::uint8 timeSignatureMetaType = 0x58;
// A time signature's denominator is two to this power at most.
constexpr int largestDenominatorPower = 30;

void pause(int milliseconds)
{
    juce::Time::waitForMillisecondCounter(juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds));
}

struct SongNote {
    int index;
    double start;
    double duration;
    int note;
    int velocity;
};

struct SongContent {
    std::vector<SongNote> notes;
    juce::Array<MidiHandler::TimeSignatureEvent> timeSignatures;
    double bpm = songTempo::defaultBpm;
};

// The bytes of a file, read front to back with bounds checks.
struct ByteCursor {
    const juce::uint8* data;
    size_t left;

    bool take(size_t count, const juce::uint8*& start)
    {
        if (left < count)
            return false;
        start = data;
        data += count;
        left -= count;
        return true;
    }

    bool readU32(juce::uint32& value)
    {
        const juce::uint8* bytes;
        if (!take(4, bytes))
            return false;
        value = juce::ByteOrder::bigEndianInt(bytes);
        return true;
    }

    bool readU16(juce::uint16& value)
    {
        const juce::uint8* bytes;
        if (!take(2, bytes))
            return false;
        value = juce::ByteOrder::bigEndianShort(bytes);
        return true;
    }

    bool nextIs(const char* tag) const { return left >= 4 && std::memcmp(data, tag, 4) == 0; }
};

// Walks the events of one track chunk the way the framework's reader does and names the first
// fault that would make it stop early or read a damaged event; nothing when the track is whole.
std::optional<juce::String> findTrackFault(const juce::uint8* data, int size)
{
    juce::uint8 lastStatus = 0;
    while (size > 0) {
        const auto delay = juce::MidiMessage::readVariableLengthValue(data, size);
        if (!delay.isValid())
            return juce::String("an event time is cut off");
        data += delay.bytesUsed;
        size -= delay.bytesUsed;
        if (size <= 0)
            return juce::String("the last event is missing");

        const bool runningStatus = data[0] < 0x80;
        const juce::uint8 status = runningStatus ? lastStatus : data[0];
        if (status < 0x80)
            return juce::String("an event has no status byte");

        int expectedLength = -1;
        if (status == metaStatus) {
            if (size < 2)
                return juce::String("a meta event is cut off");
            const auto length = juce::MidiMessage::readVariableLengthValue(data + 2, size - 2);
            if (!length.isValid() || 2 + length.bytesUsed + length.value > size)
                return juce::String("a meta event is cut off");
            const juce::uint8* content = data + 2 + length.bytesUsed;
            if (data[1] == tempoMetaType && length.value < 3)
                return juce::String("a tempo event is too short");
            if (data[1] == timeSignatureMetaType && (length.value < 2 || content[1] > largestDenominatorPower))
                return juce::String("a time signature is damaged");
            expectedLength = 2 + length.bytesUsed + length.value;
        } else if (status < 0xf0) {
            const int dataBytes = juce::MidiMessage::getMessageLengthFromFirstByte(status) - 1;
            const int offset = runningStatus ? 0 : 1;
            if (offset + dataBytes > size)
                return juce::String("an event is cut off");
            for (int k = 0; k < dataBytes; ++k)
                if (data[offset + k] >= 0x80)
                    return juce::String("an event holds a value above 127");
            expectedLength = offset + dataBytes;
        }

        int used = 0;
        const juce::MidiMessage message(data, size, used, lastStatus, 0.0);
        if (used <= 0 || used > size || (expectedLength >= 0 && used != expectedLength))
            return juce::String("an event cannot be read");
        data += used;
        size -= used;
        if ((message.getRawData()[0] & 0xf0) != 0xf0)
            lastStatus = message.getRawData()[0];
    }
    return std::nullopt;
}

// What the check of a file found: its first fault, if any, and how many of its tracks come
// whole before that fault.
struct FileCheck {
    std::optional<juce::String> fault;
    int wholeTracks = 0;
};

// Checks the whole file before anything is reported: a header the framework can read, every
// declared track present to its end and every track's events whole. Bytes after the last track
// are tolerated.
FileCheck checkFile(const juce::MemoryBlock& file)
{
    int wholeTracks = 0;
    auto fault = [&](juce::String description) { return FileCheck{std::move(description), wholeTracks}; };

    ByteCursor cursor{static_cast<const juce::uint8*>(file.getData()), file.getSize()};
    if (cursor.nextIs("RIFF")) {
        // A RIFF-wrapped file: the header follows within the next few words.
        const juce::uint8* skipped;
        cursor.take(4, skipped);
        for (int word = 1; word < 8 && !cursor.nextIs("MThd"); ++word)
            if (!cursor.take(4, skipped))
                break;
    }
    const juce::uint8* tag;
    if (!cursor.nextIs("MThd") || !cursor.take(4, tag))
        return fault("it is not a standard MIDI file");

    juce::uint32 headerLength = 0;
    juce::uint16 format = 0, trackCount = 0, division = 0;
    if (!cursor.readU32(headerLength) || headerLength != 6 || !cursor.readU16(format) || !cursor.readU16(trackCount) ||
        !cursor.readU16(division))
        return fault("its header is damaged");
    if (format > 2 || (format == 0 && trackCount != 1) || trackCount > 0x7fff)
        return fault("its header declares a file type or track count that cannot be read");

    const auto timeFormat = static_cast<short>(division);
    if (timeFormat == 0 || (timeFormat < 0 && (timeFormat & 0xff) == 0))
        return fault("it has no time division");

    for (int track = 0; track < trackCount; ++track) {
        juce::uint32 chunkSize = 0;
        const bool isTrack = cursor.nextIs("MTrk");
        const juce::uint8* chunk;
        if (!cursor.take(4, tag) || !cursor.readU32(chunkSize) || !cursor.take(chunkSize, chunk))
            return fault("track " + juce::String(track + 1) + " of " + juce::String(trackCount) + " is cut off");
        if (isTrack && chunkSize > static_cast<juce::uint32>(std::numeric_limits<int>::max()))
            return fault("track " + juce::String(track + 1) + " is too large");
        if (isTrack) {
            if (auto trackFault = findTrackFault(chunk, static_cast<int>(chunkSize)))
                return fault("in track " + juce::String(track + 1) + ", " + *trackFault);
            ++wholeTracks;
        }
    }
    return {std::nullopt, wholeTracks};
}

// Turns tick times into seconds by the file's tempo changes, as the framework's own conversion
// does, but with one search per event instead of a walk over every earlier tempo change.
class TickToSeconds {
public:
    explicit TickToSeconds(const juce::MidiFile& file)
        : timeFormat_(file.getTimeFormat())
    {
        if (timeFormat_ <= 0)
            return;
        // Tempo changes first, then time signatures, each in track order; equal ticks keep that
        // order, like the framework's merged list. Time signatures only split the sums.
        std::vector<std::pair<double, double>> changes;  // tick, seconds per quarter (or -1)
        for (int track = 0; track < file.getNumTracks(); ++track)
            for (const auto* event : *file.getTrack(track))
                if (event->message.isTempoMetaEvent())
                    changes.emplace_back(event->message.getTimeStamp(), event->message.getTempoSecondsPerQuarterNote());
        for (int track = 0; track < file.getNumTracks(); ++track)
            for (const auto* event : *file.getTrack(track))
                if (event->message.isTimeSignatureMetaEvent())
                    changes.emplace_back(event->message.getTimeStamp(), -1.0);
        std::stable_sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

        const double tickLength = 1.0 / (timeFormat_ & 0x7fff);
        Segment segment{0.0, 0.0, 0.5 * tickLength};
        segments_.push_back(segment);
        for (const auto& [tick, secondsPerQuarter] : changes) {
            segment.seconds += (tick - segment.tick) * segment.secondsPerTick;
            segment.tick = tick;
            if (secondsPerQuarter >= 0.0)
                segment.secondsPerTick = tickLength * secondsPerQuarter;
            segments_.push_back(segment);
            changeTicks_.push_back(tick);
        }
    }

    double operator()(double tick) const
    {
        if (timeFormat_ < 0)
            return tick / (-(timeFormat_ >> 8) * (timeFormat_ & 0xff));
        if (timeFormat_ == 0)
            return tick;
        // The changes before this tick apply; one at the very same tick does not.
        const auto before = std::lower_bound(changeTicks_.begin(), changeTicks_.end(), tick) - changeTicks_.begin();
        const auto& segment = segments_[static_cast<size_t>(before)];
        return segment.seconds + (tick - segment.tick) * segment.secondsPerTick;
    }

private:
    struct Segment {
        double tick;
        double seconds;
        double secondsPerTick;
    };
    short timeFormat_;
    std::vector<Segment> segments_;
    std::vector<double> changeTicks_;
};

// Collects what a file reports. Notes end at note-offs (or note-ons of velocity 0) and are
// paired with the oldest pending note-on of the same note number, from any channel and any
// earlier track. A note-on that follows a note-on of the same note and channel with no note-off
// between ends the first one, and counts as one extra event in its track's numbering.
SongContent collectSong(const juce::MidiFile& file)
{
    SongContent song;
    const TickToSeconds toSeconds(file);
    struct PendingNote {
        double start;
        int velocity;
    };
    std::array<std::deque<PendingNote>, 128> pending;

    auto endNote = [&](int index, double time, int note) {
        auto& waiting = pending[static_cast<size_t>(note)];
        if (waiting.empty())
            return;
        const auto noteOn = waiting.front();
        waiting.pop_front();
        song.notes.push_back({index, noteOn.start, time - noteOn.start, note, noteOn.velocity});
    };

    for (int track = 0; track < file.getNumTracks(); ++track) {
        std::array<std::array<bool, 128>, 16> sounding{};
        int index = 0;
        for (const auto* event : *file.getTrack(track)) {
            const auto& message = event->message;
            const double time = toSeconds(message.getTimeStamp());
            if (message.isNoteOn()) {
                const int note = message.getNoteNumber();
                auto& isSounding = sounding[static_cast<size_t>(message.getChannel() - 1)][static_cast<size_t>(note)];
                if (isSounding)
                    endNote(index++, time, note);
                isSounding = true;
                pending[static_cast<size_t>(note)].push_back({time, message.getVelocity()});
            } else if (message.isNoteOff()) {
                const int note = message.getNoteNumber();
                sounding[static_cast<size_t>(message.getChannel() - 1)][static_cast<size_t>(note)] = false;
                endNote(index, time, note);
            } else if (message.isTempoMetaEvent()) {
                song.bpm = 60.0 / message.getTempoSecondsPerQuarterNote();
            } else if (message.isTimeSignatureMetaEvent()) {
                int numerator = 4, denominator = 4;
                message.getTimeSignatureInfo(numerator, denominator);
                song.timeSignatures.add({time, numerator, denominator});
            }
            ++index;
        }
    }
    return song;
}

}  // namespace

MidiHandler::MidiHandler()
    : juce::Thread("midiLoader")
{
}

MidiHandler::~MidiHandler()
{
    stopThread(-1);
}

void MidiHandler::loadMidiFile(const void* data, int length)
{
    juce::MemoryBlock file;
    if (data != nullptr && length > 0)
        file.append(data, static_cast<size_t>(length));
    loadMidiFile(std::move(file));
}

void MidiHandler::loadMidiFile(juce::MemoryBlock file)
{
    if (queue_.push(Midi{std::move(file)})) {
        // A loader that found the queue empty may still be returning.
        waitForThreadToExit(-1);
        startThread();
    }
}

void MidiHandler::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners_.add(listener);
}

void MidiHandler::removeListener(Listener* listener)
{
    if (listener != nullptr)
        listeners_.remove(listener);
}

void MidiHandler::run()
{
    while (!threadShouldExit()) {
        auto item = queue_.pop();
        if (!item)
            return;
        deQueue(item->bytes);
    }
    queue_.stopDraining();
}

void MidiHandler::deQueue(const juce::MemoryBlock& file)
{
    listeners_.call([](Listener& listener) { listener.startSendingMidi(); });

    SongContent song;
    const auto check = checkFile(file);
    if (check.fault)
        kelvanto::log::warning("midiLoader: the song's MIDI file (" + juce::String(file.getSize()) +
                               " bytes) cannot be read whole: " + *check.fault + ". " +
                               (check.wholeTracks > 0
                                    ? "Only the " + juce::String(check.wholeTracks) + " whole track(s) before it are sent."
                                    : juce::String("No notes are sent.")));
    if (check.wholeTracks > 0) {
        juce::MemoryInputStream stream(file, false);
        juce::MidiFile midiFile;
        // The result is not needed: the file was checked above, and the reader also reports a
        // failure for bytes after the last track, which it has read whole.
        midiFile.readFrom(stream, false);
        // The reader keeps what it could of a damaged track and reads on past it; only the
        // tracks before the fault are whole.
        juce::MidiFile wholeTracks(midiFile);
        wholeTracks.clear();
        for (int track = 0; track < check.wholeTracks && track < midiFile.getNumTracks(); ++track)
            wholeTracks.addTrack(*midiFile.getTrack(track));
        song = collectSong(wholeTracks);
    }
    pause(pauseBetweenPartsMs);

    for (const auto& note : song.notes)
        listeners_.call([&note](Listener& listener) {
            listener.addMidiData(note.index, note.start, note.duration, note.note, note.velocity);
        });
    pause(pauseBetweenPartsMs);

    const double bpm = songTempo::usableBpm(song.bpm);
    listeners_.call([&](Listener& listener) {
        listener.addTimeSignatures(bpm, song.timeSignatures);
        listener.sendBpmTempo(bpm);
        listener.sentAllMidi();
    });
}
