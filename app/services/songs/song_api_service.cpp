/*
 * Fetches a chapter's song files through the authenticated client and stores them in the song
 * cache. Chapter paths are checked first, because the same text becomes both the web path and the
 * cache folder. The two audio tracks try the cache before the network; the MIDI file is requested
 * on every call and its stored copy is replaced. An empty answer is turned into the no-song error
 * before anything is written.
 */
#include "services/songs/song_api_service.h"

#include "services/api/api_client.h"
#include "services/platform/platform_services.h"

#include <regex>
#include <stdexcept>

namespace kelvanto {

namespace {

SongFileCache songCache()
{
    return SongFileCache(platform::platformServices().directories.songCacheDirectory());
}

// The caller builds the chapter path from two ids; anything else is refused before it reaches the
// web path or the cache.
const std::string& checkedChapterPath(const std::string& chapterPath)
{
    // The whole string has to match: "/courses/3/chapters/12" passes, while
    // "/courses/3/chapters/12/basic" or a trailing slash is refused.
    static const std::regex pattern(R"(/courses/[0-9]+/chapters/[0-9]+)");
    if (!std::regex_match(chapterPath, pattern))
        throw std::invalid_argument("not a chapter path: " + chapterPath);
    // This is the caller's own string, not a copy, so the argument must outlive the use of the
    // result.
    return chapterPath;
}

runtime::Error noSong()
{
    return runtime::Error(runtime::ErrorKind::other, SongApiService::noSongMessage);
}

// A track from the cache, or downloaded and then kept there.
runtime::Task<FileBytes> cachedTrack(std::string chapterPath, std::string webName, std::string fileName)
{
    const auto cache = songCache();
    const auto file = cache.directory(checkedChapterPath(chapterPath)) / fileName;
    // A hit ends here without a request. A file that fails the cache's length and checksum test
    // counts as a miss and is downloaded below.
    if (auto cached = cache.read(file))
        co_return std::move(*cached);
    auto downloaded = co_await SongApiService::downloadBinaryFile(chapterPath + "/" + webName);
    if (!downloaded)
        throw noSong();
    cache.write(file, *downloaded);
    co_return std::move(*downloaded);
}

}  // namespace

const char* SongApiService::levelFolder(int level)
{
    static constexpr const char* folders[] = {"basic", "moderate", "challenging"};
    // The check must come before the array access; with three folders, -1 and 3 both throw.
    if (level < 0 || level > 2)
        throw std::out_of_range("a song level is 0, 1 or 2, not " + std::to_string(level));
    return folders[level];
}

runtime::Task<FileBytes> SongApiService::getMidiFile(std::string chapterPath, int level)
{
    const std::string folder = std::string(checkedChapterPath(chapterPath)) + "/" + levelFolder(level);
    // The folder is made before the request, so a cache that cannot be created fails the call
    // without a download.
    const auto directory = getOrCreateDirectory(folder);
    auto downloaded = co_await downloadBinaryFile(folder + "/midi");
    if (!downloaded)
        throw noSong();
    songCache().write(directory / "midi.mid", *downloaded);
    co_return std::move(*downloaded);
}

runtime::Task<FileBytes> SongApiService::getInstrumentalsFile(std::string chapterPath)
{
    // The web name and the stored name differ. Changing the stored name would make existing copies
    // unreachable, and each chapter's track would be downloaded again.
    return cachedTrack(std::move(chapterPath), "instrumentals", "instruments.mp3");
}

runtime::Task<FileBytes> SongApiService::getVocalsFile(std::string chapterPath)
{
    return cachedTrack(std::move(chapterPath), "vocals", "vocals.mp3");
}

runtime::Task<std::optional<FileBytes>> SongApiService::downloadBinaryFile(std::string path)
{
    HttpResponse answer = co_await ApiClient::instance().authClient().get(std::move(path), ResponseType::bytes);
    if (answer.bytes.empty())
        co_return std::nullopt;
    // The transport's buffer itself: a large track is never held twice.
    co_return std::move(answer.bytes);
}

std::filesystem::path SongApiService::getOrCreateDirectory(const std::string& relativePath)
{
    return songCache().directory(relativePath);
}

}  // namespace kelvanto
