// The picture cache against the test web service over loopback: disk reuse, damaged files, refused
// pictures, where the request headers go, and deliveries to views that are gone. Hostile pictures,
// the bounds and forgetting are in tests/pictures.
#include "services/images/network_image_cache.h"
#include "support/message_pump.h"
#include "support/web_service_test.h"
#include "widgets/cover_art_image.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kelvanto {
namespace {

using testing::ServiceAnswer;
using testing::TestWebService;

std::string pngOf(int width, int height)
{
    juce::Image picture(juce::Image::RGB, width, height, true);
    juce::Graphics(picture).fillAll(juce::Colours::orange);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(picture, out);
    return {static_cast<const char*>(out.getData()), out.getDataSize()};
}

std::string jpegOf(int width, int height)
{
    juce::Image picture(juce::Image::RGB, width, height, true);
    juce::Graphics(picture).fillAll(juce::Colours::teal);
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat().writeImageToStream(picture, out);
    return {static_cast<const char*>(out.getData()), out.getDataSize()};
}

class NetworkImageCacheTest : public testing::WebServiceTest {
protected:
    void SetUp() override
    {
        WebServiceTest::SetUp();
        token = signIn("drummer@example.com")["accessToken"].get<std::string>();
        cache = makeCache();
    }

    void TearDown() override
    {
        cache.reset();
        WebServiceTest::TearDown();
    }

    std::unique_ptr<NetworkImageCache> makeCache(NetworkImageCache::Limits limits = {})
    {
        NetworkImageCache::Settings settings;
        settings.folder = std::filesystem::path(folder.getFullPathName().toStdString()) / "images";
        settings.trustedOrigin = [this] { return urlOrigin(service.baseUrl()); };
        settings.limits = limits;
        return std::make_unique<NetworkImageCache>(settings);
    }

    std::string coverUrl(int course = 1) const { return service.baseUrl() + "/courses/" + std::to_string(course) + "/image"; }
    std::map<std::string, std::string> headers() const { return {{"Authentication", token}}; }

    // Loads and waits for the delivery; the picture delivered (invalid when it failed).
    juce::Image loadAndWait(NetworkImageCache& from, const std::string& url, juce::Point<int> size = {})
    {
        bool delivered = false;
        juce::Image result;
        auto ticket = from.load(url, headers(), size, [&](const juce::Image& picture) {
            delivered = true;
            result = picture;
        });
        EXPECT_TRUE(testing::pumpMessagesUntil([&] { return delivered; }, 10000)) << url;
        return result;
    }

    std::size_t requestsFor(const std::string& path) const { return service.requestsTo("GET", path).size(); }

    std::string token;
    std::unique_ptr<NetworkImageCache> cache;
};

TEST_F(NetworkImageCacheTest, SecondRequestIsServedFromMemoryThenFromDiskWithoutARequest)
{
    const auto first = loadAndWait(*cache, coverUrl());
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.getWidth(), 320);
    EXPECT_EQ(requestsFor("/courses/1/image"), 1u);
    EXPECT_TRUE(cache->cached(coverUrl()).isValid());
    EXPECT_TRUE(std::filesystem::exists(cache->fileFor(coverUrl())));

    // Another run of the app: nothing in memory, the file on disk.
    auto nextRun = makeCache();
    EXPECT_FALSE(nextRun->cached(coverUrl()).isValid());
    const auto second = loadAndWait(*nextRun, coverUrl());
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(requestsFor("/courses/1/image"), 1u);
}

TEST_F(NetworkImageCacheTest, ChangedOrCutShortFileIsFetchedAgain)
{
    struct Damage {
        const char* name;
        std::function<void(std::string&)> apply;
    };
    const std::vector<Damage> damages = {
        {"cut short", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
        {"one byte changed", [](std::string& bytes) { bytes[bytes.size() - 20] ^= 0x5A; }},
        {"emptied", [](std::string& bytes) { bytes.clear(); }},
    };
    int expectedRequests = 0;
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        auto run = makeCache();
        ASSERT_TRUE(loadAndWait(*run, coverUrl()).isValid());
        expectedRequests = static_cast<int>(requestsFor("/courses/1/image"));
        const auto file = run->fileFor(coverUrl());
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        damage.apply(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

        auto nextRun = makeCache();
        EXPECT_TRUE(loadAndWait(*nextRun, coverUrl()).isValid());
        EXPECT_EQ(static_cast<int>(requestsFor("/courses/1/image")), expectedRequests + 1);
    }
}

TEST_F(NetworkImageCacheTest, OversizedOrUndecodablePicturesAreRefusedAndNotKept)
{
    std::string hugeHeader = pngOf(8, 8);
    // The IHDR width and height (bytes 16 to 23) claim 60000 x 60000 pixels.
    const unsigned char dimensions[] = {0x00, 0x00, 0xEA, 0x60, 0x00, 0x00, 0xEA, 0x60};
    std::copy(std::begin(dimensions), std::end(dimensions), hugeHeader.begin() + 16);

    struct Case {
        const char* name;
        std::string body;
        NetworkImageCache::Limits limits;
    };
    const std::vector<Case> cases = {
        {"not a picture", "<html>offline</html>", {}},
        {"header claims too many pixels", hugeHeader, {}},
        // A real picture that would decode fine: only the pixel limit refuses it.
        {"above the pixel limit", pngOf(64, 64), {.maxBytes = 1 << 20, .decode = {.maxPixels = 1000}}},
        {"above the byte limit", pngOf(64, 64), {.maxBytes = 100, .decode = {.maxPixels = 1 << 20}}},
        // Damaged data must fail cleanly, never take the process down.
        {"cut-off PNG", pngOf(64, 64).substr(0, 60), {}},
        {"cut-off JPEG", jpegOf(64, 64).substr(0, 200), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.scriptAnswer("GET", "/courses/2/image", ServiceAnswer::bytes(c.body, "image/png"));
        auto limited = makeCache(c.limits);
        const auto picture = loadAndWait(*limited, coverUrl(2));
        EXPECT_FALSE(picture.isValid());
        EXPECT_FALSE(std::filesystem::exists(limited->fileFor(coverUrl(2))));
        EXPECT_EQ(limited->memoryInUse(), 0u);
    }
    // The same checks on the data alone, for every format the header reader knows.
    EXPECT_FALSE(decodeLimitedImage(hugeHeader.data(), hugeHeader.size(), {}, {}).picture.isValid());
    const auto jpeg = jpegOf(40, 20);
    EXPECT_EQ(decodeLimitedImage(jpeg.data(), jpeg.size(), {}, {}).picture.getWidth(), 40);
    const auto fine = pngOf(64, 32);
    EXPECT_TRUE(decodeLimitedImage(fine.data(), fine.size(), {}, {}).picture.isValid());
    EXPECT_EQ(decodeLimitedImage(fine.data(), fine.size(), {}, {16, 16}).picture.getWidth(), 32);  // scaled to cover 16 x 16
}

TEST_F(NetworkImageCacheTest, RequestHeadersGoToTheWebServiceHostOnly)
{
    TestWebService other;
    other.start();
    ASSERT_NE(urlOrigin(other.baseUrl()), urlOrigin(service.baseUrl()));

    ASSERT_TRUE(loadAndWait(*cache, coverUrl()).isValid());
    const auto own = service.requestsTo("GET", "/courses/1/image");
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].header("authentication"), token);

    // Another host: the picture is asked for without the token (its service then refuses it).
    EXPECT_FALSE(loadAndWait(*cache, other.baseUrl() + "/courses/1/image").isValid());
    const auto foreign = other.requestsTo("GET", "/courses/1/image");
    ASSERT_EQ(foreign.size(), 1u);
    EXPECT_FALSE(foreign[0].hasHeader("authentication"));
    EXPECT_FALSE(other.anyRequestContains(token));

    // A header value that would start a second header line is never sent.
    bool delivered = false;
    auto ticket = cache->load(coverUrl(6), {{"Authentication", token + "\r\nX-Injected: 1"}}, {},
                              [&](const juce::Image&) { delivered = true; });
    ASSERT_TRUE(testing::pumpMessagesUntil([&] { return delivered; }, 10000));
    EXPECT_FALSE(service.anyRequestContains("X-Injected"));
    other.stop();
}

TEST_F(NetworkImageCacheTest, PictureArrivingAfterItsViewIsGoneDoesNothing)
{
    bool delivered = false;
    {
        auto ticket = cache->load(coverUrl(), headers(), {}, [&](const juce::Image&) { delivered = true; });
        EXPECT_TRUE(ticket.isActive());
    }
    {
        // A view dropped while its picture is under way.
        auto view = std::make_unique<NetworkImageView>(NetworkImageView::Style{.placeholder = juce::Colours::grey}, cache.get());
        view->setSize(100, 60);
        view->setSource(coverUrl(6), headers());
    }
    // Neither delivery runs, and nothing is decoded for requests nobody waits for.
    testing::pumpMessagesFor(300);
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(cache->cached(coverUrl()).isValid());
    EXPECT_FALSE(cache->cached(coverUrl(6), {100, 60}).isValid());
    // Asked for again, they load as usual.
    EXPECT_TRUE(loadAndWait(*cache, coverUrl(6), {100, 60}).isValid());
}

TEST_F(NetworkImageCacheTest, CoverArtAsksNothingBeforeTheHeadersExistAndStaysGreyOnAnError)
{
    const auto chapterArt = service.baseUrl() + "/courses/1/chapters/999/album-art";
    CoverArtImage beforeHeaders(chapterArt, std::nullopt, cache.get());
    beforeHeaders.setSize(120, 120);
    EXPECT_FALSE(beforeHeaders.url().has_value());

    CoverArtImage failing(chapterArt, headers(), cache.get());
    failing.setSize(120, 120);
    ASSERT_TRUE(testing::pumpMessagesUntil([&] { return failing.hasFailed(); }, 10000));
    EXPECT_FALSE(failing.hasPicture());
    EXPECT_EQ(service.requestsTo("GET", "/courses/1/chapters/999/album-art").size(), 1u);
    // The failure is remembered for a while: a later view of another size shows grey at once,
    // without asking again.
    CoverArtImage again(chapterArt, headers(), cache.get());
    again.setSize(240, 240);
    ASSERT_TRUE(testing::pumpMessagesUntil([&] { return again.hasFailed(); }, 10000));
    EXPECT_EQ(service.requestsTo("GET", "/courses/1/chapters/999/album-art").size(), 1u);
}

TEST_F(NetworkImageCacheTest, MemoryStaysWithinItsBudgetDroppingTheLeastRecentlyUsed)
{
    NetworkImageCache::Settings settings;
    settings.folder = std::filesystem::path(folder.getFullPathName().toStdString()) / "budget";
    settings.trustedOrigin = [this] { return urlOrigin(service.baseUrl()); };
    settings.memoryBudget = 2 * 320 * 180 * 4;  // two covers
    NetworkImageCache small(settings);
    for (int course : {1, 2})
        ASSERT_TRUE(loadAndWait(small, coverUrl(course)).isValid());
    EXPECT_TRUE(small.cached(coverUrl(1)).isValid());  // now the most recently used
    ASSERT_TRUE(loadAndWait(small, coverUrl(6)).isValid());
    EXPECT_LE(small.memoryInUse(), settings.memoryBudget);
    EXPECT_TRUE(small.cached(coverUrl(1)).isValid());
    EXPECT_FALSE(small.cached(coverUrl(2)).isValid());
    EXPECT_TRUE(small.cached(coverUrl(6)).isValid());
}

}  // namespace
}  // namespace kelvanto
