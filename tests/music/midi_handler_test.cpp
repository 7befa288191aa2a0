// The MIDI-file reader: what its listener receives for fixture files written with juce::MidiFile,
// and for damaged, truncated and hostile files.
#include "Music/MidiHandler.h"
#include "music/song_fixtures.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using kelvanto::testing::makeMidiFile;
using kelvanto::testing::writeMidiFile;

// At 480 ticks per quarter note and the default 120 bpm, one second is 960 ticks.
constexpr double ticksPerSecond = 960.0;

// Holds only at 120 bpm: 1.25 seconds become 1200 ticks. After a tempo event the same ticks last a
// different time, so the seconds given to a test and those in its expected report may differ.
double ticks(double seconds)
{
    return seconds * ticksPerSecond;
}

juce::MidiMessage at(juce::MidiMessage message, double seconds)
{
    message.setTimeStamp(ticks(seconds));
    return message;
}

// addEvent keeps the sequence sorted by time stamp and puts an event after those with the same
// stamp. Events listed at equal times therefore keep their listed order, which the expected note
// indices rely on.
juce::MidiMessageSequence track(std::initializer_list<juce::MidiMessage> events)
{
    juce::MidiMessageSequence sequence;
    for (const auto& event : events)
        sequence.addEvent(event);
    return sequence;
}

// Six fixed decimals turn a time or tempo into text that can be compared exactly: 0.25 becomes
// "0.250000", and differences below that precision do not show.
juce::String describe(double value)
{
    return juce::String(value, 6);
}

// Every call as a line of text, and the thread it came on.
class RecordingListener : public MidiHandler::Listener {
public:
    void startSendingMidi() override { record("start"); }
    void sendBpmTempo(double bpm) override { record("tempo " + describe(bpm)); }
    void sentAllMidi() override
    {
        // record() takes the mutex itself, and std::mutex is not recursive, so it has to return
        // before the lock below. Storing "end" before raising the count also means that a waiter
        // woken by the count finds the file's last call in the list.
        record("end");
        const std::lock_guard lock(mutex_);
        ++filesReported_;
        reported_.notify_all();
    }
    void addMidiData(int index, double start, double duration, int note, int velocity) override
    {
        // The fields are index, start, duration, note and velocity. As the cases below show, the
        // index is the position in its track of the event that ends the note, not of the one that
        // starts it.
        record("note " + juce::String(index) + " " + describe(start) + " " + describe(duration) + " " + juce::String(note) + " " +
               juce::String(velocity));
    }
    void addTimeSignatures(double bpm, juce::Array<MidiHandler::TimeSignatureEvent> events) override
    {
        // The bpm comes first, then one time:numerator/denominator group per event in the order
        // received. With no events the line ends after the bpm, as in "signatures 120.000000".
        juce::String line = "signatures " + describe(bpm);
        for (const auto& event : events)
            line << " " << describe(event.time) << ":" << event.numerator << "/" << event.denominator;
        record(line);
    }

    // A test that loads again after a report needs this first: the count is cumulative, so
    // waitForFiles(1) would otherwise return at once with the old calls. The thread names are
    // kept.
    void clear()
    {
        const std::lock_guard lock(mutex_);
        calls_.clear();
        filesReported_ = 0;
    }

    // The calls once `files` files have been reported completely.
    juce::StringArray waitForFiles(int files)
    {
        std::unique_lock lock(mutex_);
        // The predicate covers files that were finished before the wait began. After 30 seconds
        // the wait gives up and whatever has arrived is returned, so a stalled loader fails the
        // comparison in the test instead of hanging it.
        reported_.wait_for(lock, std::chrono::seconds(30), [&] { return filesReported_ >= files; });
        return calls_;
    }
    juce::StringArray threads() const
    {
        const std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    void record(const juce::String& call)
    {
        const std::lock_guard lock(mutex_);
        calls_.add(call);
        auto* thread = juce::Thread::getCurrentThread();
        // Each thread name is kept once, so a list with a single entry means that every call came
        // on a thread of that name.
        threads_.addIfNotAlreadyThere(thread != nullptr ? thread->getThreadName() : "(not a juce thread)");
    }

    // Guards the count and both lists, which the handler's thread writes while the test's thread
    // reads. It is mutable so that the const threads() can lock it.
    mutable std::mutex mutex_;
    std::condition_variable reported_;
    int filesReported_ = 0;
    juce::StringArray calls_;
    juce::StringArray threads_;
};

class MidiReading : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test and each parameter, so the count and the lists
    // start empty every time.
    MidiReading() { handler.addListener(&listener); }

    // Loads one file and blocks until its "end" arrives. It waits for a total of one file, so a
    // second use in the same test needs listener.clear() in between.
    juce::StringArray report(const juce::MemoryBlock& bytes)
    {
        handler.loadMidiFile(bytes.getData(), static_cast<int>(bytes.getSize()));
        return listener.waitForFiles(1);
    }

    // Declared before the handler so that it is destroyed after it: the handler holds a pointer to
    // this listener and may still have a thread running until its own destructor is done.
    RecordingListener listener;
    MidiHandler handler;
};

// The whole report of a file from which no track could be used: no note lines, no signatures after
// the bpm, and the default tempo.
const juce::StringArray nothingReadable{"start", "signatures 120.000000", "tempo 120.000000", "end"};

// --- readable files ----------------------------------------------------------------------------

TEST_F(MidiReading, ReportsNotesThenSignaturesTempoAndEndOnTheLoaderThread)
{
    // The first track's note-off is its fourth event, hence index 3; the second track's is its
    // second, hence index 1. The notes are expected in track order, so the one at 1.0 comes before
    // the one at 0.5.
    const auto file = makeMidiFile({
        track({at(juce::MidiMessage::tempoMetaEvent(500000), 0.0), at(juce::MidiMessage::timeSignatureMetaEvent(4, 4), 0.0),
               at(juce::MidiMessage::noteOn(10, 38, static_cast<juce::uint8>(100)), 1.0),
               at(juce::MidiMessage::noteOff(10, 38), 1.25), at(juce::MidiMessage::timeSignatureMetaEvent(6, 8), 2.0)}),
        track({at(juce::MidiMessage::noteOn(10, 36, static_cast<juce::uint8>(127)), 0.5),
               at(juce::MidiMessage::noteOff(10, 36), 0.75)}),
    });
    const auto calls = report(writeMidiFile(file));
    EXPECT_EQ(calls,
              juce::StringArray({"start", "note 3 1.000000 0.250000 38 100", "note 1 0.500000 0.250000 36 127",
                                 "signatures 120.000000 0.000000:4/4 2.000000:6/8", "tempo 120.000000", "end"}));
    EXPECT_EQ(listener.threads(), juce::StringArray("midiLoader"));
}

struct FileCase {
    // Becomes part of the generated test's name, so it must be unique in the suite and use only
    // letters, digits and underscores.
    const char* name;
    std::vector<juce::MidiMessageSequence> tracks;
    juce::StringArray notes;  // the calls between "start" and "signatures"
    const char* tempo;
};

class MidiFileCases : public MidiReading, public ::testing::WithParamInterface<FileCase> {};

TEST_P(MidiFileCases, ReportsTheNotesAndTempo)
{
    const auto& expected = GetParam();
    const auto calls = report(writeMidiFile(makeMidiFile(expected.tracks)));
    // A report has at least start, signatures, tempo and end. The positions counted from the end
    // below make sense only if these four are there.
    ASSERT_GE(calls.size(), 4);
    EXPECT_EQ(calls[0], "start");
    juce::StringArray notes;
    // Skips "start" and the last three calls. With one note there are five calls, so only index 1
    // is taken. The signatures line is not compared here.
    for (int index = 1; index < calls.size() - 3; ++index)
        notes.add(calls[index]);
    EXPECT_EQ(notes, expected.notes);
    EXPECT_EQ(calls[calls.size() - 2], juce::String("tempo ") + expected.tempo);
    EXPECT_EQ(calls[calls.size() - 1], "end");
}

// noteOn is overloaded for float and uint8 velocities, so a plain int would be ambiguous. The
// uint8 form takes the MIDI value from 0 to 127 as it stands.
juce::uint8 velocity(int value)
{
    return static_cast<juce::uint8>(value);
}

// Tempo events carry microseconds per quarter note, and bpm is 60,000,000 divided by that: 428571
// gives 140.000140. Zero has no such quotient and 1 would give 60 million bpm; both are expected
// to be reported as 120.
INSTANTIATE_TEST_SUITE_P(
    Files, MidiFileCases,
    ::testing::Values(
        FileCase{
            "OneNote",
            {track({at(juce::MidiMessage::noteOn(10, 38, velocity(100)), 1.0), at(juce::MidiMessage::noteOff(10, 38), 1.25)})},
            {"note 1 1.000000 0.250000 38 100"},
            "120.000000"},
        FileCase{"VelocityZeroEndsANote",
                 {track({at(juce::MidiMessage::noteOn(1, 40, velocity(90)), 1.0),
                         at(juce::MidiMessage::noteOn(1, 40, velocity(0)), 1.5)})},
                 {"note 1 1.000000 0.500000 40 90"},
                 "120.000000"},
        // The reader ends the first note at the second note-on: one extra event in the track.
        FileCase{"SecondNoteOnEndsTheFirst",
                 {track({at(juce::MidiMessage::noteOn(10, 42, velocity(80)), 1.0),
                         at(juce::MidiMessage::noteOn(10, 42, velocity(81)), 1.5), at(juce::MidiMessage::noteOff(10, 42), 2.0)})},
                 {"note 1 1.000000 0.500000 42 80", "note 3 1.500000 0.500000 42 81"},
                 "120.000000"},
        FileCase{"ControllerDoesNotEndANote",
                 {track({at(juce::MidiMessage::noteOn(10, 7, velocity(60)), 1.0),
                         at(juce::MidiMessage::controllerEvent(10, 7, 100), 1.1), at(juce::MidiMessage::noteOff(10, 7), 1.5)})},
                 {"note 2 1.000000 0.500000 7 60"},
                 "120.000000"},
        // The pending notes are shared by the tracks and the channel is not compared.
        FileCase{"NoteEndedInALaterTrack",
                 {track({at(juce::MidiMessage::noteOn(1, 50, velocity(70)), 1.0)}),
                  track({at(juce::MidiMessage::noteOff(2, 50), 3.0)})},
                 {"note 0 1.000000 2.000000 50 70"},
                 "120.000000"},
        FileCase{"NoteNeverEnded", {track({at(juce::MidiMessage::noteOn(10, 38, velocity(100)), 1.0)})}, {}, "120.000000"},
        FileCase{
            "LastTempoWins",
            {track({at(juce::MidiMessage::tempoMetaEvent(600000), 0.0), at(juce::MidiMessage::tempoMetaEvent(428571), 1.0)})},
            {},
            "140.000140"},
        FileCase{
            "TempoChangesMoveTheNotes",
            {track({at(juce::MidiMessage::tempoMetaEvent(1000000), 0.5),
                    at(juce::MidiMessage::noteOn(10, 38, velocity(100)), 1.0), at(juce::MidiMessage::noteOff(10, 38), 1.5)})},
            // 0.5 s at 120 bpm, then half a second of ticks at 60 bpm takes a second.
            {"note 2 1.500000 1.000000 38 100"},
            "60.000000"},
        FileCase{"ZeroTempoCountsAt120", {track({at(juce::MidiMessage::tempoMetaEvent(0), 0.0)})}, {}, "120.000000"},
        FileCase{"ImpossibleTempoCountsAt120", {track({at(juce::MidiMessage::tempoMetaEvent(1), 0.0)})}, {}, "120.000000"}),
    [](const auto& generated) { return std::string(generated.param.name); });

// The signature at 2.0 is in the first track and so comes before the one at 0.0 in the second: the
// list is joined track by track and not sorted by time.
TEST_F(MidiReading, ReportsTimeSignaturesInTrackOrder)
{
    const auto file = makeMidiFile({
        track({at(juce::MidiMessage::timeSignatureMetaEvent(3, 4), 2.0)}),
        track(
            {at(juce::MidiMessage::timeSignatureMetaEvent(4, 4), 0.0), at(juce::MidiMessage::timeSignatureMetaEvent(7, 8), 5.0)}),
    });
    const auto calls = report(writeMidiFile(file));
    EXPECT_TRUE(calls.contains("signatures 120.000000 2.000000:3/4 0.000000:4/4 5.000000:7/8"));
}

TEST_F(MidiReading, ReportsEveryLoadInOrderFromItsOwnCopyOfTheBytes)
{
    auto first = writeMidiFile(makeMidiFile(
        {track({at(juce::MidiMessage::noteOn(10, 36, velocity(1)), 0.0), at(juce::MidiMessage::noteOff(10, 36), 0.5)})}));
    auto second = writeMidiFile(makeMidiFile(
        {track({at(juce::MidiMessage::noteOn(10, 46, velocity(2)), 0.0), at(juce::MidiMessage::noteOff(10, 46), 0.5)})}));
    // Both loads are requested without waiting, so the second may arrive while the first is still
    // being read. The expected list then demands two complete reports, one after the other, with
    // no calls interleaved.
    handler.loadMidiFile(first.getData(), static_cast<int>(first.getSize()));
    handler.loadMidiFile(second.getData(), static_cast<int>(second.getSize()));
    // The caller may reuse its buffers at once.
    first.fillWith(0);
    second.fillWith(0);

    const auto calls = listener.waitForFiles(2);
    const juce::StringArray oneFile{"start", "note 1 0.000000 0.500000 36 1", "signatures 120.000000", "tempo 120.000000", "end"};
    juce::StringArray both(oneFile);
    both.addArray({"start", "note 1 0.000000 0.500000 46 2", "signatures 120.000000", "tempo 120.000000", "end"});
    EXPECT_EQ(calls, both);
}

TEST_F(MidiReading, ReadsLargeFilesInTime)
{
    // 50,000 tempo changes and 50,000 notes of one key, each ended by the next note-on: the
    // framework's own matching and tick conversion would take quadratic time over these.
    juce::MidiMessageSequence events;
    const int notes = 50000;
    const double step = 0.0125;  // 12 ticks
    for (int index = 0; index < notes; ++index) {
        events.addEvent(juce::MidiMessage::tempoMetaEvent(500000), ticks(index * step));
        events.addEvent(juce::MidiMessage::noteOn(10, 42, velocity(100)), ticks(index * step));
    }
    // The time limit is the 30 seconds in waitForFiles: a slower reader leaves the list short and
    // the size check below fails.
    const auto calls = report(writeMidiFile(makeMidiFile({events})));
    // The last note never ends; every other one lasts one step.
    ASSERT_EQ(calls.size(), 4 + notes - 1);
    // Events per step: tempo, the note-off the reader inserts, note-on; the first step has no
    // note-off, so note k ends at event 3(k + 1).
    EXPECT_EQ(calls[1], "note 3 0.000000 0.012500 42 100");
    // calls[0] is "start", so note k is at calls[k + 1]. The last finished note has k = 49,998: it
    // starts at 624.975 seconds and ends at event 149,997.
    EXPECT_EQ(calls[notes - 1],
              "note " + juce::String(3 * (notes - 1)) + " " + describe((notes - 2) * step) + " 0.012500 42 100");
}

// --- files that cannot be read -----------------------------------------------------------------

// A standard MIDI file of format 1 and 480 ticks per quarter note around raw track chunks.
juce::MemoryBlock rawFile(const std::vector<std::vector<juce::uint8>>& trackChunks, int declaredTracks = -1)
{
    juce::MemoryOutputStream out;
    const int tracks = declaredTracks >= 0 ? declaredTracks : static_cast<int>(trackChunks.size());
    out.write("MThd", 4);
    out.writeIntBigEndian(6);
    out.writeShortBigEndian(1);
    // The cast keeps the low 16 bits, so 0xffff is written as the bytes ff ff.
    out.writeShortBigEndian(static_cast<short>(tracks));
    out.writeShortBigEndian(480);
    for (const auto& chunk : trackChunks) {
        out.write("MTrk", 4);
        out.writeIntBigEndian(static_cast<int>(chunk.size()));
        out.write(chunk.data(), chunk.size());
    }
    return out.getMemoryBlock();
}

// Read whole, this chunk is reported as "note 1 0.000000 0.100000 38 100": a tenth of a second is
// 96 ticks at 960 per second.
const std::vector<juce::uint8> note38{0x00, 0x99, 38, 100, 0x60, 0x89, 38, 0, 0x00, 0xff, 0x2f, 0x00};

struct DamagedCase {
    const char* name;
    juce::MemoryBlock bytes;
};

class DamagedFiles : public MidiReading, public ::testing::WithParamInterface<DamagedCase> {};

// A file that cannot be read whole is logged and reports no note at all, but the listener still
// hears the song's start and end, with no signatures and the default tempo.
TEST_P(DamagedFiles, ReportNothingHalfMade)
{
    EXPECT_EQ(report(GetParam().bytes), nothingReadable);
}

// Writes the header bytes unchanged, which allows header lengths and time divisions that rawFile
// cannot produce.
juce::MemoryBlock withHeader(std::initializer_list<juce::uint8> header, const std::vector<juce::uint8>& chunk)
{
    juce::MemoryBlock bytes(header.begin(), header.size());
    bytes.append("MTrk", 4);
    // Only the lowest byte of the big-endian length is filled in, so the chunk must be no longer
    // than 255 bytes.
    const juce::uint8 size[] = {0, 0, 0, static_cast<juce::uint8>(chunk.size())};
    bytes.append(size, 4);
    bytes.append(chunk.data(), chunk.size());
    return bytes;
}

// Several cases wrap the good note38 chunk, so the fault is in the header alone. With 0xffff
// declared tracks even that whole track is not reported, whereas with 50 declared, in the test
// below, it is.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFiles,
    ::testing::Values(
        DamagedCase{"NotAMidiFile", juce::MemoryBlock("this is not a standard MIDI file", 32)},
        DamagedCase{"Empty", juce::MemoryBlock()}, DamagedCase{"MissingTracks", rawFile({}, 50)},
        DamagedCase{"TooManyTracksToCount", rawFile({note38}, 0xffff)},
        DamagedCase{"MetaEventLongerThanItsTrack", rawFile({{0x00, 0xff, 0x01, 0xff, 0xff, 0xff, 0x7f, 'a'}})},
        DamagedCase{"ShortTempo", rawFile({{0x00, 0xff, 0x51, 0x01, 0x07, 0x00, 0xff, 0x2f, 0x00}})},
        DamagedCase{"DenominatorBeyondAnyCount", rawFile({{0x00, 0xff, 0x58, 0x04, 0x04, 200, 24, 8, 0x00, 0xff, 0x2f, 0x00}})},
        DamagedCase{"DataWithoutStatus", rawFile({{0x00, 38, 100, 0x00, 0xff, 0x2f, 0x00}})},
        DamagedCase{"ValueAbove127", rawFile({{0x00, 0x99, 38, 0xe4, 0x00, 0xff, 0x2f, 0x00}})},
        DamagedCase{"EventTimeCutOff", rawFile({{0x00, 0x99, 38, 100, 0x81, 0x80}})},
        DamagedCase{"ZeroTimeDivision", withHeader({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0}, note38)},
        DamagedCase{"SmpteWithoutTicks", withHeader({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0xe7, 0}, note38)},
        DamagedCase{"LongerHeader", withHeader({'M', 'T', 'h', 'd', 0, 0, 0, 8, 0, 1, 0, 1, 1, 0xe0, 0, 0}, note38)}),
    [](const auto& generated) { return std::string(generated.param.name); });

// A damaged or missing track ends the reading: the whole tracks before it are reported, nothing
// of it or of the tracks after it.
TEST_F(MidiReading, ReportsOnlyTheWholeTracksBeforeADamagedOne)
{
    const std::vector<juce::uint8> note40{0x00, 0x99, 40, 100, 0x60, 0x89, 40, 0, 0x00, 0xff, 0x2f, 0x00};
    const juce::StringArray firstTrackOnly{"start", "note 1 0.000000 0.100000 38 100", "signatures 120.000000",
                                           "tempo 120.000000", "end"};
    struct Case {
        const char* name;
        juce::MemoryBlock bytes;
    };
    const Case cases[] = {
        {"a cut second track", rawFile({note38, {0x00, 0x99, 40, 100, 0x00}})},
        {"a damaged second track before a good third", rawFile({note38, {0x00, 38, 100, 0x00, 0xff, 0x2f, 0x00}, note40})},
        {"declared tracks missing", rawFile({note38}, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler and listener serve all the cases in turn, so the calls and the count of the
        // previous case must go before report() waits for one file again.
        listener.clear();
        EXPECT_EQ(report(c.bytes), firstTrackOnly);
    }
}

TEST_F(MidiReading, EveryTruncationOfAGoodFileReportsOnlyItsWholeTracks)
{
    const auto firstTrack =
        track({at(juce::MidiMessage::tempoMetaEvent(500000), 0.0), at(juce::MidiMessage::timeSignatureMetaEvent(3, 4), 0.0),
               at(juce::MidiMessage::noteOn(10, 38, velocity(100)), 1.0), at(juce::MidiMessage::noteOff(10, 38), 1.25)});
    const auto whole = writeMidiFile(makeMidiFile({
        firstTrack,
        track({at(juce::MidiMessage::noteOn(10, 36, velocity(100)), 0.5), at(juce::MidiMessage::noteOff(10, 36), 0.75)}),
    }));
    // A file holding just the first track supplies the expected report for every cut that leaves
    // that track whole, so the text need not be repeated here.
    const auto firstTrackFile = writeMidiFile(makeMidiFile({firstTrack}));
    const auto firstTrackReport = report(firstTrackFile);
    // Start, one note, signatures, tempo and end. Without this check a failed load here would
    // become the expected result for the later cuts.
    ASSERT_EQ(firstTrackReport.size(), 5);

    // The first track's chunk ends after the 14-byte header, its 8-byte chunk head and its size.
    const auto* bytes = static_cast<const juce::uint8*>(whole.getData());
    // Offset 18 is the 14-byte header plus the four letters "MTrk", where the chunk's big-endian
    // length is stored.
    const int firstTrackEnd = 14 + 8 + static_cast<int>(juce::ByteOrder::bigEndianInt(bytes + 18));
    const int length = static_cast<int>(whole.getSize());
    listener.clear();
    // The cuts run from no bytes at all to one byte short of the whole file. The full length is
    // left out because it would report both tracks.
    for (int cut = 0; cut < length; ++cut)
        handler.loadMidiFile(whole.getData(), cut);
    const auto calls = listener.waitForFiles(length);

    int next = 0;
    for (int cut = 0; cut < length; ++cut) {
        // A cut exactly at firstTrackEnd keeps the last byte of the first track, so from there on
        // its report is expected. One byte less must give nothing.
        const auto& expected = cut >= firstTrackEnd ? firstTrackReport : nothingReadable;
        for (const auto& call : expected)
            ASSERT_EQ(calls[next++], call) << "cut after " << cut << " bytes";
    }
    // Catches surplus calls after the last expected report, which the loop above would not look
    // at.
    EXPECT_EQ(next, calls.size());
}

TEST_F(MidiReading, BytesAfterTheLastTrackAreTolerated)
{
    auto bytes = rawFile({note38});
    // The header declares one track, so these four bytes lie beyond everything it promises and
    // must not change the report.
    bytes.append("junk", 4);
    EXPECT_EQ(
        report(bytes),
        juce::StringArray({"start", "note 1 0.000000 0.100000 38 100", "signatures 120.000000", "tempo 120.000000", "end"}));
}

}  // namespace
