// Damaged, foreign and read-only database files through the app's real start-up in its root
// view, on the program's XDG folders: what the player sees, the file set aside byte for byte, the
// new file in use, a folder that cannot hold a database, and a file that can be read but not
// written.
#include "database/database_test_support.h"
#include "support/fake_host_exports.h"
#include "support/find_child.h"
#include "support/read_only_bind_mount.h"

#include "runtime/ManualScheduler.h"
#include "screens/app/app_session.h"
#include "screens/app/kelvanto_app.h"
#include "screens/app/startup_error_page.h"
#include "services/database/assignment_database_service.h"
#include "services/kelvanto_interop.h"
#include "services/native_messaging.h"
#include "shell/package_info.h"
#include "state/user_model.h"
#include "widgets/dialogs/error_dialog.h"
#include "widgets/dialogs/local_data_notices.h"
#include "widgets/kelvanto_toast.h"

#include <gmock/gmock.h>

#include <dlfcn.h>
#include <unistd.h>

namespace kelvanto::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// RTLD_DEFAULT searches the symbols of the running process, so the fake host functions linked into
// this test program answer in place of a real host. A name that is not found gives null.
void* lookUpInThisProgram(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}

// SetUp and TearDown both walk this list, so a variable added here is set for the test and also
// removed after it.
constexpr const char* xdgVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};

// Each test runs against its own folder and a manual clock. The usual order is to write a profile,
// change or mount its files while the database is closed, and then call start, which opens them as
// the app does. The scoped scheduler refers to the clock, so the clock has to be declared first.
class StartWithLocalData : public DatabaseFolderTest {
protected:
    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler scoped{clock};
    juce::Component rootView;

    void SetUp() override
    {
        // The base comes first because it provides the folder that the XDG paths below are built
        // on.
        DatabaseFolderTest::SetUp();
        fake_host::reset();
        fake_host::permissionAnswer = 1;
        interop::setSymbolLookupForTesting(&lookUpInThisProgram, true);
        hostMessageReferences() = {};
        packageInfo().reset();
        // Each variable points to a subfolder with its own name, so the three kinds of data stay
        // apart. This has to be done before anything asks for the app's folders.
        for (const char* variable : xdgVariables)
            ::setenv(variable, folder.getChildFile(variable).getFullPathName().toRawUTF8(), 1);
        rootView.setSize(831, 751);
    }

    void TearDown() override
    {
        // The scope's root and the host references are process-wide pointers to objects of the
        // finished session, so they are cleared first. The base comes last, once no variable
        // points into its folder.
        runtime::AppScope::setRoot(nullptr);
        hostMessageReferences() = {};
        for (const char* variable : xdgVariables)
            ::unsetenv(variable);
        DatabaseFolderTest::TearDown();
    }

    // With the variables from SetUp this is the folder the app itself uses: XDG_DATA_HOME is
    // <folder>/XDG_DATA_HOME, and the app adds Kelvanto to it.
    juce::File dataFolder() const { return folder.getChildFile("XDG_DATA_HOME/Kelvanto"); }
    juce::File appDatabase() const { return dataFolder().getChildFile("kelvanto_database.db"); }
    juce::File preferencesFile() const { return folder.getChildFile("XDG_CONFIG_HOME/Kelvanto/preferences.json"); }

    // What an earlier run left: a kit assignment, a preference and, when asked, a signed-in
    // player's row.
    void writeWorkingProfile(bool withUser = true)
    {
        // The app's own set-up creates the file, so it has the current tables and version, and the
        // damage done later is the one thing wrong with it.
        DatabaseHandler::Environment environment;
        environment.directory = dataFolder();
        DatabaseHandler::configure(environment);
        DatabaseHandler::setupDatabaseNow();
        auto& database = *DatabaseHandler::database();
        if (withUser)
            database.execute("INSERT INTO users (name, email, verified) VALUES ('Ada', 'ada@example.com', 1)");
        database.execute("INSERT INTO assignments (device_name, assignment_part_id, midi_note) VALUES ('TD-17', 3, 38)");
        // The database must be closed before the test damages or mounts the file, and so that
        // start opens it anew instead of using this connection.
        DatabaseHandler::closeForTesting();
        ASSERT_TRUE(preferencesFile().getParentDirectory().createDirectory().wasOk());
        // This key is a marker: the damaged file tests look for it after the start to see whether
        // the old preferences were dropped along with the old data.
        ASSERT_TRUE(preferencesFile().replaceWithText(R"({"drumKitChangedCount": 3})"));
    }

    std::unique_ptr<AppSession> start()
    {
        // The session puts its content into rootView and must be kept by the caller for as long as
        // the content is examined. Start-up runs on the manual clock, so one drain has to finish
        // it.
        auto session = std::make_unique<AppSession>(rootView);
        clock.runUntilIdle();
        EXPECT_TRUE(session->started().isDone());
        return session;
    }

    // The app's drum kit assignment store writes the new file and reads it back.
    std::vector<Assignment> storeAnAssignment()
    {
        // Writes one pedal hi-hat assignment with note 44 under the name "Kit" and reads that kit
        // back. A failed write or read gives an empty list, so callers recognise a refused change
        // by the empty result.
        auto written = AssignmentDatabaseService::insertAssignments({{AssignmentStepType::pedalHiHat, 44}}, "Kit");
        clock.runUntilIdle();
        EXPECT_TRUE(written.isDone());
        if (written.hasFailed())
            return {};
        auto read = AssignmentDatabaseService::fetchAssignments("Kit");
        clock.runUntilIdle();
        return read.isDone() && !read.hasFailed() ? read.result() : std::vector<Assignment>{};
    }
};

// A file that cannot be read gives an empty block and no error, so a caller comparing two files
// should first make sure that the expected bytes are not empty.
juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

// One way to spoil a closed, working database, with the reason the app must record for it and a
// piece of the text the player must be shown.
struct DamagedFileCase {
    const char* name;
    std::function<void(const juce::File& file)> damage;
    SetAsideDatabase::Reason reason;
    const char* saying;
};

class DamagedFile : public StartWithLocalData, public ::testing::WithParamInterface<DamagedFileCase> {};

TEST_P(DamagedFile, IsSetAsideWholeAndTheAppStartsSignedOutOnANewFileAndSaysWhere)
{
    writeWorkingProfile();
    GetParam().damage(appDatabase());
    // Taken after the damage, because the damaged bytes are the ones that have to be kept. The
    // size check keeps two empty blocks from passing as equal.
    const auto original = bytesOf(appDatabase());
    ASSERT_GT(original.getSize(), 0u);

    const auto session = start();

    // The session's content is either the app or the start-up error page, so the type of the
    // content tells how the start ended.
    auto* app = dynamic_cast<KelvantoApp*>(session->content());
    ASSERT_NE(app, nullptr) << "the app starts instead of a dead end";
    const auto setAside = DatabaseHandler::setAsideAtStart();
    ASSERT_TRUE(setAside.has_value());
    EXPECT_EQ(setAside->reason, GetParam().reason);
    EXPECT_EQ(setAside->file.getParentDirectory(), dataFolder());
    // The old name stays in front and something is added after a dot, so the file can be
    // recognised without taking the place of the new one.
    EXPECT_TRUE(setAside->file.getFileName().startsWith("kelvanto_database.db.")) << setAside->file.getFileName();
    EXPECT_EQ(bytesOf(setAside->file), original) << "the file is kept byte for byte";

    auto* dialog = findChild<ErrorDialog>(*app);
    ASSERT_NE(dialog, nullptr) << "the player is told";
    const auto said = dialog->messageView().fullText().toStdString();
    EXPECT_THAT(said, HasSubstr(GetParam().saying));
    // The path is broken into lines that fit the dialog.
    EXPECT_THAT(dialog->messageView().fullText().removeCharacters("\n").toStdString(),
                HasSubstr(setAside->file.getFullPathName().toStdString()));
    EXPECT_THAT(said, HasSubstr("Sign in to bring your account"));
    // The database's own wording for errors must not reach the player; the dialog has to explain
    // the matter in plain words.
    EXPECT_THAT(said, Not(HasSubstr("SQL")));
    EXPECT_THAT(said, Not(HasSubstr("malformed")));

    auto* user = runtime::AppScope::root()->find<UserModel>();
    ASSERT_NE(user, nullptr);
    EXPECT_FALSE(user->user().has_value()) << "signed out";
    // The old profile held a count of 3 under this key. Preferences that describe the lost kit
    // must go with it, or they would not match the new file.
    EXPECT_THAT(preferencesFile().loadFileAsString().toStdString(), Not(HasSubstr("drumKitChangedCount")));
    EXPECT_THAT(fake_host::calls(), Not(::testing::IsEmpty())) << "the built-in kit went to the host";

    const auto stored = storeAnAssignment();
    // The new file starts without the old kit, so one insert has to give exactly one assignment
    // and one row in drum_kits.
    ASSERT_EQ(stored.size(), 1u) << "the new file takes changes";
    EXPECT_EQ(stored.front().midiNote, 44);
    EXPECT_EQ(rowCount(*DatabaseHandler::database(), "drum_kits"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(DamagedFileCase{"CutToHalf",
                                      [](const juce::File& file) {
                                          // The first half still holds the SQLite header, so the
                                          // file begins like a valid database and the damage has
                                          // to be found further in.
                                          ASSERT_EQ(::truncate(file.getFullPathName().toRawUTF8(), file.getSize() / 2), 0);
                                      },
                                      SetAsideDatabase::Reason::damaged, "was damaged"},
                      DamagedFileCase{"RandomBytes",
                                      [](const juce::File& file) {
                                          // The fixed seed gives the same 65536 bytes in each run,
                                          // so a failure can be repeated. Here the header is noise
                                          // as well.
                                          juce::Random random(65);
                                          juce::MemoryBlock noise(64 * 1024);
                                          random.fillBitsRandomly(noise.getData(), noise.getSize());
                                          ASSERT_TRUE(file.replaceWithData(noise.getData(), noise.getSize()));
                                      },
                                      SetAsideDatabase::Reason::damaged, "was damaged"},
                      DamagedFileCase{
                          "ATableDropped",
                          [](const juce::File& file) {
                              // The file stays a well-formed SQLite database and lacks one table,
                              // so it is the check of the tables that must find this damage.
                              SqliteDatabase::open(file.getFullPathName().toStdString())->execute("DROP TABLE courses");
                          },
                          SetAsideDatabase::Reason::damaged, "was damaged"},
                      DamagedFileCase{"WrittenByANewerVersion",
                                      [](const juce::File& file) {
                                          // Nothing in the data is spoiled. The number 99 lies
                                          // above the version this program knows, and such a file
                                          // must be reported as newer and not as damaged.
                                          SqliteDatabase::open(file.getFullPathName().toStdString())->setUserVersion(99);
                                      },
                                      SetAsideDatabase::Reason::newerVersion, "written by a newer version of Kelvanto"}),
    [](const auto& generated) { return std::string(generated.param.name); });

// A folder where nothing can be written: the start-up page says so in plain words, with the
// folder, and the file in it is left alone.
TEST_F(StartWithLocalData, AFolderThatCannotBeWrittenShowsTheStartUpPageWithTheFolder)
{
    writeWorkingProfile();
    const auto original = bytesOf(appDatabase());
    // Without its side files SQLite has to create them to read the file, in a folder that takes
    // nothing. (With them, the file would be read as it is, as a read-only file is below.)
    for (const char* suffix : {"-wal", "-shm"})
        appDatabase().getSiblingFile(appDatabase().getFileName() + suffix).deleteFile();
    // Mounted after the profile is written and the side files are gone, since nothing in the
    // folder can be changed from here on.
    ReadOnlyBindMount readOnly(dataFolder().getFullPathName().toStdString());
    if (!readOnly.isMounted())
        GTEST_SKIP() << "only the superuser can make a folder read-only for the superuser";

    const auto session = start();

    auto* page = dynamic_cast<StartupErrorPage*>(session->content());
    ASSERT_NE(page, nullptr);
    const auto said = page->message().toStdString();
    EXPECT_THAT(said, HasSubstr("Kelvanto cannot keep its local data"));
    EXPECT_THAT(said, HasSubstr(dataFolder().getFullPathName().toStdString()));
    EXPECT_THAT(said, Not(HasSubstr("in: ")));
    // Being unable to write is no sign of damage, so the file must not be treated as a damaged
    // one.
    EXPECT_FALSE(DatabaseHandler::setAsideAtStart().has_value());
    readOnly.release();
    EXPECT_EQ(bytesOf(appDatabase()), original);
    // The one entry is the database itself: its side files were removed before the mount and must
    // not have come back.
    EXPECT_EQ(dataFolder().findChildFiles(juce::File::findFilesAndDirectories, false).size(), 1)
        << "nothing set aside or made beside it";
}

// A file that can be read but not written: the app starts on it as it is; the first change that
// fails says so once, and nothing is shown as stored.
TEST_F(StartWithLocalData, AReadOnlyFileStartsAndTheFirstChangeThatFailsSaysSoOnce)
{
    // Signed out, so that nothing at start-up itself has to write.
    writeWorkingProfile(false);
    // The mount covers the file alone. The folder around it still takes new files, so SQLite can
    // make its side files and read the database, unlike in the test above.
    ReadOnlyBindMount readOnly(appDatabase().getFullPathName().toStdString());
    if (!readOnly.isMounted())
        GTEST_SKIP() << "only the superuser can make a file read-only for the superuser";

    const auto session = start();

    auto* app = dynamic_cast<KelvantoApp*>(session->content());
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(DatabaseHandler::setAsideAtStart().has_value());
    EXPECT_EQ(findChild<ErrorDialog>(*app), nullptr);
    EXPECT_EQ(findChild<KelvantoToastWidget>(*app), nullptr) << "nothing is said before a change fails";
    // TD-17 is the kit that writeWorkingProfile stored, with one assignment.
    auto stored = AssignmentDatabaseService::fetchAssignments("TD-17");
    clock.runUntilIdle();
    ASSERT_TRUE(stored.isDone() && !stored.hasFailed());
    EXPECT_EQ(stored.result().size(), 1u) << "what was stored is read as it is";

    // This is the first change that fails. Up to here the app has only read, which is why no toast
    // was expected above.
    EXPECT_TRUE(storeAnAssignment().empty()) << "the change is not shown as stored";
    auto* toast = findChild<KelvantoToastWidget>(*app);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->message(),
              changeNotSavedMessage(appDatabase().getFullPathName().toStdString(), SqliteDatabase::WriteRefusal::readOnly));
    EXPECT_THAT(toast->message().toStdString(), HasSubstr("can be read but not written"));

    // A second failing change. Its result does not matter here; it gives the app the chance to say
    // the same thing twice.
    storeAnAssignment();
    int toasts = 0;
    // findChild gives a single match, so the whole tree is walked to count the toasts. The walk is
    // a std::function captured by reference because it has to call itself.
    std::function<void(juce::Component&)> count = [&](juce::Component& parent) {
        for (auto* child : parent.getChildren()) {
            toasts += dynamic_cast<KelvantoToastWidget*>(child) != nullptr ? 1 : 0;
            count(*child);
        }
    };
    count(*app);
    EXPECT_EQ(toasts, 1) << "said once";
}

}  // namespace
}  // namespace kelvanto::testing
