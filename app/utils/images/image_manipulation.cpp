#include "utils/images/image_manipulation.h"

#include "runtime/Error.h"
#include "utils/images/checked_image_decoder.h"
#include "utils/images/exif_orientation.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <string_view>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvanto::image_manipulation {
namespace {

DecodeBounds photoBounds()
{
    DecodeBounds bounds;
    bounds.maxPixels = maximumPixels;
    bounds.maxTime = maximumDecodeTime;
    return bounds;
}

// What reading the picked file gave.
struct ReadFile {
    enum class Outcome { read, notARegularFile, tooLarge, failed } outcome = Outcome::failed;
    juce::MemoryBlock bytes;
};

// Reads a regular file of at most maximumFileBytes. The file is opened without waiting, and what
// was opened is checked, not the name: a pipe or a device named like a picture ("x.jpg") is
// refused without a byte read, where a plain open would wait for a writer or read for ever.
ReadFile readRegularFile(const juce::File& path)
{
    ReadFile result;
    const int fd = ::open(path.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return result;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        result.outcome = ReadFile::Outcome::notARegularFile;
        return result;
    }
    if (status.st_size > maximumFileBytes) {
        ::close(fd);
        result.outcome = ReadFile::Outcome::tooLarge;
        return result;
    }
    // A file that grows while it is read is cut at the limit (one byte more tells it grew).
    char buffer[65536];
    for (;;) {
        const auto got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return result;
        }
        if (got == 0)
            break;
        result.bytes.append(buffer, static_cast<size_t>(got));
        if (static_cast<int64_t>(result.bytes.getSize()) > maximumFileBytes) {
            ::close(fd);
            result.outcome = ReadFile::Outcome::tooLarge;
            return result;
        }
    }
    ::close(fd);
    result.outcome = ReadFile::Outcome::read;
    return result;
}

// The centred square of the upright picture, scaled to outputSide with nearest-pixel sampling.
juce::Image uprightSquare(const juce::Image& stored, int orientation)
{
    const auto upright = orientedSize(stored.getWidth(), stored.getHeight(), orientation);
    const auto side = std::min(upright.width, upright.height);
    const auto left = (upright.width - side) / 2;
    const auto top = (upright.height - side) / 2;
    const auto step = static_cast<double>(side) / outputSide;

    juce::Image square(juce::Image::RGB, outputSide, outputSide, false, juce::SoftwareImageType());
    const juce::Image::BitmapData source(stored, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target(square, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < outputSide; ++y) {
        const auto uprightY = top + std::min(side - 1, static_cast<int>((y + 0.5) * step));
        for (int x = 0; x < outputSide; ++x) {
            const auto uprightX = left + std::min(side - 1, static_cast<int>((x + 0.5) * step));
            int storedX = 0, storedY = 0;
            storedPixelFor(orientation, stored.getWidth(), stored.getHeight(), uprightX, uprightY, storedX, storedY);
            target.setPixelColour(x, y, source.getPixelColour(storedX, storedY));
        }
    }
    return square;
}

// Whether the data begins as a PNG, JPEG or GIF file does.
bool hasPictureSignature(const juce::MemoryBlock& bytes)
{
    static constexpr std::string_view signatures[] = {"\x89PNG\r\n\x1a\n", "\xFF\xD8\xFF", "GIF87a", "GIF89a"};
    const std::string_view data(static_cast<const char*>(bytes.getData()), bytes.getSize());
    return std::any_of(std::begin(signatures), std::end(signatures),
                       [&](std::string_view signature) { return data.substr(0, signature.size()) == signature; });
}

// Why the player's file gave no picture, in the terms the player can act on: another file, a
// repaired one, or a smaller one. A picture that takes too long to decode is one too large for
// this computer.
PhotoRefusal refusalFor(DecodeFailure failure)
{
    switch (failure) {
    case DecodeFailure::tooLarge:
    case DecodeFailure::tooSlow:
        return PhotoRefusal::tooLarge;
    case DecodeFailure::damaged:
        return PhotoRefusal::damaged;
    case DecodeFailure::none:
    case DecodeFailure::notAPicture:
    case DecodeFailure::cancelled:
        break;
    }
    return PhotoRefusal::notAPicture;
}

}  // namespace

PreparedPhoto preparePhoto(const juce::MemoryBlock& bytes)
{
    // The checked decoder reads the header's size before any pixel and returns on damaged or
    // hostile data where JUCE's own decoders would crash or run on.
    const auto decoded = decodeCheckedImage(bytes.getData(), bytes.getSize(), photoBounds());
    const auto& stored = decoded.picture;
    if (!stored.isValid()) {
        auto refusal = refusalFor(decoded.failure);
        // A picture cut short inside its header is no picture to the decoder; to the player it is
        // a damaged one.
        if (refusal == PhotoRefusal::notAPicture && hasPictureSignature(bytes))
            refusal = PhotoRefusal::damaged;
        return {std::nullopt, refusal};
    }
    const auto square = uprightSquare(stored, readExifOrientation(bytes.getData(), bytes.getSize()));

    juce::MemoryOutputStream out;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality(jpegQuality);
    if (!jpeg.writeImageToStream(square, out))
        return {std::nullopt, PhotoRefusal::notAPicture};
    return {out.getMemoryBlock(), PhotoRefusal::none};
}

std::optional<juce::MemoryBlock> fixOrientation(const juce::MemoryBlock& bytes)
{
    return preparePhoto(bytes).jpeg;
}

runtime::Task<PreparedPhoto> fixOrientationAsync(juce::File path)
{
    if (!path.existsAsFile())
        throw runtime::Error(runtime::ErrorKind::file,
                             ("Cannot read the photo \"" + path.getFullPathName() + "\"").toStdString());

    runtime::Completer<PreparedPhoto> completer;
    auto result = completer.task();
    auto& scheduler = runtime::taskScheduler();
    // The worker reads and converts; it shares nothing with the message thread and posts its
    // result, and the completer is only touched there.
    std::thread([path, completer = std::move(completer), &scheduler]() mutable {
        std::optional<PreparedPhoto> prepared;
        auto file = readRegularFile(path);
        switch (file.outcome) {
        case ReadFile::Outcome::read:
            prepared = preparePhoto(file.bytes);
            break;
        case ReadFile::Outcome::notARegularFile:
            prepared = PreparedPhoto{std::nullopt, PhotoRefusal::notAPicture};
            break;
        case ReadFile::Outcome::tooLarge:
            prepared = PreparedPhoto{std::nullopt, PhotoRefusal::tooLarge};
            break;
        case ReadFile::Outcome::failed:
            break;
        }
        scheduler.post([completer = std::move(completer), prepared = std::move(prepared), path]() mutable {
            if (prepared)
                completer.complete(std::move(*prepared));
            else
                completer.fail(runtime::Error(runtime::ErrorKind::file,
                                              ("Cannot read the photo \"" + path.getFullPathName() + "\"").toStdString()));
        });
    }).detach();
    co_return co_await std::move(result);
}

}  // namespace kelvanto::image_manipulation
