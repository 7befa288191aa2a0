// Hostile and damaged pictures through the app's decoding paths: the one the picture cache decodes
// web pictures with (decodeLimitedImage) and the one a picked profile photo takes (preparePhoto).
// Each is refused or decoded within the decoder's bounds; the bounds are the code's, so the cases
// check the outcome, never the time taken.
#include "pictures/picture_samples.h"
#include "services/images/network_image_cache.h"
#include "utils/images/image_header.h"
#include "utils/images/image_manipulation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace kelvanto {
namespace {

using namespace kelvanto::testing;

// Valid sample pictures are cut, altered or given false sizes, and the resulting table of cases is
// run through both decoding paths. The web path is judged by one shared check of size and failure
// reason, while the photo path is judged only by whether a JPEG comes out. The remaining tests
// call decodeCheckedImage directly, to compare single pixels with the formulas behind the samples
// and to stop decodes by time and by the caller. The samples are generated on each call, so no
// test depends on another.
std::string cutAt(const std::string& bytes, std::size_t length)
{
    return bytes.substr(0, length);
}

// Works on its own copy, so one sample can serve several cases. The offset must lie inside the
// bytes, and the mask must not be zero or nothing changes: 0x08 with mask 0x0F becomes 0x07.
std::string flipped(std::string bytes, std::size_t offset, unsigned char mask = 0x5A)
{
    bytes[offset] = static_cast<char>(static_cast<unsigned char>(bytes[offset]) ^ mask);
    return bytes;
}

// The value either is for changed bytes that may still form a valid stream. Such a case may go
// both ways, but its result must still be consistent.
enum class Expect { decoded, refused, either };

struct Case {
    std::string name;
    std::string bytes;
    Expect expect;
    std::optional<DecodeFailure> failure{};  // when refused, the reason, where it is certain
};

// Both path tests walk this table, so a new row has to hold for the web path and the photo path
// alike. The failure reason is compared on the web path only.
std::vector<Case> hostileCases()
{
    const auto png = pngPicture(64, 48);
    const auto jpeg = jpegPicture(64, 48, false);
    const auto progressive = jpegPicture(64, 48, true);
    const auto gif = gifPicture(40, 30, 3, true);
    // The rows bracket the limits. A 4096 x 4096 JPEG passes the size check and fails as damaged,
    // while 8192 x 4096, twice the pixels, is tooLarge. Likewise 150 valid scans decode and 883
    // are tooLarge. Changing a default bound can therefore move a row from one outcome to another.
    return {
        // The pictures the cases damage decode as they are.
        {"PNG", png, Expect::decoded},
        {"baseline JPEG", jpeg, Expect::decoded},
        {"progressive JPEG", progressive, Expect::decoded},
        {"interlaced three-frame GIF", gif, Expect::decoded},
        {"progressive JPEG of 150 valid scans", progressiveScanPicture(512, 512, 1, 150), Expect::decoded},
        {"GIF frame inside its screen", gifWithFrame(16, 16, 3, 4, 1, 1), Expect::decoded},

        // GIF frames that do not fit their screen, or too many of them.
        {"GIF frame of 0 x 1", gifWithFrame(16, 16, 0, 0, 0, 1), Expect::refused, DecodeFailure::damaged},
        {"GIF frame of 65535 x 65535 on a 16 x 16 screen", gifWithFrame(16, 16, 0, 0, 65535, 65535), Expect::refused,
         DecodeFailure::damaged},
        {"GIF frame past its screen's edge", gifWithFrame(16, 16, 10, 0, 10, 1), Expect::refused, DecodeFailure::damaged},
        {"GIF of 1001 frames", gifPicture(2, 2, 1001, false), Expect::refused, DecodeFailure::tooLarge},
        {"GIF screen above the pixel limit", gifWithFrame(65535, 65535, 0, 0, 1, 1), Expect::refused, DecodeFailure::tooLarge},

        // Progressive JPEG scan bombs and a JPEG with no pixels behind its header.
        {"JPEG of 10000 empty scans", emptyScanJpeg(4096, 4096, 10000), Expect::refused, DecodeFailure::damaged},
        {"JPEG of 883 valid scans", progressiveScanPicture(512, 512, 1, 883), Expect::refused, DecodeFailure::tooLarge},
        {"JPEG of 4096 x 4096 with no scan data", jpegWithoutScanData(4096, 4096), Expect::refused, DecodeFailure::damaged},
        {"JPEG header above the pixel limit", jpegWithoutScanData(8192, 4096), Expect::refused, DecodeFailure::tooLarge},

        {"PNG header above the pixel limit", withPngSize(png, 60000, 60000), Expect::refused, DecodeFailure::tooLarge},

        // Cut short and changed.
        {"PNG cut in its image data", cutAt(png, imageDataOffset(png) + 40), Expect::refused, DecodeFailure::damaged},
        {"PNG cut before its end", cutAt(png, png.size() - 6), Expect::refused, DecodeFailure::damaged},
        {"PNG with a changed image byte", flipped(png, imageDataOffset(png) + 20), Expect::refused, DecodeFailure::damaged},
        {"JPEG cut in its scan", cutAt(jpeg, imageDataOffset(jpeg) + 60), Expect::refused, DecodeFailure::damaged},
        {"JPEG cut before its end marker", cutAt(jpeg, jpeg.size() - 2), Expect::refused, DecodeFailure::damaged},
        {"progressive JPEG cut after its first scans", cutAt(progressive, progressive.size() / 2), Expect::refused,
         DecodeFailure::damaged},
        {"JPEG with a changed scan byte", flipped(jpeg, imageDataOffset(jpeg) + 30), Expect::either},
        {"GIF cut in its first frame", cutAt(gif, imageDataOffset(gif) + 30), Expect::refused, DecodeFailure::damaged},
        {"GIF cut before its trailer", cutAt(gif, gif.size() - 1), Expect::refused, DecodeFailure::damaged},
        {"GIF with a changed image byte", flipped(gif, imageDataOffset(gif) + 12), Expect::either},
        {"GIF with its LZW code size changed", flipped(gif, imageDataOffset(gif) - 1, 0x0F), Expect::either},

        {"not a picture", "<html>offline</html>", Expect::refused, DecodeFailure::notAPicture},
        {"nothing", "", Expect::refused, DecodeFailure::notAPicture},
    };
}

void expectOutcome(const Case& c, const DecodedImage& decoded)
{
    // The header is read separately from the same bytes, which gives the decoded size something
    // independent to be compared with.
    const auto header = readImageHeader(c.bytes.data(), c.bytes.size());
    if (decoded.picture.isValid()) {
        EXPECT_NE(c.expect, Expect::refused);
        // The header is dereferenced next, so a missing one must end the check here. The assertion
        // leaves only this function, and the caller's loop goes on to the next case.
        ASSERT_TRUE(header.has_value());
        // A decoded picture always has its header's size: nothing larger was ever made.
        EXPECT_EQ(decoded.picture.getWidth(), static_cast<int>(header->width));
        EXPECT_EQ(decoded.picture.getHeight(), static_cast<int>(header->height));
        EXPECT_EQ(decoded.failure, DecodeFailure::none);
    } else {
        EXPECT_NE(c.expect, Expect::decoded) << describeDecodeFailure(decoded.failure);
        // A refusal has to carry a reason, even in the cases that name none.
        EXPECT_NE(decoded.failure, DecodeFailure::none);
        if (c.failure) {
            EXPECT_EQ(decoded.failure, *c.failure) << describeDecodeFailure(decoded.failure);
        }
    }
}

TEST(HostilePictures, EachIsRefusedOrDecodedWithinTheBoundsOfTheWebPath)
{
    for (const auto& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        // Default limits are used, so the table's tooLarge rows depend on those defaults.
        expectOutcome(c, decodeLimitedImage(c.bytes.data(), c.bytes.size(), NetworkImageCache::Limits{}, {}));
    }
}

TEST(HostilePictures, EachIsRefusedOrPreparedOnThePickedPhotoPath)
{
    for (const auto& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        const auto prepared = image_manipulation::preparePhoto(juce::MemoryBlock(c.bytes.data(), c.bytes.size()));
        if (c.expect == Expect::decoded) {
            EXPECT_TRUE(prepared.jpeg.has_value());
        }
        if (c.expect == Expect::refused) {
            EXPECT_FALSE(prepared.jpeg.has_value());
        }
        // The JPEG and the refusal must agree in both directions. For the cases marked either,
        // this is the only check made here.
        EXPECT_EQ(prepared.jpeg.has_value(), prepared.refusal == image_manipulation::PhotoRefusal::none);
    }
}

TEST(HostilePictures, ADecodedGifShowsItsFirstFrameWithItsTransparency)
{
    const auto gif = gifPicture(40, 30, 3, true);
    const auto decoded = decodeCheckedImage(gif.data(), gif.size());
    ASSERT_TRUE(decoded.picture.isValid());
    // The sample's transparent pixel must keep alpha 0 and not be filled with a palette colour.
    EXPECT_EQ(decoded.picture.getPixelAt(0, 0).getAlpha(), 0);
    // Row 5 comes in the interlaced file's third pass; its pixels are where they belong.
    for (const auto& [x, y] : {std::pair{1, 0}, {17, 5}, {39, 29}}) {
        // The sample's own palette index, between 1 and 200. At (17, 5) it is 1 + (119 + 65) % 200
        // = 185, so the colour expected is (185, 70, 43), the blue being 555 % 256.
        const int index = 1 + (x * 7 + y * 13) % 200;
        EXPECT_EQ(decoded.picture.getPixelAt(x, y),
                  juce::Colour(static_cast<juce::uint8>(index), static_cast<juce::uint8>(255 - index),
                               static_cast<juce::uint8>((index * 3) % 256)))
            << x << "," << y;
    }
}

TEST(HostilePictures, DecodedPicturesOfEachFormatHaveTheirColours)
{
    // The samples' colour at (x, y): red grows to the right, green downwards, blue in squares.
    const auto expected = [](int x, int y) {
        // 63 and 47 are the last column and row of a 64 x 48 picture, so both ramps reach 255 at
        // the far edge. At (60, 4) this gives red 242, green 21 and blue 220, because 7 + 0 is
        // odd.
        return juce::Colour(static_cast<juce::uint8>(255 * x / 63), static_cast<juce::uint8>(255 * y / 47),
                            static_cast<juce::uint8>((x / 8 + y / 8) % 2 == 0 ? 40 : 220));
    };
    const struct {
        const char* name;
        std::string bytes;
        // The largest difference allowed per channel. PNG is lossless and must match exactly; JPEG
        // is not, so it gets some room.
        int tolerance;
    } pictures[] = {{"PNG", pngPicture(64, 48), 0},
                    {"JPEG", jpegPicture(64, 48, false), 40},
                    {"progressive JPEG", jpegPicture(64, 48, true), 40}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const auto decoded = decodeCheckedImage(picture.bytes.data(), picture.bytes.size());
        ASSERT_TRUE(decoded.picture.isValid());
        // The points lie inside the 8-pixel blue squares, away from their edges, where JPEG blurs
        // the jump between 40 and 220.
        for (const auto& [x, y] : {std::pair{3, 3}, {60, 4}, {12, 44}, {61, 45}}) {
            const auto seen = decoded.picture.getPixelAt(x, y);
            const auto want = expected(x, y);
            EXPECT_EQ(seen.getAlpha(), 255);
            EXPECT_NEAR(seen.getRed(), want.getRed(), picture.tolerance) << x << "," << y;
            EXPECT_NEAR(seen.getGreen(), want.getGreen(), picture.tolerance) << x << "," << y;
            EXPECT_NEAR(seen.getBlue(), want.getBlue(), picture.tolerance) << x << "," << y;
        }
    }
}

TEST(HostilePictures, TheTimeBoundAndTheCallerStopADecodeThatRunsOn)
{
    // Each scan of this picture makes the decoder pass over all of its 262144 blocks.
    const auto slow = progressiveScanPicture(4096, 4096, 1, 883);
    // The scan and time bounds are raised far enough that 883 scans are not refused for their
    // number. What stops the decode is then the thing under test.
    DecodeBounds unbounded;
    unbounded.maxScans = 100000;
    unbounded.maxTime = std::chrono::minutes(10);

    DecodeBounds noTime = unbounded;
    // With no time at all, even the small PNG and the one-frame GIF must end as tooSlow. This
    // shows that the time bound is applied for each of the three formats, not just for long JPEG
    // scans.
    noTime.maxTime = std::chrono::milliseconds(0);
    const auto png = pngPicture(64, 48);
    const auto gif = gifPicture(40, 30, 1, false);
    for (const auto* bytes : {&slow, &png, &gif}) {
        const auto outOfTime = decodeCheckedImage(bytes->data(), bytes->size(), noTime);
        EXPECT_FALSE(outOfTime.picture.isValid());
        EXPECT_EQ(outOfTime.failure, DecodeFailure::tooSlow);
    }

    // Given up by its caller from another thread while it runs.
    std::atomic<bool> givenUp{false};
    // Counts how often the decoder asks whether to go on. Both values are atomic because two
    // threads share them.
    std::atomic<int> asked{0};
    std::thread caller([&] {
        // Waiting for 50 questions makes sure the decode is well under way before it is given up.
        // The thread ends only after that, so the picture must be slow enough to be asked about
        // that often.
        while (asked.load() < 50)
            std::this_thread::yield();
        givenUp = true;
    });
    const auto cancelled = decodeCheckedImage(slow.data(), slow.size(), unbounded, [&] {
        ++asked;
        return givenUp.load();
    });
    // The thread holds references to the local counters and must be joined before they go.
    // Destroying a thread that is still joinable would end the program.
    caller.join();
    EXPECT_FALSE(cancelled.picture.isValid());
    // The reason must be cancelled and not tooSlow, so that giving up can be told apart from
    // running out of time.
    EXPECT_EQ(cancelled.failure, DecodeFailure::cancelled);
}

}  // namespace
}  // namespace kelvanto
