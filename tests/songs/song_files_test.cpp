// Course song files fetched from the test web service and kept in the private song cache.
#include "services/songs/song_api_service.h"
#include "support/web_service_test.h"
#include "web_service/song_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace kelvanto::testing {
namespace {

// The leading slash is required: the same path without it is refused in the test of invalid paths
// below.
constexpr const char* chapter = "/courses/1/chapters/11";

class SongFilesTest : public WebServiceTest {
protected:
    // The base set-up runs before the sign-in, which relies on the fixture it prepares.
    void SetUp() override
    {
        WebServiceTest::SetUp();
        signIn(content_ids::drummerEmail);
    }

    std::filesystem::path cacheRoot() { return services->directories.songCacheDirectory(); }
    std::filesystem::path chapterFolder() { return cacheRoot() / "courses" / "1" / "chapters" / "11"; }
    // Counts the GET requests that reached the service, so an answer from the cache shows as an
    // unchanged number.
    std::size_t downloads(const std::string& path) { return service.requestsTo("GET", path).size(); }

    static FileBytes bytesOf(const std::string& text) { return FileBytes(text.begin(), text.end()); }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // next step sees the full content. An empty string leaves a file of length zero.
    static void overwrite(const std::filesystem::path& file, const std::string& content)
    {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    }
};

// Two identical runs separate the two policies: the MIDI file is requested in both, while each
// track is requested in the first and served from the cache in the second.
TEST_F(SongFilesTest, TracksAreDownloadedOncePerChapterAndTheMidiFileEveryTime)
{
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(await(SongApiService::getMidiFile(chapter, 0)), bytesOf(songMidiFile(*findChapterSong(11), 0)));
        // The second argument of songTrack picks the track: false for the instrumentals, true for
        // the vocals.
        EXPECT_EQ(await(SongApiService::getInstrumentalsFile(chapter)), bytesOf(songTrack(*findChapterSong(11), false)));
        EXPECT_EQ(await(SongApiService::getVocalsFile(chapter)), bytesOf(songTrack(*findChapterSong(11), true)));
    }
    EXPECT_EQ(downloads("/courses/1/chapters/11/basic/midi"), 2u);
    EXPECT_EQ(downloads("/courses/1/chapters/11/instrumentals"), 1u);
    EXPECT_EQ(downloads("/courses/1/chapters/11/vocals"), 1u);
    // The cached name differs from the last part of the URL: "instrumentals" is stored as
    // instruments.mp3.
    EXPECT_TRUE(std::filesystem::is_regular_file(chapterFolder() / "instruments.mp3"));
    EXPECT_TRUE(std::filesystem::is_regular_file(chapterFolder() / "vocals.mp3"));
}

TEST_F(SongFilesTest, EachLevelHasItsOwnFolderAndAnotherLevelIsRefused)
{
    // Level 2 appears as "challenging" both in the request path and in the cache folder.
    EXPECT_EQ(await(SongApiService::getMidiFile(chapter, 2)), bytesOf(songMidiFile(*findChapterSong(11), 2)));
    EXPECT_EQ(downloads("/courses/1/chapters/11/challenging/midi"), 1u);
    EXPECT_EQ(std::filesystem::file_size(chapterFolder() / "challenging" / "midi.mid"),
              songMidiFile(*findChapterSong(11), 2).size());

    // The values just outside the range 0 to 2. The failure arrives as an exception pointer and is
    // rethrown so that its type can be checked.
    for (int level : {-1, 3})
        EXPECT_THROW(std::rethrow_exception(awaitFailure(SongApiService::getMidiFile(chapter, level))), std::out_of_range);
}

TEST_F(SongFilesTest, AnErrorAnswerIsAnErrorAndLeavesNoFile)
{
    // Chapter 12 has no vocal track: the service answers 404 with an error page.
    const auto failure = awaitFailure(SongApiService::getVocalsFile("/courses/1/chapters/12"));
    EXPECT_EQ(failureMessage(failure), "the server answered with status 404");
    EXPECT_FALSE(std::filesystem::exists(cacheRoot() / "courses" / "1" / "chapters" / "12" / "vocals.mp3"));

    // A success status with an empty body is still a failure: it gives noSongMessage and nothing
    // is stored.
    service.scriptAnswer("GET", "/courses/1/chapters/11/instrumentals", ServiceAnswer{200, "", "audio/mpeg"});
    EXPECT_EQ(failureMessage(awaitFailure(SongApiService::getInstrumentalsFile(chapter))), SongApiService::noSongMessage);
    EXPECT_FALSE(std::filesystem::exists(chapterFolder() / "instruments.mp3"));
}

// Damages the same cached track in four ways. Each time the next request must fetch it again and
// the one after that must not.
TEST_F(SongFilesTest, ADamagedCachedTrackIsDownloadedAgain)
{
    const auto track = bytesOf(songTrack(*findChapterSong(11), false));
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> damage;
    };
    const Case cases[] = {
        {"emptied", [](const auto& file) { overwrite(file, ""); }},
        {"cut short",
         [&](const auto& file) {
             // Keeps the first half of the track. The cast gives the iterator offset a signed
             // type.
             overwrite(file, std::string(track.begin(), track.begin() + static_cast<long>(track.size() / 2)));
         }},
        {"changed",
         [&](const auto& file) {
             auto changed = std::string(track.begin(), track.end());
             // XOR with a nonzero value always alters the byte, and the length stays the same, so
             // a comparison of sizes alone would miss this damage.
             changed[changed.size() / 2] ^= 0x55;
             overwrite(file, changed);
         }},
        {"check file lost", [](const auto& file) { std::filesystem::remove(file.string() + ".check"); }},
    };
    // Fills the cache first, which is why the count starts at 1.
    await(SongApiService::getInstrumentalsFile(chapter));
    std::size_t expectedDownloads = 1;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.damage(chapterFolder() / "instruments.mp3");
        EXPECT_EQ(await(SongApiService::getInstrumentalsFile(chapter)), track);
        // The expected count rises by one per case: 2 after the emptied file, up to 5 after the
        // lost check file.
        EXPECT_EQ(downloads("/courses/1/chapters/11/instrumentals"), ++expectedDownloads);
        EXPECT_EQ(await(SongApiService::getInstrumentalsFile(chapter)), track) << "whole again, so served from the cache";
        EXPECT_EQ(downloads("/courses/1/chapters/11/instrumentals"), expectedDownloads);
    }
}

TEST_F(SongFilesTest, TheCacheIsPrivateAndNoNameOrLinkLeadsOutOfIt)
{
    await(SongApiService::getVocalsFile(chapter));
    // The struct keyword is needed because the function stat hides the type of the same name.
    struct stat status {};
    ASSERT_EQ(::stat(cacheRoot().c_str(), &status), 0);
    // The mask keeps the permission bits and drops the file type. 0700 gives access to the owner
    // alone.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(chapterFolder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // In turn: climbing out of the cache, ending in a parent step, lacking the leading slash, and
    // having a letter where an id belongs.
    for (const char* path :
         {"/courses/1/chapters/../../../etc", "/courses/1/chapters/11/..", "courses/1/chapters/11", "/courses/x/chapters/1"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(std::rethrow_exception(awaitFailure(SongApiService::getVocalsFile(path))), std::invalid_argument);
    }

    // A link planted where a track goes is replaced, not written through, and its target is never read.
    const auto victim = folder.getChildFile("victim.txt").getFullPathName().toStdString();
    overwrite(victim, "keep me");
    // Creating the link would throw if the name were taken. Removing a file that does not exist is
    // no error.
    std::filesystem::remove(chapterFolder() / "instruments.mp3");
    std::filesystem::create_symlink(victim, chapterFolder() / "instruments.mp3");
    EXPECT_EQ(await(SongApiService::getInstrumentalsFile(chapter)), bytesOf(songTrack(*findChapterSong(11), false)));
    EXPECT_FALSE(std::filesystem::is_symlink(chapterFolder() / "instruments.mp3"));
    std::ifstream kept(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");

    // A linked chapter folder is refused.
    std::filesystem::create_directories(folder.getChildFile("elsewhere").getFullPathName().toStdString());
    // Chapter 12 has not been requested in this test, so its folder name is still free for the
    // link.
    std::filesystem::create_directory_symlink(folder.getChildFile("elsewhere").getFullPathName().toStdString(),
                                              cacheRoot() / "courses" / "1" / "chapters" / "12");
    const auto refused = awaitFailure(SongApiService::getVocalsFile("/courses/1/chapters/12"));
    // The text is checked because this chapter's vocals would fail anyway with status 404. Only
    // the message shows that the link was the reason.
    EXPECT_NE(failureMessage(refused).find("symbolic link"), std::string::npos) << failureMessage(refused);
}

TEST_F(SongFilesTest, ADownloadSurvivesATokenRefreshAsBytes)
{
    // Signs in again with a lifetime of minus sixty seconds, so the access token has already
    // expired when the download starts.
    signIn(content_ids::drummerEmail, std::chrono::seconds(-60));
    EXPECT_EQ(await(SongApiService::getMidiFile(chapter, 1)), bytesOf(songMidiFile(*findChapterSong(11), 1)));
    // Exactly one refresh is expected, after which the download completes with the unaltered MIDI
    // bytes.
    EXPECT_EQ(service.requestsTo("POST", "/security/get-access-token").size(), 1u);
}

}  // namespace
}  // namespace kelvanto::testing
