// The picture cache against the test web service over loopback, with hostile and ordinary
// pictures: quitting while a hostile picture decodes, the memory of failed addresses, requests
// dropped before their job ran, one decode for every size, the bounds on memory and disk while
// pictures come and go, forgetting an account's pictures, and what the log says of an address.
#include "pictures/picture_samples.h"
#include "services/images/network_image_cache.h"
#include "support/message_pump.h"
#include "support/web_service_test.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kelvanto {
namespace {

using testing::ServiceAnswer;

// Keeps the lines written to JUCE's log while it lives.
class LogLines : public juce::Logger {
public:
    LogLines() { juce::Logger::setCurrentLogger(this); }
    ~LogLines() override { juce::Logger::setCurrentLogger(nullptr); }
    void logMessage(const juce::String& message) override { lines.add(message); }
    juce::StringArray lines;
};

class PictureCacheBoundsTest : public testing::WebServiceTest {
protected:
    void TearDown() override
    {
        cache.reset();
        WebServiceTest::TearDown();
    }

    NetworkImageCache::Settings settings(const char* folderName = "images")
    {
        NetworkImageCache::Settings s;
        s.folder = std::filesystem::path(folder.getFullPathName().toStdString()) / folderName;
        s.trustedOrigin = [this] { return urlOrigin(service.baseUrl()); };
        return s;
    }

    std::string pictureUrl(int number) const { return service.baseUrl() + "/pictures/" + std::to_string(number); }
    std::string picturePath(int number) const { return "/pictures/" + std::to_string(number); }
    void serve(int number, std::string bytes, int times = 1)
    {
        service.scriptAnswer("GET", picturePath(number), ServiceAnswer::bytes(std::move(bytes), "image/jpeg"), times);
    }
    std::size_t requestsFor(int number) const { return service.requestsTo("GET", picturePath(number)).size(); }

    // Loads and waits for the delivery; the picture delivered (invalid when it failed).
    juce::Image loadAndWait(NetworkImageCache& from, const std::string& url, juce::Point<int> size = {})
    {
        bool delivered = false;
        juce::Image result;
        auto ticket = from.load(url, {}, size, [&](const juce::Image& picture) {
            delivered = true;
            result = picture;
        });
        EXPECT_TRUE(testing::pumpMessagesUntil([&] { return delivered; }, testing::generousMs(10000))) << url;
        return result;
    }

    std::unique_ptr<NetworkImageCache> cache;
};

TEST_F(PictureCacheBoundsTest, QuittingWhileAHostilePictureDecodesEndsPromptly)
{
    // Bounds wide enough that only quitting stops this picture: every one of its 2649 scans
    // passes over 786432 blocks.
    auto wide = settings();
    wide.limits.decode.maxScans = 100000;
    wide.limits.decode.maxTime = std::chrono::minutes(10);
    cache = std::make_unique<NetworkImageCache>(wide);
    serve(1, testing::progressiveScanPicture(4096, 4096, 3, 3 * 883));
    bool delivered = false;
    auto ticket = cache->load(pictureUrl(1), {}, {}, [&](const juce::Image&) { delivered = true; });
    ASSERT_TRUE(testing::pumpMessagesUntil([&] { return cache->decodesUnderWay() == 1; }, testing::generousMs(10000)));

    const auto before = std::chrono::steady_clock::now();
    cache.reset();
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_LT(took, std::chrono::milliseconds(500)) << "the goal for the whole of quitting";
    testing::pumpMessagesFor(20);
    EXPECT_FALSE(delivered);
}

TEST_F(PictureCacheBoundsTest, AFailedAddressIsAskedForOnceForEveryViewAndSize)
{
    cache = std::make_unique<NetworkImageCache>(settings());
    serve(1, testing::jpegWithoutScanData(4096, 4096), 5);
    // Refused by the decoder: not asked for again this run, at any size.
    for (const auto size : {juce::Point<int>(), {100, 60}, {200, 120}, {100, 60}})
        EXPECT_FALSE(loadAndWait(*cache, pictureUrl(1), size).isValid());
    EXPECT_EQ(requestsFor(1), 1u);
    EXPECT_FALSE(std::filesystem::exists(cache->fileFor(pictureUrl(1))));

    // A failed download (no such picture) is not asked for again while it is remembered...
    for (const auto size : {juce::Point<int>(50, 50), {80, 80}})
        EXPECT_FALSE(loadAndWait(*cache, pictureUrl(2), size).isValid());
    EXPECT_EQ(requestsFor(2), 1u);
    // ... and asked for again once that has passed.
    auto forgetful = settings("forgetful");
    forgetful.failureMemory = std::chrono::milliseconds(0);
    NetworkImageCache shortMemory(forgetful);
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(loadAndWait(shortMemory, pictureUrl(3)).isValid());
    EXPECT_EQ(requestsFor(3), 2u);
}

TEST_F(PictureCacheBoundsTest, ARequestDroppedBeforeItsJobRanCostsNothing)
{
    auto wide = settings();
    wide.limits.decode.maxScans = 100000;
    cache = std::make_unique<NetworkImageCache>(wide);
    // The one worker is busy with a slow picture while the second is asked for and dropped.
    serve(1, testing::progressiveScanPicture(4096, 4096, 1, 883));
    serve(2, testing::jpegPicture(64, 48, false));
    auto slow = cache->load(pictureUrl(1), {}, {}, [](const juce::Image&) {});
    ASSERT_TRUE(testing::pumpMessagesUntil([&] { return cache->decodesUnderWay() == 1; }, testing::generousMs(10000)));
    bool delivered = false;
    {
        auto dropped = cache->load(pictureUrl(2), {}, {}, [&](const juce::Image&) { delivered = true; });
    }
    // Dropping the slow one stops its decode between two rows; the dropped job then does nothing.
    slow = {};
    ASSERT_TRUE(testing::pumpMessagesUntil([&] { return cache->decodesUnderWay() == 0; }, testing::generousMs(10000)));
    testing::pumpMessagesFor(100);
    EXPECT_EQ(requestsFor(2), 0u);
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(cache->cached(pictureUrl(1)).isValid());

    // Asked for again, the slow picture is decoded afresh (it was given up, not refused), and
    // within the app's bounds its scans refuse it.
    cache = std::make_unique<NetworkImageCache>(settings("bounded"));
    EXPECT_FALSE(loadAndWait(*cache, pictureUrl(1)).isValid());
    EXPECT_EQ(requestsFor(1), 2u);
}

TEST_F(PictureCacheBoundsTest, OneDecodeServesEverySizeAskedForAtOnce)
{
    cache = std::make_unique<NetworkImageCache>(settings());
    serve(1, testing::jpegPicture(640, 480, true));
    std::vector<juce::Image> delivered;
    std::vector<NetworkImageCache::Ticket> tickets;
    for (const auto size : {juce::Point<int>(100, 60), {320, 200}, {40, 40}})
        tickets.push_back(
            cache->load(pictureUrl(1), {}, size, [&](const juce::Image& picture) { delivered.push_back(picture); }));
    ASSERT_TRUE(testing::pumpMessagesUntil([&] { return delivered.size() == 3; }, testing::generousMs(10000)));
    EXPECT_EQ(requestsFor(1), 1u);
    for (const auto& picture : delivered)
        EXPECT_TRUE(picture == delivered[0]) << "the same decoded picture";
    EXPECT_EQ(delivered[0].getWidth(), 320);  // covers the largest size asked for
    EXPECT_EQ(delivered[0].getHeight(), 240);
    // A smaller view later is served from memory by the same picture; a larger one decodes again
    // from the disk copy.
    EXPECT_TRUE(cache->cached(pictureUrl(1), {160, 100}) == delivered[0]);
    EXPECT_FALSE(cache->cached(pictureUrl(1), {640, 400}).isValid());
    EXPECT_EQ(loadAndWait(*cache, pictureUrl(1), {640, 400}).getWidth(), 640);
    EXPECT_EQ(requestsFor(1), 1u);

    // A view larger than the picture gets it at its own size, which then serves every size.
    serve(2, testing::pngPicture(320, 180));
    const auto own = loadAndWait(*cache, pictureUrl(2), {686, 218});
    EXPECT_EQ(own.getWidth(), 320);
    EXPECT_TRUE(cache->cached(pictureUrl(2), {2000, 2000}) == own);
    testing::pumpMessagesFor(100);
    EXPECT_EQ(requestsFor(2), 1u);
    EXPECT_EQ(cache->decodesUnderWay(), 0);
}

TEST_F(PictureCacheBoundsTest, MemoryAndDiskStayWithinTheirBoundsWhilePicturesComeAndGo)
{
    const auto picture = testing::jpegPicture(320, 180, false);
    auto small = settings();
    small.memoryBudget = 320 * 180 * 4 + 100;  // one picture
    small.diskBudget = 3 * (picture.size() + 32) + picture.size() / 2;  // three files with their check files
    cache = std::make_unique<NetworkImageCache>(small);
    for (int number = 1; number <= 8; ++number) {
        SCOPED_TRACE(number);
        serve(number, picture);
        ASSERT_TRUE(loadAndWait(*cache, pictureUrl(number)).isValid());
        EXPECT_LE(cache->memoryInUse(), small.memoryBudget);
        EXPECT_LE(cache->diskInUse(), small.diskBudget);
        EXPECT_TRUE(std::filesystem::exists(cache->fileFor(pictureUrl(number))));
        // Picture 1 is read again and again (from disk: memory holds one picture): it stays.
        if (number > 1) {
            EXPECT_TRUE(loadAndWait(*cache, pictureUrl(1)).isValid());
        }
    }
    EXPECT_EQ(requestsFor(1), 1u);
    EXPECT_TRUE(std::filesystem::exists(cache->fileFor(pictureUrl(1))));
    EXPECT_FALSE(std::filesystem::exists(cache->fileFor(pictureUrl(2))));
}

TEST_F(PictureCacheBoundsTest, ForgettingEmptiesMemoryAndTheFolderAndKeepsNothingOfLoadsUnderWay)
{
    cache = std::make_unique<NetworkImageCache>(settings());
    for (int number : {1, 2}) {
        serve(number, testing::pngPicture(64, 48));
        ASSERT_TRUE(loadAndWait(*cache, pictureUrl(number)).isValid());
    }
    cache->remember(pictureUrl(9), juce::Image(juce::Image::ARGB, 8, 8, true));
    ASSERT_FALSE(std::filesystem::is_empty(settings().folder));

    // A picture under way as the account is forgotten: it is fetched again, without the old
    // account's headers, and only that copy is kept.
    service.scriptDelay("GET", picturePath(3), std::chrono::milliseconds(300));
    serve(3, testing::pngPicture(64, 48));
    bool delivered = false;
    auto ticket = cache->load(pictureUrl(3), {{"Authentication", "old-account"}}, {},
                              [&](const juce::Image& p) { delivered = p.isValid(); });
    ASSERT_TRUE(testing::pumpMessagesUntil([&] { return requestsFor(3) == 1; }, testing::generousMs(10000)));
    cache->forgetAll();
    EXPECT_EQ(cache->memoryInUse(), 0u);
    EXPECT_FALSE(cache->cached(pictureUrl(9)).isValid());
    ASSERT_TRUE(testing::pumpMessagesUntil([&] { return delivered; }, testing::generousMs(10000)));
    const auto asked = service.requestsTo("GET", picturePath(3));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].hasHeader("authentication"));
    EXPECT_FALSE(asked[1].hasHeader("authentication"));
    EXPECT_FALSE(std::filesystem::exists(cache->fileFor(pictureUrl(1))));
    EXPECT_FALSE(std::filesystem::exists(cache->fileFor(pictureUrl(2))));
    EXPECT_TRUE(std::filesystem::exists(cache->fileFor(pictureUrl(3))));

    // A forgetting the worker had not reached yet is done as the cache closes.
    cache->forgetAll();
    cache.reset();
    EXPECT_TRUE(std::filesystem::is_empty(settings().folder));
}

TEST_F(PictureCacheBoundsTest, TheLogNamesAnAddressByItsKindAndLength)
{
    cache = std::make_unique<NetworkImageCache>(settings());
    LogLines log;
    const auto forged = pictureUrl(4) + "?user=drummer%0A\nforged line";
    EXPECT_FALSE(loadAndWait(*cache, forged).isValid());
    EXPECT_FALSE(loadAndWait(*cache, "file:///home/drummer/secret.png").isValid());
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_TRUE(log.lines[0].startsWith("picture at an http address of " + juce::String(forged.size()) + " characters not shown"))
        << log.lines[0];
    EXPECT_TRUE(log.lines[1].startsWith("picture at a")) << log.lines[1];
    for (const auto& line : log.lines) {
        EXPECT_FALSE(line.contains("drummer"));
        EXPECT_FALSE(line.containsAnyOf("\r\n"));
    }
}

}  // namespace
}  // namespace kelvanto
