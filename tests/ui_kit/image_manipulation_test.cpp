// Preparing a profile photo: header reading, EXIF orientation, the centred 1024 square, refusal of
// pictures too large to decode and of data that is no picture.
#include "runtime/Error.h"
#include "support/message_pump.h"
#include "utils/images/exif_orientation.h"
#include "utils/images/image_header.h"
#include "utils/images/image_manipulation.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kelvanto {
namespace {

// Draws pictures of flat colour, encodes them and checks what the header reader, the orientation
// reader and the photo preparation make of them. encodeJpeg works at top quality to keep the
// colours close to those drawn; withExifOrientation adds an orientation to its bytes, and decode
// with dominant turns a prepared photo back into colour letters. Hand-written headers stand for
// pictures too large to build. The tests on files use the asynchronous call, whose result arrives
// only while messages are pumped. A refused picture is a normal result with a reason, while a
// missing file is a failure.
juce::MemoryBlock encodeJpeg(const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality(1.0f);
    EXPECT_TRUE(jpeg.writeImageToStream(image, out));
    return out.getMemoryBlock();
}

// The JPEG with an EXIF block holding `orientation`, inserted right after the start marker.
juce::MemoryBlock withExifOrientation(const juce::MemoryBlock& jpeg, int orientation, bool bigEndian)
{
    // One byte is enough, as the orientations used here run from 1 to 8.
    const uint8_t orientationLow = static_cast<uint8_t>(orientation);
    // The same fields in either byte order: the pair 0x01, 0x12 of one list is 0x12, 0x01 in the
    // other. The reader has to follow the order named by the first two letters.
    const std::vector<uint8_t> tiff = bigEndian
        ? std::vector<uint8_t>{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientationLow,
                               0,   0,   0, 0,  0, 0, 0, 0}
        : std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, orientationLow,
                               0,   0,   0,  0, 0, 0, 0};
    std::vector<uint8_t> segment{0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    // A JPEG segment's length counts its own two bytes but not the two marker bytes before them: a
    // segment of 36 bytes stores 34.
    const auto length = segment.size() - 2;
    // The length is stored high byte first whichever order the block inside uses, because it
    // belongs to the JPEG and not to the EXIF data.
    segment[2] = static_cast<uint8_t>(length >> 8);
    segment[3] = static_cast<uint8_t>(length & 0xFF);

    juce::MemoryBlock result;
    // The first two bytes are the start marker, which must stay in front; the rest of the JPEG
    // follows the new segment unchanged.
    result.append(jpeg.getData(), 2);
    result.append(segment.data(), segment.size());
    result.append(static_cast<const char*>(jpeg.getData()) + 2, jpeg.getSize() - 2);
    return result;
}

juce::Image decode(const juce::MemoryBlock& bytes)
{
    return juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
}

// Which of red, green or blue the pixel mostly is.
char dominant(juce::Colour colour)
{
    // JPEG does not keep colours exactly, so wide bands are compared instead of exact values. A
    // mixture, such as the seam between two colours, fits no band and gives '?'.
    const auto r = colour.getRed(), g = colour.getGreen(), b = colour.getBlue();
    if (r > 160 && g < 90 && b < 90)
        return 'r';
    if (g > 160 && r < 90 && b < 90)
        return 'g';
    if (b > 160 && r < 90 && g < 90)
        return 'b';
    return '?';
}

TEST(ImageHeader, ReadsSizesWithoutDecoding)
{
    const std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0,    13,
                                   'I',  'H', 'D', 'R', 0,    0,    0x4e, 0x20, 0, 0, 0x4e, 0x20};
    const std::vector<uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 0x4e, 0x20, 0x4e, 0x20, 3};
    const std::vector<uint8_t> gif{'G', 'I', 'F', '8', '9', 'a', 0x20, 0x4e, 0x20, 0x4e};
    const std::vector<uint8_t> text{'h', 'e', 'l', 'l', 'o'};
    // Ends before any size, so the reader must stop at the end of the data and report no header.
    const std::vector<uint8_t> truncatedJpeg{0xFF, 0xD8, 0xFF, 0xC0, 0, 11};
    const struct {
        const char* name;
        // A reference, so the vectors above must live as long as the table.
        const std::vector<uint8_t>& bytes;
        std::optional<ImageFormat> format;
    } cases[] = {{"png", png, ImageFormat::png},
                 {"jpeg", jpeg, ImageFormat::jpeg},
                 {"gif", gif, ImageFormat::gif},
                 {"text", text, std::nullopt},
                 {"truncated jpeg", truncatedJpeg, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = readImageHeader(c.bytes.data(), c.bytes.size());
        // Fatal on purpose: the block below reads c.format whenever there is a header, so the two
        // must be present together.
        ASSERT_EQ(header.has_value(), c.format.has_value());
        if (header) {
            EXPECT_EQ(header->format, *c.format);
            // 20000 is 0x4e20. The GIF sample holds its low byte first, unlike the other two; read
            // in the wrong order it would come out as 0x204e, or 8270.
            EXPECT_EQ(header->width, 20000u);
            EXPECT_EQ(header->height, 20000u);
        }
    }
}

TEST(ImageManipulation, HugeDamagedAndNonPicturesAreRefusedWithTheirReason)
{
    // Headers of 20000 x 20000 pixels (400 megapixels) with no pixel data behind them.
    const std::vector<uint8_t> hugePng{0x89, 'P', 'N', 'G',  '\r', '\n', 0x1a, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                                       'R',  0,   0,   0x4e, 0x20, 0,    0,    0x4e, 0x20, 8, 6, 0,  0,   0};
    const std::vector<uint8_t> hugeJpeg{0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0x4e, 0x20, 0x4e, 0x20, 3, 1, 0x11, 0, 0xFF, 0xD9};
    // Begins with the letters GIF, so a check of those three alone would take it for a picture.
    const std::string notAPicture = "GIF? no: just some text that is not a picture";
    juce::Image photo(juce::Image::RGB, 64, 64, false);
    // The image was created without clearing its pixels, so they need filling before use.
    photo.clear(photo.getBounds(), juce::Colours::red);
    const auto whole = encodeJpeg(photo);
    const juce::MemoryBlock cutShort(whole.getData(), whole.getSize() / 3);
    // The reason depends on how far the data gets. An unknown start is notAPicture, a known start
    // with unusable data behind it is damaged, even when only the 8 signature bytes are there, and
    // a readable but enormous size is tooLarge.
    const struct {
        const char* name;
        juce::MemoryBlock bytes;
        image_manipulation::PhotoRefusal refusal;
    } cases[] = {
        {"huge png", juce::MemoryBlock(hugePng.data(), hugePng.size()), image_manipulation::PhotoRefusal::tooLarge},
        {"huge jpeg", juce::MemoryBlock(hugeJpeg.data(), hugeJpeg.size()), image_manipulation::PhotoRefusal::tooLarge},
        {"text", juce::MemoryBlock(notAPicture.data(), notAPicture.size()), image_manipulation::PhotoRefusal::notAPicture},
        {"nothing", juce::MemoryBlock(), image_manipulation::PhotoRefusal::notAPicture},
        {"a jpeg cut short", cutShort, image_manipulation::PhotoRefusal::damaged},
        {"a jpeg cut inside its header", juce::MemoryBlock(whole.getData(), 12), image_manipulation::PhotoRefusal::damaged},
        {"a png signature alone", juce::MemoryBlock(hugePng.data(), 8), image_manipulation::PhotoRefusal::damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prepared = image_manipulation::preparePhoto(c.bytes);
        EXPECT_FALSE(prepared.jpeg.has_value());
        EXPECT_EQ(prepared.refusal, c.refusal);
    }
}

TEST(ImageManipulation, AFileLargerThanTheLimitIsRefusedUnread)
{
    juce::TemporaryFile file(".jpg");
    // truncate changes the size of an existing file only, so the file has to be created first.
    ASSERT_TRUE(file.getFile().create());
    // Sparse: the size is there without the bytes.
    ASSERT_EQ(truncate(file.getFile().getFullPathName().toRawUTF8(), image_manipulation::maximumFileBytes + 1), 0);
    auto prepared = image_manipulation::fixOrientationAsync(file.getFile());
    ASSERT_TRUE(testing::pumpMessagesUntil([&] { return prepared.isDone(); }));
    // The refusal must come as a result; hasFailed is for errors such as a missing file.
    ASSERT_FALSE(prepared.hasFailed());
    EXPECT_FALSE(prepared.result().jpeg.has_value());
    EXPECT_EQ(prepared.result().refusal, image_manipulation::PhotoRefusal::tooLarge);
}

TEST(ImageManipulation, APipeOrADeviceNamedLikeAPictureIsRefusedUnread)
{
    // A pipe nobody writes to would keep a plain read waiting for ever; a device such as
    // /dev/zero would give bytes for ever.
    const auto folder = juce::File::createTempFile("named-like-pictures");
    // createTempFile only picks an unused name; the folder itself is made here.
    ASSERT_TRUE(folder.createDirectory());
    const auto pipe = folder.getChildFile("x.jpg");
    // The owner may read and write the pipe, so missing permission cannot be what refuses it.
    ASSERT_EQ(mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto device = folder.getChildFile("zero.jpg");
    // The link has a picture's name but opens as the device, so the name alone must not decide.
    ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(device, false));
    for (const auto& file : {pipe, device}) {
        SCOPED_TRACE(file.getFileName().toStdString());
        auto prepared = image_manipulation::fixOrientationAsync(file);
        // The limit of 3000 ms turns a read that never returns into a failed test instead of a
        // hang.
        ASSERT_TRUE(testing::pumpMessagesUntil([&] { return prepared.isDone(); }, 3000)) << "refused at once";
        ASSERT_FALSE(prepared.hasFailed());
        EXPECT_FALSE(prepared.result().jpeg.has_value());
        EXPECT_EQ(prepared.result().refusal, image_manipulation::PhotoRefusal::notAPicture);
    }
    // Links are not followed by default, so this removes the link and leaves the device alone.
    folder.deleteRecursively();
}

TEST(ImageManipulation, ATallPhotoBecomesTheSquareOfItsVerticalCentre)
{
    // 600 x 900: red top, green middle (the centred 600 x 600 square), blue bottom.
    juce::Image photo(juce::Image::RGB, 600, 900, false);
    photo.clear({0, 0, 600, 150}, juce::Colours::red);
    // Full green is spelled out because juce::Colours::green has a green value of only 128, below
    // the 160 that dominant asks for.
    photo.clear({0, 150, 600, 600}, juce::Colour(0xFF00FF00));
    photo.clear({0, 750, 600, 150}, juce::Colours::blue);

    const auto prepared = image_manipulation::fixOrientation(encodeJpeg(photo));
    ASSERT_TRUE(prepared.has_value());
    const auto readHeader = readImageHeader(prepared->getData(), prepared->getSize());
    ASSERT_TRUE(readHeader.has_value());
    EXPECT_EQ(readHeader->format, ImageFormat::jpeg);
    const auto square = decode(*prepared);
    ASSERT_EQ(square.getWidth(), 1024);
    ASSERT_EQ(square.getHeight(), 1024);
    // 600 rows become 1024, so y = 4 lies a little over two photo rows inside the crop. A crop
    // several rows off centre would bring red or blue to a corner.
    for (const auto point : {juce::Point<int>(4, 4), {512, 512}, {1019, 1019}, {4, 1019}})
        EXPECT_EQ(dominant(square.getPixelAt(point.x, point.y)), 'g') << point.toString();
}

TEST(ImageManipulation, TheExifOrientationIsApplied)
{
    // 900 x 600, left half red, right half blue. Shown as the orientation says, the centred square
    // has these colours at its left, right, top and bottom edges.
    juce::Image photo(juce::Image::RGB, 900, 600, false);
    photo.clear({0, 0, 450, 600}, juce::Colours::red);
    photo.clear({450, 0, 450, 600}, juce::Colours::blue);
    // Encoded once; each case puts its own orientation into a copy of these bytes, so the pixels
    // are the same throughout.
    const auto plain = encodeJpeg(photo);

    const struct {
        int orientation;
        bool bigEndian;
        const char* leftRightTopBottom;
    } cases[] = {
        {1, true, "rb??"}, {3, false, "br??"}, {6, true, "??rb"}, {6, false, "??rb"}, {8, true, "??br"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const auto bytes = withExifOrientation(plain, c.orientation, c.bigEndian);
        EXPECT_EQ(readExifOrientation(bytes.getData(), bytes.getSize()), c.orientation);
        const auto prepared = image_manipulation::fixOrientation(bytes);
        ASSERT_TRUE(prepared.has_value());
        const auto square = decode(*prepared);
        // Each sample is 100 pixels in from one edge, at the middle of that edge. Upright, x = 100
        // falls at about column 209 of the photo, in the red half, and x = 924 at about column
        // 691, in the blue half.
        const std::string seen{dominant(square.getPixelAt(100, 512)), dominant(square.getPixelAt(924, 512)),
                               dominant(square.getPixelAt(512, 100)), dominant(square.getPixelAt(512, 924))};
        for (size_t i = 0; i < 4; ++i)
            if (c.leftRightTopBottom[i] != '?') {
                EXPECT_EQ(seen[i], c.leftRightTopBottom[i]) << "edge " << i;
            }
    }
    // A JPEG without an EXIF block counts as orientation 1, which is upright.
    EXPECT_EQ(readExifOrientation(plain.getData(), plain.getSize()), 1);
}

TEST(ImageManipulation, PreparesAFileOnAWorkerAndFailsForAMissingFile)
{
    juce::Image photo(juce::Image::RGB, 300, 200, false);
    photo.clear(photo.getBounds(), juce::Colours::red);
    juce::TemporaryFile file(".jpg");
    const auto bytes = encodeJpeg(photo);
    ASSERT_TRUE(file.getFile().replaceWithData(bytes.getData(), bytes.getSize()));

    auto prepared = image_manipulation::fixOrientationAsync(file.getFile());
    ASSERT_TRUE(testing::pumpMessagesUntil([&] { return prepared.isDone(); }));
    ASSERT_FALSE(prepared.hasFailed());
    ASSERT_TRUE(prepared.result().jpeg.has_value());
    // The photo is only 300 x 200, so its centred 200 x 200 square is enlarged: the result is 1024
    // wide even for small pictures.
    EXPECT_EQ(decode(*prepared.result().jpeg).getWidth(), 1024);

    auto missing = image_manipulation::fixOrientationAsync(file.getFile().getSiblingFile("no-such-photo.jpg"));
    ASSERT_TRUE(testing::pumpMessagesUntil([&] { return missing.isDone(); }));
    ASSERT_TRUE(missing.hasFailed());
    // The failure is held as an exception pointer, so it has to be thrown again to look at its
    // type and kind.
    try {
        std::rethrow_exception(missing.failure());
    } catch (const runtime::Error& error) {
        EXPECT_EQ(error.kind(), runtime::ErrorKind::file);
    }
}

}  // namespace
}  // namespace kelvanto
