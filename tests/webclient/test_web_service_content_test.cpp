// The test web service's authored content as the app reads it: every body parses with the app's
// response records, the libraries cover the embedded sample names, the kits refer only to sounds
// that exist, and the song files are a readable MIDI file and decodable MP3 tracks.
#include "models/responses/drum_kit_response.h"
#include "models/responses/library_response.h"
#include "services/api/kelvanto_transformer.h"
#include "services/database/sample_resource_name.h"
#include "utils/images/asset_bundle.h"
#include "support/sample_catalogue.h"
#include "support/web_service_test.h"
#include "web_service/song_files.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace kelvanto::testing {
namespace {

// Checks the test web service's content by fetching it signed in and reading it back with the
// app's own records or with JUCE's MIDI and MP3 readers. The fixture signs in before each test,
// and get() fetches a path and hands back its parsed JSON. Song files are fetched as bytes
// instead, and readChart() turns a MIDI answer into a Chart, so that levels can be compared with
// each other and with the tracks. The two suites at the end use no service: they feed literal
// values to the user records and to DateTime.
class TestWebServiceContentTest : public WebServiceTest {
protected:
    void SetUp() override
    {
        WebServiceTest::SetUp();
        signIn(content_ids::drummerEmail);
    }
    Json get(const std::string& path) { return await(client().authClient().get(path)).data; }
};

TEST_F(TestWebServiceContentTest, LibrariesCoverTheEmbeddedSampleNamesOfTheirKit)
{
    // Sets, so a sample used by several parts counts once and the order of the answer does not
    // matter. Libraries are keyed by name: two of the same name would pool their samples here and
    // keep the later version.
    std::map<std::string, std::set<std::string>> namesByLibrary;
    std::map<std::string, std::string> versions;
    for (const auto& body : get("/libraries")) {
        const auto library = LibraryResponse::fromJson(body);
        versions[library.name] = library.version;
        for (const auto& part : library.parts)
            for (const auto& sample : part.sound.samples)
                namesByLibrary[library.name].insert(sampleResourceName(sample.soundFile));
    }
    EXPECT_EQ(versions["Standard"], "1.1.0") << "newer than the built-in 1.0";

    // rfind with position 0 can match only at the very start, so this is a prefix test. Catalogue
    // names with neither prefix are left out of the comparison.
    std::set<std::string> standard, jazz;
    for (const auto name : expectedSampleCatalogue) {
        if (name.rfind("Jazz_", 0) == 0)
            jazz.insert(std::string(name));
        else if (name.rfind("SampleLibraries_Standard_", 0) == 0)
            standard.insert(std::string(name));
    }
    // Erasing a name that is absent does nothing, so the comparison below holds whether or not the
    // service lists this sample.
    namesByLibrary["Standard"].erase("SampleLibraries_Standard_Metronome_metronome_flac");  // as the built-in library names it
    // Set equality works both ways: a sample the service lacks fails the test, and so does one the
    // catalogue does not know.
    EXPECT_EQ(namesByLibrary["Jazz"], jazz);
    EXPECT_EQ(namesByLibrary["Standard"], standard);
}

// The kit picture draws each part from "assets/" and its picture name; a name the app's pictures
// do not hold leaves that part, or a whole kit, blank.
TEST_F(TestWebServiceContentTest, EveryPartPictureResolvesInTheAppsPictures)
{
    // Counted so that an empty or very short answer cannot pass merely because the loop had little
    // to check.
    int parts = 0;
    for (const auto& body : get("/libraries"))
        for (const auto& part : LibraryResponse::fromJson(body).parts) {
            ++parts;
            EXPECT_TRUE(AssetBundle::shared().contains("assets/" + juce::String(part.imageFile))) << part.imageFile;
        }
    EXPECT_GT(parts, 20);
}

TEST_F(TestWebServiceContentTest, KitsReferOnlyToSoundsOfTheirOwnLibrary)
{
    // Sound ids are grouped by library, so a pad naming a sound that exists only in the other
    // library fails. An unknown library id yields an empty set, which also fails.
    std::map<std::int64_t, std::set<std::int64_t>> soundsByLibrary;
    for (const auto& body : get("/libraries")) {
        const auto library = LibraryResponse::fromJson(body);
        for (const auto& part : library.parts)
            soundsByLibrary[library.id].insert(part.sound.id);
    }
    const Json kits = get("/drumkits");
    ASSERT_EQ(kits.size(), 2u);
    for (const auto& body : kits) {
        const auto kit = DrumKitResponse::fromJson(body);
        SCOPED_TRACE(kit.name);
        // Without pads the loop below would check nothing and the kit would pass.
        EXPECT_FALSE(kit.pads.empty());
        for (const auto& pad : kit.pads) {
            EXPECT_EQ(pad.libraryId, kit.libraryId);
            for (const auto sound : pad.soundIds)
                EXPECT_TRUE(soundsByLibrary[pad.libraryId].count(sound)) << "pad " << pad.id << " names sound " << sound;
        }
    }
}

TEST_F(TestWebServiceContentTest, CoursesChaptersAndLevelsAnswerInTheirShapes)
{
    const Json courses = get("/courses");
    ASSERT_EQ(courses.size(), 3u);
    for (const auto& course : courses) {
        EXPECT_FALSE(course.contains("chapters")) << "the catalogue lists courses only";
        // The type matters as well as the value: a count sent as 3.0 is not an integer to this
        // check. The tempo further down may be either kind of number.
        for (const char* key : {"id", "level", "chapterCount", "earnedTensionRods", "earnedDrumHeads", "earnedDrumKeys"})
            EXPECT_TRUE(course[key].is_number_integer()) << key;
    }
    const Json course = get("/courses/2");
    ASSERT_EQ(course["chapters"].size(), 2u);
    EXPECT_EQ(course["summary"], "Lock in the backbeat, then fill the gaps.") << "every course card has its line";
    // Detail grows step by step: the catalogue leaves out chapters, a course leaves out its
    // chapters' parts, and only the chapter itself lists them.
    EXPECT_FALSE(course["chapters"][0].contains("parts"));

    const Json chapter = get("/courses/2/chapters/21");
    EXPECT_TRUE(chapter["bpm"].is_number());
    std::vector<std::string> levels;
    for (const auto& part : chapter["parts"])
        levels.push_back(part["difficulty"]);
    // Compared as a sequence, so the levels must also come in order of difficulty.
    EXPECT_EQ(levels, (std::vector<std::string>{"Basic", "Moderate", "Challenging"}));

    // From here on get() answers for this second account, so checks of the drummer's content
    // belong above this line.
    signIn(content_ids::soloEmail);
    EXPECT_EQ(get("/courses").size(), 1u) << "the one-course account";
    EXPECT_EQ(get("/drumkits").size(), 1u) << "the one-kit account";
}

// What a chart holds as the app's song reader reads it: the tempo, the drum notes (above 28) and
// the section markers (1 to 28), in seconds.
struct Chart {
    double bpm = 0.0;
    std::vector<std::pair<double, int>> drums;  // start, note
    std::vector<std::tuple<double, double, int>> sections;  // start, end, marker note
    double end = 0.0;  // the file's last event
};

// Gathers the events of all tracks into one chart with times in seconds. Bytes that are not a MIDI
// file give an empty chart, which the callers notice by its missing drum notes or zero tempo.
Chart readChart(const AnswerBytes& bytes)
{
    Chart chart;
    juce::MidiFile midi;
    // The stream reads the answer's bytes in place without copying them, so they must outlive it.
    juce::MemoryInputStream stream(bytes.data(), bytes.size(), false);
    // The second argument pairs each note-on with its note-off. Without it noteOffObject stays
    // null, and the loop below would skip every note.
    if (!midi.readFrom(stream, true))
        return chart;
    // Has to come before the loop, which would otherwise record ticks as seconds.
    midi.convertTimestampTicksToSeconds();
    for (int track = 0; track < midi.getNumTracks(); ++track)
        for (const auto* event : *midi.getTrack(track)) {
            const auto& message = event->message;
            chart.end = std::max(chart.end, message.getTimeStamp());
            // The message gives seconds per quarter note: 0.857143 s becomes 60 / 0.857143, about
            // 70 bpm. If a file has several tempo events, the last one read wins.
            if (message.isTempoMetaEvent())
                chart.bpm = 60.0 / message.getTempoSecondsPerQuarterNote();
            if (!message.isNoteOn() || event->noteOffObject == nullptr)
                continue;
            // Note 36 is kept as a drum hit with its start only, while 28 or lower becomes a
            // section lasting until its note-off. A marker held from 0 to 20 s is stored as (0,
            // 20, note).
            if (message.getNoteNumber() > 28)
                chart.drums.emplace_back(message.getTimeStamp(), message.getNoteNumber());
            else
                chart.sections.emplace_back(message.getTimeStamp(), event->noteOffObject->message.getTimeStamp(),
                                            message.getNoteNumber());
        }
    return chart;
}

// Every chapter's song: at each level a chart of 60 to 120 s, divided without gaps into sections
// that fall at the same seconds at every level (so they line up with the one backing track), at
// the chapter record's tempo at every level, its last note before its end; the tracks as long as the
// charts. The first course's first Basic level: quarter notes on kick and snare at about 70 bpm.
TEST_F(TestWebServiceContentTest, EachChaptersSongIsAGrooveWithSectionsAsLongAsItsTracks)
{
    // Encoded ahead, so that no answer waits for lame longer than the test's time-out.
    for (const auto& song : chapterSongs())
        for (const bool vocals : {false, true})
            songTrack(song, vocals);
    // Each entry is course, chapter and whether the chapter has vocals. The first spells out the
    // tuple type, from which the others take theirs.
    for (const auto& [course, chapter, vocals] :
         {std::tuple{1, 11, true}, {1, 12, false}, {2, 21, false}, {2, 22, true}, {6, 61, false}, {6, 62, false}}) {
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        const std::string path = "/courses/" + std::to_string(course) + "/chapters/" + std::to_string(chapter);
        const double chapterBpm = get(path)["bpm"].get<double>();
        std::vector<Chart> charts;
        // Fetched from easiest to hardest: index 0 is the reference for section times and track
        // length, and each later level is compared with the one before it.
        for (const char* level : {"basic", "moderate", "challenging"})
            charts.push_back(
                readChart(await(client().authClient().get(path + "/" + level + "/midi", ResponseType::bytes)).bytes));
        for (std::size_t level = 0; level < 3; ++level) {
            const Chart& chart = charts[level];
            ASSERT_FALSE(chart.drums.empty());
            ASSERT_GE(chart.sections.size(), 3u) << "sections A, B, C and on";
            EXPECT_GE(chart.end, 60.0 - 1e-3);
            EXPECT_LE(chart.end, 120.0 + 1e-3);
            // Together with the checks for the end and for gaps, this makes the sections tile the
            // whole chart, as in 0 to 20, 20 to 40 and so on up to its end.
            EXPECT_NEAR(std::get<0>(chart.sections.front()), 0.0, 1e-6);
            EXPECT_NEAR(std::get<1>(chart.sections.back()), chart.end, 1e-3);
            for (std::size_t index = 0; index < chart.sections.size(); ++index) {
                EXPECT_NEAR(std::get<0>(chart.sections[index]), std::get<0>(charts[0].sections[index]), 1e-3)
                    << "the same seconds at every level";
                if (index > 0) {
                    EXPECT_NEAR(std::get<0>(chart.sections[index]), std::get<1>(chart.sections[index - 1]), 1e-3) << "no gap";
                }
            }
            // A chart that ends at 90 s must have its last drum note before 89 s.
            EXPECT_LT(chart.drums.back().first, chart.end - 1.0) << "the last note has time to be struck or missed";
            EXPECT_NEAR(chart.bpm, chapterBpm, 1e-3) << "every level plays at the tempo the chapter's record gives";
            if (level > 0) {
                EXPECT_GT(chart.drums.size(), charts[level - 1].drums.size()) << "more notes at each level";
            }
        }
        for (const char* track : {"instrumentals", "vocals"}) {
            SCOPED_TRACE(track);
            // One request serves both outcomes: a chapter without vocals waits for its failure,
            // the others for the bytes.
            const auto answer = client().authClient().get(path + "/" + track, ResponseType::bytes);
            if (std::string(track) == "vocals" && !vocals) {
                EXPECT_EQ(failureMessage(awaitFailure(answer)), "the server answered with status 404")
                    << "a chapter without vocals";
                continue;
            }
            const auto bytes = await(answer).bytes;
            juce::MP3AudioFormat mp3;
            // The inner true gives the stream its own copy of the bytes. The outer one has the
            // stream deleted if no reader can be made; otherwise the reader owns it.
            std::unique_ptr<juce::AudioFormatReader> reader(
                mp3.createReaderFor(new juce::MemoryInputStream(bytes.data(), bytes.size(), true), true));
            ASSERT_NE(reader, nullptr);
            // The tolerance is wider than for the charts because MP3 audio comes in whole frames:
            // 1152 samples last about 26 ms at 44.1 kHz.
            EXPECT_NEAR(static_cast<double>(reader->lengthInSamples) / reader->sampleRate, charts[0].end, 0.1);
        }
    }

    const Chart first =
        readChart(await(client().authClient().get("/courses/1/chapters/11/basic/midi", ResponseType::bytes)).bytes);
    EXPECT_NEAR(first.bpm, 70.0, 3.0);
    const double beat = 60.0 / first.bpm;
    // std::remainder measures the signed distance to the nearest beat, so a note a hair early
    // gives a tiny negative number. With fmod it would give almost a whole beat and fail.
    for (const auto& [start, note] : first.drums) {
        EXPECT_TRUE(note == 36 || note == 38) << note;
        EXPECT_NEAR(std::remainder(start, beat), 0.0, 1e-6) << "on a beat";
    }
    // Also rules out kick and snare struck together, since their distance would be 0.
    for (std::size_t index = 1; index < first.drums.size(); ++index)
        EXPECT_GE(first.drums[index].first - first.drums[index - 1].first, beat - 1e-6) << "one note at a time";
}

TEST(KelvantoTransformerTest, CopiesTheUserAndKeepsTheServicesKitId)
{
    // A user with every optional field null, plus a field the record does not know, which must not
    // make parsing fail.
    const auto unverified = UserResponse::fromJson(Json{{"username", "nico"},
                                                        {"name", "Nico"},
                                                        {"email", "new@example.com"},
                                                        {"verified", false},
                                                        {"timeCreated", "2024-03-01T10:00:00.000Z"},
                                                        {"profileThumbnailUrl", nullptr},
                                                        {"profilePictureUrl", nullptr},
                                                        {"selectedDrumKitId", nullptr},
                                                        {"somethingNew", 1}});
    const User user = KelvantoTransformer::transformUser(unverified);
    EXPECT_EQ(user.id, std::nullopt);
    // The service's boolean becomes a number in the app's user: false is 0 here, and true is 1
    // below.
    EXPECT_EQ(user.verified, 0);
    EXPECT_EQ(user.username, "nico");
    EXPECT_EQ(user.timeCreated, DateTime::parse("2024-03-01T10:00:00.000Z"));
    EXPECT_EQ(user.profilePictureUrl, std::nullopt);
    EXPECT_EQ(user.selectedDrumKitId, std::nullopt);

    // Starting from the record's own JSON also shows that what toJson() writes can be read back by
    // fromJson().
    Json verified = unverified.toJson();
    verified["verified"] = true;
    verified["selectedDrumKitId"] = 12;
    verified["profilePictureUrl"] = "https://pictures.example.com/nico.jpg";
    const User second = KelvantoTransformer::transformUser(UserResponse::fromJson(verified));
    EXPECT_EQ(second.verified, 1);
    EXPECT_EQ(second.selectedDrumKitId, 12);
    EXPECT_EQ(second.profilePictureUrl, "https://pictures.example.com/nico.jpg");

    // A fractional id is refused, not cut down to 12.
    verified["selectedDrumKitId"] = 12.5;
    EXPECT_THROW(UserResponse::fromJson(verified), ResponseFormatError);
    verified.erase("email");
    EXPECT_THROW(UserResponse::fromJson(verified), ResponseFormatError);
}

TEST(TokenTimeTest, ExpirationsCompareAsInstants)
{
    using namespace std::chrono;
    // The 250 microseconds would vanish if any step kept only milliseconds.
    const auto instant = system_clock::time_point(seconds(1893456000) + microseconds(250));  // 2030-01-01T00:00:00.000250Z
    const DateTime utc = DateTime::utcFromTimePoint(instant);
    EXPECT_EQ(utc.toIso8601(), "2030-01-01T00:00:00.000250Z");
    EXPECT_EQ(utc.toTimePoint(), instant);
    EXPECT_EQ(DateTime::parse("2030-01-01T02:00:00.000250+02:00")->toTimePoint(), instant) << "an offset is the same instant";
    // One second before the epoch must fall back into the previous day. With no microseconds to
    // show, the text has three decimals instead of the six above.
    EXPECT_EQ(DateTime::utcFromTimePoint(system_clock::time_point(seconds(-1))).toIso8601(), "1969-12-31T23:59:59.000Z");
}

}  // namespace
}  // namespace kelvanto::testing
