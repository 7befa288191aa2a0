// Valid pictures of each format, changed at random (bytes changed, cut short, bytes left out or
// repeated), through the app's decoder: every one is refused or decoded at its header's size, and
// none harms the process. The address sanitizer build runs a few thousand of each; the plain build
// a few hundred. A failure names the seed that repeats it.
#include "pictures/picture_samples.h"
#include "support/sanitizer_slowdown.h"
#include "utils/images/checked_image_decoder.h"
#include "utils/images/image_header.h"

#include <gtest/gtest.h>

#include <random>

namespace kelvanto {
namespace {

using namespace kelvanto::testing;

#if defined(KELVANTO_TESTS_ADDRESS_SANITIZER)
constexpr int runsPerPicture = 3000;
#else
constexpr int runsPerPicture = 300;
#endif

std::string mutated(const std::string& original, std::mt19937& random)
{
    std::string bytes = original;
    const auto anywhere = [&](std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random); };
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
    case 0:  // cut short
        bytes.resize(anywhere(bytes.size()));
        break;
    case 1: {  // a stretch left out
        const auto from = anywhere(bytes.size());
        bytes.erase(from, std::uniform_int_distribution<std::size_t>(1, 64)(random));
        break;
    }
    case 2: {  // a stretch repeated
        const auto from = anywhere(bytes.size());
        bytes.insert(from, bytes.substr(from, std::uniform_int_distribution<std::size_t>(1, 64)(random)));
        break;
    }
    default: {  // one to eight bytes changed, mostly in the pixel data
        const int changes = std::uniform_int_distribution<int>(1, 8)(random);
        const std::size_t data = std::min(imageDataOffset(bytes), bytes.size() - 1);
        for (int i = 0; i < changes; ++i) {
            const bool inData = std::uniform_int_distribution<int>(0, 3)(random) != 0;
            const auto at = inData ? data + anywhere(bytes.size() - data) : anywhere(bytes.size());
            bytes[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        }
        break;
    }
    }
    return bytes;
}

TEST(PictureFuzz, ChangedPicturesOfEachFormatAreDecodedWholeOrRefused)
{
    const struct {
        const char* name;
        std::string bytes;
    } pictures[] = {
        {"PNG", pngPicture(48, 40)},
        {"baseline JPEG", jpegPicture(48, 40, false)},
        {"progressive JPEG", jpegPicture(48, 40, true)},
        {"JPEG of many scans", progressiveScanPicture(64, 64, 3, 60)},
        {"animated interlaced GIF", gifPicture(40, 30, 3, true)},
        {"GIF", gifPicture(33, 17, 1, false)},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        ASSERT_TRUE(decodeCheckedImage(picture.bytes.data(), picture.bytes.size()).picture.isValid());
        int decoded = 0;
        for (int run = 0; run < runsPerPicture; ++run) {
            const auto seed = static_cast<std::mt19937::result_type>(run * 7919 + 17);
            std::mt19937 random(seed);
            const auto bytes = mutated(picture.bytes, random);
            const auto result = decodeCheckedImage(bytes.data(), bytes.size());
            if (!result.picture.isValid()) {
                ASSERT_NE(result.failure, DecodeFailure::none) << "seed " << seed;
                ASSERT_NE(result.failure, DecodeFailure::tooSlow) << "seed " << seed;
                continue;
            }
            ++decoded;
            const auto header = readImageHeader(bytes.data(), bytes.size());
            ASSERT_TRUE(header.has_value()) << "seed " << seed;
            ASSERT_EQ(result.picture.getWidth(), static_cast<int>(header->width)) << "seed " << seed;
            ASSERT_EQ(result.picture.getHeight(), static_cast<int>(header->height)) << "seed " << seed;
        }
        // Most changes are caught; some (a changed colour) leave a whole picture.
        EXPECT_LT(decoded, runsPerPicture);
    }
}

}  // namespace
}  // namespace kelvanto
