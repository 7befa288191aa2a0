#include "utils/images/image_manipulation.h"

#include "runtime/Error.h"
#include "utils/images/checked_image_decoder.h"
#include "utils/images/exif_orientation.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <thread>

namespace kelvanto::image_manipulation {
namespace {

DecodeBounds photoBounds()
{
    DecodeBounds bounds;
    bounds.maxPixels = maximumPixels;
    bounds.maxTime = maximumDecodeTime;
    return bounds;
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

}  // namespace

PreparedPhoto preparePhoto(const juce::MemoryBlock& bytes)
{
    // The checked decoder reads the header's size before any pixel and returns on damaged or
    // hostile data where JUCE's own decoders would crash or run on.
    const auto decoded = decodeCheckedImage(bytes.getData(), bytes.getSize(), photoBounds());
    if (decoded.failure == DecodeFailure::tooLarge)
        return {std::nullopt, PhotoRefusal::tooLarge};
    const auto& stored = decoded.picture;
    if (!stored.isValid())
        return {std::nullopt, PhotoRefusal::notAPicture};
    const auto square = uprightSquare(stored, readExifOrientation(bytes.getData(), bytes.getSize()));

    juce::MemoryOutputStream out;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality(jpegQuality);
    if (!jpeg.writeImageToStream(square, out))
        return {std::nullopt, PhotoRefusal::notAPicture};
    return {out.getMemoryBlock(), PhotoRefusal::none};
}

std::optional<juce::MemoryBlock> fixOrientation(const juce::MemoryBlock& bytes) { return preparePhoto(bytes).jpeg; }

runtime::Task<PreparedPhoto> fixOrientationAsync(juce::File path)
{
    if (!path.existsAsFile())
        throw runtime::Error(runtime::ErrorKind::file, ("Cannot read the photo \"" + path.getFullPathName() + "\"").toStdString());
    if (path.getSize() > maximumFileBytes)
        co_return PreparedPhoto{std::nullopt, PhotoRefusal::tooLarge};

    runtime::Completer<PreparedPhoto> completer;
    auto result = completer.task();
    auto& scheduler = runtime::taskScheduler();
    // The worker reads and converts; it shares nothing with the message thread and posts its
    // result, and the completer is only touched there.
    std::thread([path, completer = std::move(completer), &scheduler]() mutable {
        juce::MemoryBlock bytes;
        std::optional<PreparedPhoto> prepared;
        if (path.getSize() <= maximumFileBytes && path.loadFileAsData(bytes))
            prepared = preparePhoto(bytes);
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
