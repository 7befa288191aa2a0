// The preference store: values survive a restart, clearing forgets everything, device ids cannot
// reach the app's own keys, and neither a failed nor an interrupted write damages the file.
#include "runtime/ManualScheduler.h"
#include "services/platform/preference_store.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

using namespace kelvanto;
using platform::PreferenceStore;

// POSIX leaves this declaration to the program. It is handed to posix_spawn below, so the writer
// inherits the environment of the test.
extern char** environ;

namespace {

// Member order matters: the scheduler must exist before it is installed and outlive that
// installation, and the folder must exist before the file path is derived from it.
class PreferenceStoreTest : public ::testing::Test {
protected:
    // Runs the queued end-of-turn work, which includes the store's file write. Until this is
    // called, a change made through a live store is seen in memory only.
    void settle() { scheduler.runUntilIdle(); }

    runtime::ManualScheduler scheduler;
    runtime::ScopedTaskScheduler installed{scheduler};
    testing_support::TemporaryFolder folder;
    std::filesystem::path file = folder.path() / "preferences.json";
};

TEST_F(PreferenceStoreTest, ValuesSurviveARestartWithTheirTypes)
{
    {
        PreferenceStore store(file);
        EXPECT_FALSE(store.getBool("didConnectToDevices").has_value()) << "a new store is empty";
        // This task is kept to watch the write go from pending to done; the other setters' tasks
        // are dropped, and their values are checked through the reopened store instead.
        runtime::Task<void> written = store.setBool("didConnectToDevices", true);
        (void)store.setInt("drumKitChangedCount", 3);
        (void)store.setDouble("volume", 0.25);
        (void)store.setString("shown_drum_kit_TD-17", "yes");
        (void)store.setDeviceName("AA:BB", "Left stick");
        EXPECT_EQ(store.getInt("drumKitChangedCount"), 3) << "reads see writes at once";
        EXPECT_FALSE(written.isDone()) << "the file is written at the end of the turn";
        settle();
        EXPECT_TRUE(written.isDone());
        EXPECT_FALSE(written.hasFailed());
    }
    // The first store is gone by now, so whatever this one returns was read from the file.
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.getBool("didConnectToDevices"), true);
    EXPECT_EQ(reopened.getInt("drumKitChangedCount"), 3);
    EXPECT_EQ(reopened.getDouble("volume"), 0.25);
    EXPECT_EQ(reopened.getString("shown_drum_kit_TD-17"), "yes");
    EXPECT_EQ(reopened.deviceName("AA:BB"), "Left stick");
    EXPECT_FALSE(reopened.getBool("drumKitChangedCount").has_value()) << "a value of another type reads as absent";
    EXPECT_FALSE(reopened.getInt("volume").has_value());

    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "preferences are private to the user";
}

TEST_F(PreferenceStoreTest, ClearForgetsEverythingIncludingDeviceNames)
{
    {
        PreferenceStore store(file);
        (void)store.setBool("didConnectToDevices", true);
        (void)store.setDeviceName("AA:BB", "Left stick");
        // Puts both values on disk first, so that clear() has to change the file and not just drop
        // unwritten changes.
        settle();
        runtime::Task<void> cleared = store.clear();
        // Reads are empty before the scheduler runs again: clearing, like setting, takes effect in
        // memory at once and reaches the file later.
        EXPECT_FALSE(store.containsKey("didConnectToDevices"));
        EXPECT_FALSE(store.deviceName("AA:BB").has_value());
        settle();
        EXPECT_FALSE(cleared.hasFailed());
    }
    PreferenceStore reopened(file);
    EXPECT_FALSE(reopened.containsKey("didConnectToDevices"));
    EXPECT_FALSE(reopened.deviceName("AA:BB").has_value());
}

TEST_F(PreferenceStoreTest, DeviceIdsCannotOverwriteTheAppsOwnKeys)
{
    // The ids cover keys the app sets itself, the two section names of the JSON document, an empty
    // id, a path, characters that JSON must escape, and text beyond ASCII. The id with a nul byte
    // is given its length, 3 + 1 + 6 = 10, because a plain literal would end at the nul and become
    // "nul".
    const std::string hostileIds[] = {"didConnectToDevices",
                                      "drumKitChangedCount",
                                      "settings",
                                      "deviceNames",
                                      "shown_drum_kit_AA",
                                      "",
                                      "../../preferences.json",
                                      "quote\" and \\ backslash",
                                      std::string("nul\0inside", 10),
                                      "Ünïcødé 🥁"};
    {
        PreferenceStore store(file);
        (void)store.setBool("didConnectToDevices", true);
        (void)store.setInt("drumKitChangedCount", 7);
        (void)store.setBool("shown_drum_kit_AA", true);
        // The app's own values are already set, so a device name that landed on one of those keys
        // would replace it and fail the checks below.
        for (const auto& id : hostileIds)
            (void)store.setDeviceName(id, "name of " + id);
        settle();
    }
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.getBool("didConnectToDevices"), true);
    EXPECT_EQ(reopened.getInt("drumKitChangedCount"), 7);
    EXPECT_EQ(reopened.getBool("shown_drum_kit_AA"), true);
    for (const auto& id : hostileIds)
        EXPECT_EQ(reopened.deviceName(id), "name of " + id) << id;
    // The empty braces stand for the end iterator, so the distance is the number of entries in the
    // folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "only the store's own file exists";
}

TEST_F(PreferenceStoreTest, TextThatIsNotUtf8DoesNotStopLaterWrites)
{
    {
        PreferenceStore store(file);
        // The byte 0xff never occurs in UTF-8, and 0xc3 opens a two-byte sequence whose second
        // byte is absent here. The test asks only that the write succeeds and the next value
        // survives; it does not fix what the name reads back as.
        runtime::Task<void> written = store.setDeviceName("\xff\xfe broken", "Snare \xc3");
        (void)store.setBool("didConnectToDevices", true);
        settle();
        EXPECT_FALSE(written.hasFailed());
    }
    EXPECT_EQ(PreferenceStore(file).getBool("didConnectToDevices"), true);
}

TEST_F(PreferenceStoreTest, FailedWriteReportsTheFileAndKeepsTheValueInMemory)
{
    // The parent folder is never created, so the file cannot be written there.
    PreferenceStore store(folder.path() / "missing-folder" / "preferences.json");
    runtime::Task<void> written = store.setBool("didConnectToDevices", true);
    settle();
    // An assertion, because result() is called next to have the stored error thrown.
    ASSERT_TRUE(written.hasFailed());
    try {
        written.result();
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.kind(), runtime::ErrorKind::file);
        EXPECT_NE(std::string(e.what()).find("missing-folder"), std::string::npos) << e.what();
    }
    EXPECT_EQ(store.getBool("didConnectToDevices"), true);
}

TEST_F(PreferenceStoreTest, UnwrittenChangesAreWrittenWhenTheStoreGoesAway)
{
    {
        // settle() is not called in this test, so the store's destructor has to write the pending
        // change.
        PreferenceStore store(file);
        (void)store.setString("key", "value");
    }  // no turn of the scheduler ran
    EXPECT_EQ(PreferenceStore(file).getString("key"), "value");
}

TEST_F(PreferenceStoreTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty)
{
    // The last one nests a value a hundred thousand levels deep: refused while parsing, never copied.
    const std::string deep =
        "{\"settings\": {\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}, \"deviceNames\": {}}";
    // The four cases are a document cut off in the middle of a value, a root that is not an
    // object, a section of the wrong type, and the deep nesting.
    for (const std::string& damaged :
         {std::string("{\"settings\": {\"a\": tr"), std::string("[]"), std::string("{\"settings\": 1}"), deep}) {
        // The unnamed stream is flushed and closed at the end of this statement, so the store
        // opened next finds the whole text.
        std::ofstream(file) << damaged;
        PreferenceStore store(file);
        EXPECT_FALSE(store.containsKey("a")) << damaged.substr(0, 40);
        std::ifstream aside(file.string() + ".corrupt");
        std::stringstream kept;
        kept << aside.rdbuf();
        // Comparing inside EXPECT_TRUE keeps a failure from printing the nested case, which is
        // over 200,000 characters long.
        EXPECT_TRUE(kept.str() == damaged) << "the damaged file is kept for inspection";
        (void)store.setBool("a", true);
        settle();
        EXPECT_EQ(PreferenceStore(file).getBool("a"), true) << "the store works again";
        // Only the main file is removed. The .corrupt copy stays, so each later round also checks
        // that newly damaged content takes the place of the previous copy.
        std::filesystem::remove(file);
    }
}

// Kills the writer program while its temporary file exists, i.e. in the middle of a write.
TEST_F(PreferenceStoreTest, WriteInterruptedByACrashLeavesTheOldFile)
{
    // 64 MiB, or 67,108,864 bytes, makes the write long enough for a poll every 200 microseconds
    // to catch it under way.
    constexpr size_t payloadSize = 64 * 1024 * 1024;
    {
        PreferenceStore store(file);
        (void)store.setString("payload", "old");
        settle();
    }

    bool interrupted = false;
    // The writer may finish between two polls, so a missed attempt is repeated, up to five times.
    for (int attempt = 0; attempt < 5 && !interrupted; ++attempt) {
        const std::string size = std::to_string(payloadSize);
        // Matches what the writer program expects: its own path, the file, the size in decimal and
        // the fill character, which makes argc 4. The pointers refer to strings that live until
        // the end of this attempt.
        char* arguments[] = {const_cast<char*>(PREFERENCE_WRITER_PATH), const_cast<char*>(file.c_str()),
                             const_cast<char*>(size.c_str()), const_cast<char*>("N"), nullptr};
        pid_t writer = 0;
        ASSERT_EQ(posix_spawn(&writer, PREFERENCE_WRITER_PATH, nullptr, nullptr, arguments, environ), 0);

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            bool temporaryExists = false;
            std::error_code ignored;
            // The error code is needed because the temporary file can vanish between being listed
            // and being measured.
            for (const auto& entry : std::filesystem::directory_iterator(folder.path(), ignored)) {
                const auto fileSize = std::filesystem::file_size(entry.path(), ignored);
                // The trailing dot in the prefix leaves out preferences.json itself. A failed
                // file_size() returns the largest possible number, so the size counts only when no
                // error was set; above zero means that writing has begun.
                temporaryExists |= entry.path().filename().string().starts_with("preferences.json.") && !ignored && fileSize > 0;
            }
            if (temporaryExists) {
                ::kill(writer, SIGKILL);
                break;
            }
            int status = 0;
            // WNOHANG returns 0 while the writer still runs. When it returns the pid, the process
            // has been reaped, and setting writer to 0 prevents a second wait for it below.
            if (::waitpid(writer, &status, WNOHANG) == writer) {
                writer = 0;  // finished before we caught it; try again
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (writer != 0) {
            int status = 0;
            ::waitpid(writer, &status, 0);
            // The writer may have exited by itself just before the signal arrived, so the exit
            // status decides whether this attempt counts as an interruption.
            interrupted = WIFSIGNALED(status);
        }

        PreferenceStore store(file);
        const auto payload = store.getString("payload");
        ASSERT_TRUE(payload.has_value()) << "the store must still hold a whole document";
        if (interrupted)
            EXPECT_EQ(*payload, "old");
        else
            EXPECT_TRUE(*payload == "old" || payload->size() == payloadSize);
        // A set-aside copy would mean that the store had found the main file damaged.
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt"));
    }
    EXPECT_TRUE(interrupted) << "the writer was never caught in the middle of a write";
}

}  // namespace
