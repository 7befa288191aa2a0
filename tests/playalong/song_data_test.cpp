// The song as the host streams it into the note highway holder: typed messages, renumbered
// events, notifications, the tempo guard, the note tables, and the test songs' MIDI files.
#include "highway_fixture.h"

#include "services/native_messaging.h"

#include "support/test_song.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kelvanto;
using namespace kelvanto::testing;
using runtime::PortValue;

namespace {

// A practice holder on a recording host, fed through the same router the host's messages take,
// with a listener that counts its notifications. The members depend on their order: the holder is
// built on the host, and the subscription comes last, so on the way out the listener goes before
// the holder and the holder before its host.
struct SongStream : ::testing::Test {
    RecordingSongHost host;
    NoteHighwayModel highway{NoteHighwayMode::practice, Course{}, Chapter{}, Difficulty{}, host};
    int notifications = 0;
    runtime::Subscription counting = highway.addListener([this] { ++notifications; });

    // Messages routed as the dispatcher routes them while this holder is registered.
    void play(const std::vector<runtime::PortMessage>& stream)
    {
        // The references live for one call, so a second play() starts a new stream on the same
        // holder rather than on a fresh one.
        HostMessageReferences references;
        references.noteHighwayModel = &highway;
        for (const auto& message : stream)
            routeNativeMessage(message, references, nullptr);
    }
};

TEST_F(SongStream, AWholeSongArrivesWithThreeNotificationsAndUniqueIds)
{
    // 16 drum notes plus 2 markers, which is why 18 entries are expected below while the drum
    // count stays 16.
    const TestSong song = alternatingKickSnare(16);
    play(song.asHostMessages());

    EXPECT_EQ(notifications, 3) << "timeSignaturesSent, sendBpmTempo, sentAllMidi";
    ASSERT_EQ(highway.midis().size(), 16u + 2u);
    EXPECT_EQ(highway.drumNoteCount(), 16);
    // Ids must run 0 to 17 without a gap, so an id is also the entry's index in midis().
    for (size_t i = 0; i < highway.midis().size(); ++i)
        EXPECT_EQ(highway.midis()[i].id, static_cast<int>(i))
            << "ids repeat across the file's tracks; the app numbers by arrival";
    // The markers sit at 16 and 17 because they arrive after the drum notes. The list is in order
    // of arrival, not of time: entry 16 starts at 0.0, like entry 0.
    EXPECT_EQ(highway.midis()[16].note, 1);
    EXPECT_EQ(highway.midis()[16].start, 0.0);
    EXPECT_EQ(highway.midis()[17].start, 4.0);
    ASSERT_EQ(highway.timeSignatures().size(), 1u);
    EXPECT_EQ(highway.timeSignatures()[0].numerator, 4);
    EXPECT_TRUE(highway.allMidiSent());

    // The first drum note and the first marker both came with host id 0: the judge still tells
    // the kick on beat 0 from the intro marker, and the intro keeps its own identity.
    highway.checkIfNoteHit(stroke(36), 0.0, nullptr);
    // Id 0 is the kick; had the judge matched the marker that starts at the same moment, the id
    // would be 16.
    EXPECT_EQ(highway.noteHits().back().midi->id, 0);
    EXPECT_NE(highway.midis()[0], highway.midis()[16]);
}

TEST_F(SongStream, WronglyTypedSongMessagesChangeNothing)
{
    // Opens a stream without notifying, so the zero notifications checked at the end cover this
    // call too.
    highway.startSendingMidi();
    // Each row spoils one thing in an otherwise valid note: the id as a double, the start as an
    // integer, the third value as an integer, the note as a double, the fifth value as a double,
    // and the fifth value left out. A number of the other type is refused, not converted, even
    // where the value would fit exactly.
    const std::vector<PortPayload> badNotes = {
        {PortValue(1.0), PortValue(1.0), PortValue(0.5), PortValue(int32_t{36}), PortValue(int32_t{96})},
        {PortValue(int32_t{1}), PortValue(int32_t{1}), PortValue(0.5), PortValue(int32_t{36}), PortValue(int32_t{96})},
        {PortValue(int32_t{1}), PortValue(1.0), PortValue(int32_t{0}), PortValue(int32_t{36}), PortValue(int32_t{96})},
        {PortValue(int32_t{1}), PortValue(1.0), PortValue(0.5), PortValue(36.0), PortValue(int32_t{96})},
        {PortValue(int32_t{1}), PortValue(1.0), PortValue(0.5), PortValue(int32_t{36}), PortValue(96.0)},
        {PortValue(int32_t{1}), PortValue(1.0), PortValue(0.5), PortValue(int32_t{36})},
    };
    // Called directly instead of through play(), so that the exception reaches the check itself.
    for (const auto& payload : badNotes)
        EXPECT_THROW(highway.addMidiData(payload), std::invalid_argument);
    // A refused payload must leave no half-added note behind, neither in the list nor in the drum
    // count.
    EXPECT_TRUE(highway.midis().empty());
    EXPECT_EQ(highway.drumNoteCount(), 0);

    // The same rule for time signatures: the start has to be a double, both numbers of the
    // signature integers.
    const std::vector<PortPayload> badSignatures = {
        {PortValue(int32_t{0}), PortValue(int32_t{4}), PortValue(int32_t{4})},
        {PortValue(0.0), PortValue(4.0), PortValue(int32_t{4})},
        {PortValue(0.0), PortValue(int32_t{4}), PortValue(4.0)},
    };
    for (const auto& payload : badSignatures)
        EXPECT_THROW(highway.addTimeSignature(payload), std::invalid_argument);
    EXPECT_TRUE(highway.timeSignatures().empty());
    EXPECT_EQ(notifications, 0);
}

TEST_F(SongStream, ATempoThatWouldStallTheClockCountsAs120)
{
    // NaN and infinity need a guard of their own: NaN makes comparisons such as bpm <= 0 false,
    // and infinity is greater than 0, so a plain test for positive numbers would not stop both.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (double bpm : {0.0, -90.0, nan, infinity}) {
        highway.sendBpmTempo(bpm);
        EXPECT_EQ(highway.songBpm(), 120.0) << bpm;
        EXPECT_EQ(highway.currentBpm(), 120.0) << bpm;
        EXPECT_TRUE(std::isfinite(highway.hitWindow()));
    }
    // A usable tempo is kept with its fraction; 96.5 is not rounded.
    highway.sendBpmTempo(96.5);
    EXPECT_EQ(highway.songBpm(), 96.5);
    // The practice tempo has the same guard. It falls back to 120, not to the song's 96.5 or to
    // the value before.
    highway.changeBpmTempo(0.0);
    EXPECT_EQ(highway.currentBpm(), 120.0);
}

TEST_F(SongStream, ANewStreamReplacesTheNotesAndEmptiesTheTimeSignatures)
{
    // The second stream has to win completely: 4 drum notes rather than 8 + 4 = 12, and one time
    // signature rather than two.
    play(alternatingKickSnare(8).asHostMessages());
    play(alternatingKickSnare(4).asHostMessages());
    EXPECT_EQ(highway.midis().size(), 4u + 1u);
    EXPECT_EQ(highway.drumNoteCount(), 4);
    EXPECT_EQ(highway.timeSignatures().size(), 1u);
}

TEST(NoteTables, LanesColoursAndNames)
{
    struct Row {
        int note;
        int lane;
        uint32_t color;
        uint32_t dark;
        const char* drum;
    };
    // Lane 0 does not by itself mean an unmapped note: 49 has it with colours of its own, while 57
    // and 60 have it with 0x00FFFFFF. Those two differ in name alone, "crash" against "unknown".
    // Note 44 shares lane 1 with 42, 46 and 146 but not their colours.
    const std::vector<Row> rows = {
        {36, 3, 0xFF00D900, 0xFF008000, "kick"},          {38, 2, 0xFF007FD5, 0xFF004C80, "snare"},
        {41, 6, 0xFFDE83DE, 0xFF804B80, "low_floor_tom"}, {42, 1, 0xFF7B00CC, 0xFF3D0066, "closed_hihat"},
        {44, 1, 0xFFE58787, 0xFFA66262, "pedal_hihat"},   {45, 5, 0xFFFF9900, 0xFFD58000, "low_tom"},
        {46, 1, 0xFF7B00CC, 0xFF3D0066, "open_hihat"},    {49, 0, 0xFF7F7FDD, 0xFF494980, "crash_1"},
        {50, 4, 0xFFFFCE00, 0xFFD3AA00, "hi_tom"},        {51, 7, 0xFF00D99F, 0xFF00807B, "ride_bow"},
        {53, 7, 0xFF00D99F, 0xFF00807B, "ride_bell"},     {146, 1, 0xFF7B00CC, 0xFF3D0066, "semi_open_hihat"},
        {57, 0, 0x00FFFFFF, 0x00FFFFFF, "crash"},         {60, 0, 0x00FFFFFF, 0x00FFFFFF, "unknown"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(laneOfNote(row.note), row.lane) << row.note;
        EXPECT_EQ(noteColor(row.note), row.color) << row.note;
        EXPECT_EQ(noteColorDark(row.note), row.dark) << row.note;
        EXPECT_EQ(drumName(row.note), row.drum) << row.note;
    }
    // Numbers without a marker, drum notes such as 36 included, give an empty name. The blank at
    // the end of "Intro Fills " is part of the expected text.
    const std::vector<std::pair<int, std::string>> names = {
        {1, "Intro"}, {3, "Intro Fills "}, {12, "Chorus Fills"}, {25, "Transition"}, {26, ""}, {28, ""}, {36, ""}, {0, ""}};
    for (const auto& [note, name] : names)
        EXPECT_EQ(markerName(note), name) << note;
}

TEST(NoteTables, TimeStampsShowWholeMinutesAndSeconds)
{
    // Seconds are cut, not rounded: 65.9 shows 01:05 and 59.999 stays at 00:59. A value a hair
    // below a whole second, such as 19.9999999, still counts as that second. Minutes run on past
    // 59 without hours, and a negative start shows as zero.
    const std::vector<std::pair<double, std::string>> cases = {{65.9, "01:05"},   {3600.0, "60:00"},     {0.0, "00:00"},
                                                               {59.999, "00:59"}, {19.9999999, "00:20"}, {-3.0, "00:00"}};
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    for (const auto& [start, text] : cases)
        EXPECT_EQ((Midi{0, start, 0.0, 36, 96}.timeStampFormatted()), text) << start;
}

TEST(TestSongFile, TheMidiFileReadsBackAsTheSongInSeconds)
{
    TestSong song = alternatingKickSnare(8, 90.0);
    // A second signature at 4 s, so the file has to carry two of them.
    song.timeSignatures.push_back({4.0, 3, 4});
    const juce::MemoryBlock bytes = song.toSmfBytes();
    // The false means the stream reads the block in place without copying it, so bytes must
    // outlive the stream.
    juce::MemoryInputStream stream(bytes, false);
    juce::MidiFile file;
    ASSERT_TRUE(file.readFrom(stream));
    // Has to come before the time stamps are read: until then they are ticks, which cannot be
    // compared with the song's seconds.
    file.convertTimestampTicksToSeconds();

    // Collected track by track, so the comparison below also requires the file's tracks to follow
    // the order of song.events().
    std::vector<std::pair<double, int>> notes;
    int signatures = 0;
    double tempo = 0.0;
    for (int track = 0; track < file.getNumTracks(); ++track) {
        for (const auto* holder : *file.getTrack(track)) {
            const auto& message = holder->message;
            if (message.isNoteOn())
                notes.emplace_back(message.getTimeStamp(), message.getNoteNumber());
            else if (message.isTimeSignatureMetaEvent())
                ++signatures;
            else if (message.isTempoMetaEvent())
                tempo = 60.0 / message.getTempoSecondsPerQuarterNote();
        }
    }
    // A MIDI file stores whole microseconds per beat: 90 bpm becomes 666667, which reads back as
    // about 89.99996. Hence a tolerance instead of equality.
    EXPECT_NEAR(tempo, 90.0, 1e-3);
    EXPECT_EQ(signatures, 2);
    const auto expected = song.events();
    // Stops the test on a different count, since the loop below indexes both lists.
    ASSERT_EQ(notes.size(), expected.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_NEAR(notes[i].first, expected[i].start, 1e-6) << i;
        EXPECT_EQ(notes[i].second, expected[i].note) << i;
    }
}

}  // namespace
