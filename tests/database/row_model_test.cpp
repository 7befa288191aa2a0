// Row models: their column maps match the tables, records survive a trip through a real file,
// and reading a row checks every value's type.
#include "database_test_support.h"

#include "models/database/assignment.h"
#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/difficulty.h"
#include "models/database/drum_kit.h"
#include "models/database/failed_request.h"
#include "models/database/library.h"
#include "models/database/pad.h"
#include "models/database/pad_sound.h"
#include "models/database/part.h"
#include "models/database/sample.h"
#include "models/database/sound.h"
#include "models/database/user.h"

#include <gmock/gmock.h>

#include <set>

namespace kelvanto::testing {
namespace {

using ::testing::HasSubstr;

// The last value marks the time as UTC, which is written with a closing Z. The fraction is in
// microseconds, so 96 milliseconds are passed as 96000.
DateTime utc(int year, int month, int day, int hour, int minute, int second, int microsecond = 0)
{
    return {year, month, day, hour, minute, second, microsecond, true};
}

// Gives each test an open file of the current schema, to which it adds its own rows.
class RowModelTest : public DatabaseFolderTest {
protected:
    void SetUp() override
    {
        // The base has to run first, because it creates the folder that databaseFile() points
        // into.
        DatabaseFolderTest::SetUp();
        database = DatabaseHandler::openAtCurrentVersion(databaseFile());
    }

    // The row must exist, since front() is taken without a check. The id is bound as a parameter;
    // a table name cannot be bound in SQL and is quoted as an identifier instead.
    ColumnMap storedRow(const std::string& table, std::int64_t id)
    {
        return database->query("SELECT * FROM " + quotedIdentifier(table) + " WHERE id = ?", {id}).front();
    }

    std::shared_ptr<SqliteDatabase> database;
};

// A set drops the order, so a map and a table can be compared by names alone.
std::set<std::string> keysOf(const ColumnMap& map)
{
    std::set<std::string> keys;
    for (const auto& [key, value] : map.items())
        keys.insert(key);
    return keys;
}

TEST_F(RowModelTest, ColumnMapsHoldExactlyTheColumnsOfTheirTables)
{
    // Default records are enough, because toJson() has to write a key for a field without a value
    // too. A table added to the schema is covered only once it has an entry here.
    const std::vector<std::pair<std::string, ColumnMap>> maps = {{"users", User{}.toJson()},
                                                                 {"drum_kits", DrumKit{}.toJson()},
                                                                 {"pads", Pad{}.toJson()},
                                                                 {"pad_sounds", PadSound{}.toJson()},
                                                                 {"parts", Part{}.toJson()},
                                                                 {"sounds", Sound{}.toJson()},
                                                                 {"samples", Sample{}.toJson()},
                                                                 {"libraries", Library{}.toJson()},
                                                                 {"assignments", Assignment{}.toJson()},
                                                                 {"courses", Course{}.toJson()},
                                                                 {"chapters", Chapter{}.toJson()},
                                                                 {"difficulties", Difficulty{}.toJson()},
                                                                 {"failed_requests", FailedRequest{}.toJson()}};
    for (const auto& [table, map] : maps) {
        const auto columns = columnNames(*database, table);
        // The names come from the file itself, and equality works both ways: a column without a
        // key fails, and so does a key without a column.
        EXPECT_EQ(keysOf(map), std::set<std::string>(columns.begin(), columns.end())) << table;
    }
}

TEST_F(RowModelTest, RecordsReadBackUnchangedFromTheFile)
{
    // The three times cover different forms: whole milliseconds, all six digits of a fraction, and
    // a time not marked as UTC. Each has to come back equal, including that mark.
    const DrumKit kit{.id = 2,
                      .kelvantoVersion = "KELVANTO_V2",
                      .name = "Jazz",
                      .presetId = 2,
                      .backendId = 12,
                      .useHiHatGesture = 1,
                      .useSnareGesture = 0,
                      .useRideGesture = 1,
                      .leftHanded = 1,
                      .created = utc(2021, 7, 15, 8, 29, 40, 96000),
                      .updated = utc(2022, 1, 2, 3, 4, 5, 123456),
                      .accessed = {2023, 5, 6, 7, 8, 9, 0, false},
                      .libraryId = 1};
    const User user{.id = 1,
                    .username = "ada",
                    .name = "Ada",
                    .email = "ada@example.org",
                    .verified = 1,
                    .timeCreated = utc(2021, 7, 15, 8, 29, 40, 96000),
                    .profileThumbnailUrl = "https://t",
                    .profilePictureUrl = "https://p",
                    .selectedDrumKitId = 2};
    const Library library{.id = 2, .name = "Jazz", .version = "1.2.0"};
    // The quote and the semicolon would end the literal and start a second statement if the value
    // were pasted into the SQL. Reading it back unchanged, with the user row still there, shows
    // that it was stored as a plain value.
    const Assignment assignment{.id = 1, .deviceName = "TD-17 'kit'; DROP TABLE users;--", .assignmentPartId = 3, .midiNote = 38};
    // A tempo of 120.5 fits the INTEGER column because SQLite keeps a number with a fraction as a
    // real.
    const Chapter chapter{.id = 7,
                          .level = 2,
                          .title = "Swing",
                          .description = "Ride",
                          .bpm = 120.5,
                          .timeSignatures = "4/4, 3/4",
                          .songTitle = "Song",
                          .artist = "Band",
                          .courseId = 3,
                          .hasVocals = 1,
                          .hasInstrumentals = 0,
                          .hasAlbumArt = 1,
                          .earnedBasicTensionRods = 4,
                          .earnedModerateTensionRods = 2,
                          .earnedDrumHead = 1,
                          .recentlyUnlockedModerate = 0,
                          .recentlyUnlockedChallenging = 1};
    const Difficulty difficulty{.id = 9, .unlocked = 1, .difficulty = "Moderate", .chapterId = 7};
    // The missing body is stored as null and has to come back as missing, not as an empty text.
    const FailedRequest request{.id = 1, .url = "/drumkits/4", .method = "PUT", .body = std::nullopt, .type = 0};

    // Parents go first: the user selects kit 2, the chapter belongs to course 3, and the
    // difficulty belongs to chapter 7.
    database->insert("libraries", library.toJson());
    database->insert("drum_kits", kit.toJson());
    database->insert("users", user.toJson());
    database->insert("assignments", assignment.toJson());
    // This course is here only as the parent of chapter 7 and is not read back.
    database->insert("courses",
                     Course{.id = 3, .level = 1, .title = "t", .description = "d", .summary = "s", .chapterCount = 1}.toJson());
    database->insert("chapters", chapter.toJson());
    database->insert("difficulties", difficulty.toJson());
    database->insert("failed_requests", request.toJson());

    EXPECT_EQ(DrumKit::fromJson(storedRow("drum_kits", 2)), kit);
    EXPECT_EQ(User::fromJson(storedRow("users", 1)), user);
    EXPECT_EQ(Library::fromJson(storedRow("libraries", 2)), library);
    EXPECT_EQ(Assignment::fromJson(storedRow("assignments", 1)), assignment);
    EXPECT_EQ(Chapter::fromJson(storedRow("chapters", 7)), chapter);
    EXPECT_EQ(Difficulty::fromJson(storedRow("difficulties", 9)), difficulty);
    EXPECT_EQ(FailedRequest::fromJson(storedRow("failed_requests", 1)), request);
    EXPECT_EQ(rowCount(*database, "users"), 1) << "a quoted value must stay data";

    // The toJson-only models write rows the schema accepts; a pad sound without id gets one.
    database->insert("sounds", Sound{.id = 30, .name = "Brush", .midiNote = 38}.toJson());
    // These rows build on each other as well: the part uses library 2 and sound 30, the sample
    // uses part 30, and the pad sound joins pad 20 to sound 30.
    database->insert("parts", Part{.id = 30, .imageFile = "i.png", .color = "#FF000000", .libraryId = 2, .soundId = 30}.toJson());
    database->insert("samples",
                     Sample{.id = 300, .velocityMin = 1, .velocityMax = 127, .soundFile = "f.flac", .partId = 30}.toJson());
    database->insert("pads",
                     Pad{.id = 20,
                         .type = "HandRow1",
                         .pitch = 1.5,
                         .ccPitch = 0,
                         .yaw = -2.5,
                         .screenX = 0.1,
                         .screenY = 0.2,
                         .zIndex = 3,
                         .libraryId = 2,
                         .drumKitId = 2}
                         .toJson());
    // No id is given, so SQLite assigns one for the INTEGER PRIMARY KEY, and insert() has to
    // return a positive number.
    const auto padSoundId = database->insert("pad_sounds", PadSound{.padId = 20, .soundId = 30}.toJson());
    EXPECT_GT(padSoundId, 0);
    EXPECT_EQ(storedRow("pads", 20)["yaw"], -2.5);
}

// Column affinity is SQLite's rule for converting a value to suit the declared type of its column.
// The readers have to cope with what it leaves in the file.
TEST_F(RowModelTest, ColumnAffinityKeepsTextsAndTurnsNumericTextsIntoNumbers)
{
    DrumKit kit{.id = 2,
                .kelvantoVersion = "2",
                .name = "n",
                .created = utc(2021, 1, 1, 0, 0, 0),
                .updated = utc(2021, 1, 1, 0, 0, 0),
                .accessed = utc(2021, 1, 1, 0, 0, 0),
                .libraryId = 1};
    database->insert("drum_kits", kit.toJson());
    // The same record is stored again under a new id, as the primary key must be unique. "1.5"
    // becomes the real 1.5, where "2" became the integer 2.
    kit.id = 3;
    kit.kelvantoVersion = "1.5";
    database->insert("drum_kits", kit.toJson());

    // The column stores numbers, the record still gets its version text.
    EXPECT_EQ(storedRow("drum_kits", 2)["kelvanto_version"], 2);
    // fromJson() turns the stored number back into text, 2 into "2" and 1.5 into "1.5", so the
    // record does not show the conversion.
    EXPECT_EQ(DrumKit::fromJson(storedRow("drum_kits", 2)).kelvantoVersion, "2");
    EXPECT_EQ(DrumKit::fromJson(storedRow("drum_kits", 3)).kelvantoVersion, "1.5");

    database->insert("courses", Course{.id = 1, .title = "t", .description = "d", .summary = "s"}.toJson());
    // 120.0 has no fraction, so the INTEGER column stores it as the integer 120. The reader must
    // accept an integer for `bpm` for this reason. The time signatures do not look like a number
    // and stay a text.
    Chapter chapter{.id = 1, .bpm = 120.0, .timeSignatures = "4/4, 3/4", .courseId = 1};
    database->insert("chapters", chapter.toJson());
    EXPECT_EQ(storedRow("chapters", 1)["bpm"], 120);  // an integer in the file
    EXPECT_EQ(storedRow("chapters", 1)["time_signatures"], "4/4, 3/4");
    EXPECT_EQ(Chapter::fromJson(storedRow("chapters", 1)).bpm, 120.0);

    // Writes the same text "2" to two columns. "String" is not a type name SQLite knows, so that
    // column gets numeric affinity and stores the number 2, while the TEXT column `title` keeps
    // the text.
    database->execute("UPDATE chapters SET time_signatures = ?, title = ? WHERE id = 1", {"2", "2"});
    EXPECT_EQ(storedRow("chapters", 1)["time_signatures"], 2);
    EXPECT_EQ(storedRow("chapters", 1)["title"], "2");
}

// A valid row of each table that has a reader; the cases below change one value at a time.
ColumnMap validRow(const std::string& table)
{
    // The rows are built once and returned by value, so a case can change its copy without
    // affecting the next. A table name without an entry makes at() throw.
    static const std::map<std::string, ColumnMap> rows = {
        {"users", User{.id = 1}.toJson()},
        {"drum_kits",
         DrumKit{.id = 1,
                 .kelvantoVersion = "KELVANTO_V1",
                 .name = "Standard",
                 .created = utc(2021, 7, 15, 8, 29, 40),
                 .updated = utc(2021, 7, 15, 8, 29, 40),
                 .accessed = utc(2021, 7, 15, 8, 29, 40),
                 .libraryId = 1}
             .toJson()},
        {"libraries", Library{.id = 1, .name = "Standard", .version = "1.0"}.toJson()},
        {"assignments", Assignment{.id = 1, .deviceName = "TD-17", .assignmentPartId = 3, .midiNote = 38}.toJson()},
        {"chapters", Chapter{.id = 1, .bpm = 100.0, .timeSignatures = "4/4", .courseId = 1}.toJson()},
        {"difficulties", Difficulty{.id = 1, .unlocked = 1, .difficulty = "Basic", .chapterId = 1}.toJson()},
        {"failed_requests", FailedRequest{.id = 1, .url = "/u", .method = "PUT", .body = "{}", .type = 1}.toJson()},
    };
    return rows.at(table);
}

// Only the conversion matters here, so the record is dropped. The last branch takes every name not
// listed above it, so a new reader needs a branch of its own before it.
void readRow(const std::string& table, const ColumnMap& row)
{
    if (table == "users")
        User::fromJson(row);
    else if (table == "drum_kits")
        DrumKit::fromJson(row);
    else if (table == "libraries")
        Library::fromJson(row);
    else if (table == "assignments")
        Assignment::fromJson(row);
    else if (table == "chapters")
        Chapter::fromJson(row);
    else if (table == "difficulties")
        Difficulty::fromJson(row);
    else
        FailedRequest::fromJson(row);
}

// One change to one value of a valid row, and the result expected from reading it.
struct ConversionCase {
    std::string table;
    std::string key;
    // An absent value and a ColumnMap() holding null are different cases: the first removes the
    // column from the row, the second leaves it there as null.
    std::optional<ColumnMap> value;  // absent: the key is removed
    std::string error;  // empty: the row converts
};

TEST(RowModelConversion, ChecksTheTypeOfEveryValue)
{
    // The type counts and not the numeric value: 38.0 is refused as `midi_note` because it is a
    // real, and true is refused where an integer belongs. In the other direction, the integer 120
    // is accepted for `bpm`. A removed key is reported as "no such column" and a null as "got
    // null". Whether null passes depends on the field: it does for the id of a user but not for
    // that of a library.
    const ConversionCase cases[] = {
        {"users", "id", ColumnMap(), ""},
        {"users", "email", std::nullopt, ""},
        {"users", "verified", ColumnMap("yes"), "users.verified: expected an integer, got a text of 3 bytes"},
        {"users", "verified", ColumnMap(true), "users.verified: expected an integer"},
        {"users", "time_created", ColumnMap("yesterday"), "users.time_created: expected an ISO-8601 date-time text"},
        {"users", "selected_drum_kit_id", ColumnMap(1.5), "users.selected_drum_kit_id: expected an integer, got a real number"},
        {"drum_kits", "id", std::nullopt, ""},
        {"drum_kits", "name", std::nullopt, "drum_kits.name: expected a text, got no such column"},
        {"drum_kits", "name", ColumnMap(), "drum_kits.name: expected a text, got null"},
        {"drum_kits", "preset_id", ColumnMap("1"), "drum_kits.preset_id: expected an integer"},
        {"drum_kits", "use_hi_hat_gesture", ColumnMap(false), "drum_kits.use_hi_hat_gesture: expected an integer"},
        {"drum_kits", "created", ColumnMap(), "drum_kits.created: expected an ISO-8601 date-time text, got null"},
        {"drum_kits", "kelvanto_version", ColumnMap(2), ""},
        {"drum_kits", "kelvanto_version", ColumnMap(), "drum_kits.kelvanto_version: expected a text"},
        {"libraries", "version", ColumnMap(1), "libraries.version: expected a text, got an integer"},
        {"libraries", "id", ColumnMap(), "libraries.id: expected an integer, got null"},
        {"assignments", "id", std::nullopt, ""},
        {"assignments", "midi_note", ColumnMap(38.0), "assignments.midi_note: expected an integer"},
        {"chapters", "bpm", ColumnMap(120), ""},
        {"chapters", "bpm", ColumnMap("120"), "chapters.bpm: expected a number"},
        {"chapters", "course_id", ColumnMap(), "chapters.course_id: expected an integer, got null"},
        {"chapters", "has_vocals", ColumnMap(), "chapters.has_vocals: expected an integer, got null"},
        {"chapters", "earned_drum_head", std::nullopt, "chapters.earned_drum_head: expected an integer, got no such column"},
        {"chapters", "time_signatures", ColumnMap(4), "chapters.time_signatures: expected a text"},
        {"difficulties", "unlocked", ColumnMap(1.0), "difficulties.unlocked: expected an integer"},
        {"difficulties", "chapter_id", ColumnMap(), "difficulties.chapter_id: expected an integer"},
        {"failed_requests", "body", ColumnMap(), ""},
        {"failed_requests", "url", std::nullopt, "failed_requests.url: expected a text, got no such column"},
        {"failed_requests", "type", ColumnMap("1"), "failed_requests.type: expected an integer"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.table + "." + testCase.key);
        auto row = validRow(testCase.table);
        // Assigning a null would keep the key, so a missing column has to be made with erase().
        if (testCase.value)
            row[testCase.key] = *testCase.value;
        else
            row.erase(testCase.key);
        if (testCase.error.empty()) {
            EXPECT_NO_THROW(readRow(testCase.table, row));
        } else {
            // The exception is caught by hand because its message is checked too. An exception of
            // another type is not caught here and fails the test.
            try {
                readRow(testCase.table, row);
                ADD_FAILURE() << "converted although it should not";
            } catch (const RowFormatError& error) {
                // The expected text may be just the beginning of the message, which is why some
                // cases leave out the "got" part.
                EXPECT_THAT(error.what(), HasSubstr(testCase.error));
            }
        }
    }
    // A row that is an array and not a map of columns has to give the same error type as a wrong
    // value.
    EXPECT_THROW(Library::fromJson(ColumnMap::array()), RowFormatError);
}

// Here the columns are present and null, unlike the cases that remove a key, and the result has to
// equal a record with only its id set.
TEST(RowModelConversion, UserRowWithOnlyAnIdHasEveryOtherFieldAbsent)
{
    const auto user = User::fromJson(ColumnMap{{"id", 4},
                                               {"name", nullptr},
                                               {"username", nullptr},
                                               {"email", nullptr},
                                               {"verified", nullptr},
                                               {"time_created", nullptr},
                                               {"profile_picture_url", nullptr},
                                               {"profile_thumbnail_url", nullptr},
                                               {"selected_drum_kit_id", nullptr}});
    EXPECT_EQ(user, User{.id = 4});
    // The absent time is written as null under its key, so the map still names the column.
    EXPECT_TRUE(user.toJson()["time_created"].is_null());
    // 96000 microseconds are written as .096, three digits with the leading zero kept.
    EXPECT_EQ(User{.timeCreated = utc(2021, 7, 15, 8, 29, 40, 96000)}.toJson()["time_created"], "2021-07-15T08:29:40.096Z");
    EXPECT_EQ(Chapter::fromJson(validRow("chapters")).bpm, 100.0);
    EXPECT_EQ(Chapter{.bpm = 120.5}.toJson()["bpm"], 120.5);
}

TEST(DateTimeText, ParsesIsoTextsAndWritesMilliseconds)
{
    // An offset is converted to UTC: 10:29:40+02:00 becomes 08:29:40Z, and 08:29:40,5-0130 becomes
    // 09:59:40.500Z. At 23:30-01 the added hour carries into the next day, month and year. Digits
    // after the sixth are cut and not rounded, so .0961239 gives .096123. Six digits are written
    // only when three would lose something. A text without a zone stays without one and gets no Z.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"2021-07-15T08:29:40.096Z", "2021-07-15T08:29:40.096Z"},
        {"2021-07-15T08:29:40.096123Z", "2021-07-15T08:29:40.096123Z"},
        {"2021-07-15T08:29:40.0961239z", "2021-07-15T08:29:40.096123Z"},
        {"2021-07-15T08:29:40Z", "2021-07-15T08:29:40.000Z"},
        {"2021-07-15T08:29:40.096", "2021-07-15T08:29:40.096"},
        {"2021-07-15 10:29:40+02:00", "2021-07-15T08:29:40.000Z"},
        {"20210715T082940,5-0130", "2021-07-15T09:59:40.500Z"},
        {"2021-12-31T23:30-01", "2022-01-01T00:30:00.000Z"},
        {"2021-07-15", "2021-07-15T00:00:00.000"},
        {"2024-02-29T12:00:00", "2024-02-29T12:00:00.000"},
    };
    for (const auto& [text, written] : cases) {
        const auto parsed = DateTime::parse(text);
        // Stops the test here on a failed parse, because the next line reads through the optional.
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(parsed->toIso8601(), written) << text;
    }
    // Each text breaks one rule, such as a month 13, a 29 February outside a leap year, an hour
    // 25, text after the Z, a T with no time after it, or an offset of 25 hours.
    for (std::string_view bad : {"", "2021-13-01", "2021-02-29", "2021-07-15T25:00", "15/07/2021", "2021-07-15T08:29:40.096Zjunk",
                                 "2021-07-15T", "2021-07-15T08:29:40+25:00"})
        EXPECT_FALSE(DateTime::parse(bad).has_value()) << bad;
}

// The comparison is exact and case-sensitive. Every other text in the table, including "basic" and
// the empty one, falls through to challenging, so a misspelt level gives no error.
TEST(DifficultyLevel, OnlyBasicAndModerateNameTheirLevels)
{
    const std::pair<const char*, ChapterLevel> cases[] = {{"Basic", ChapterLevel::basic},
                                                          {"Moderate", ChapterLevel::moderate},
                                                          {"Challenging", ChapterLevel::challenging},
                                                          {"challenging", ChapterLevel::challenging},
                                                          {"basic", ChapterLevel::challenging},
                                                          {"", ChapterLevel::challenging}};
    for (const auto& [text, level] : cases)
        EXPECT_EQ(Difficulty{.difficulty = text}.level(), level) << text;
}

TEST(ChapterCoverArt, PointsBelowTheServiceAddress)
{
    // The course id comes before the chapter id in the path, 3 and then 12. The parentheses around
    // the record keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ((Chapter{.id = 12, .courseId = 3}.coverArt("https://api.example.org")),
              "https://api.example.org/courses/3/chapters/12/album-art");
}

}  // namespace
}  // namespace kelvanto::testing
