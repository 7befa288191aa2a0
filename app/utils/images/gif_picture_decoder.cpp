// GIF through giflib. Every frame's descriptor is checked (inside the logical screen, within the
// pixel limit, at most bounds().maxFrames frames) and every frame's data read to the end, so a
// damaged or hostile file is refused whole; the first frame is decoded onto the screen, which is
// what a still picture shows. The guard is asked between rows and between frames.
#include "utils/images/decode_guard.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gif_lib.h>

namespace kelvanto {
namespace {

// A read cursor over the caller's bytes, which it does not own. position never passes size,
// because readGifBytes advances it only by what it copied, so size - position cannot wrap around.
struct GifSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t position;
};

// giflib's input callback. Near the end it hands over what is left: with size 10, position 8 and a
// length of 4 it copies 2 bytes and returns 2. giflib takes such a short count as a failed read,
// which is how a truncated file comes to be refused. A negative length counts as 0.
int readGifBytes(GifFileType* gif, GifByteType* out, int length)
{
    auto* source = static_cast<GifSource*>(gif->UserData);
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), source->size - source->position);
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
    return static_cast<int>(count);
}

// Lets unique_ptr release the giflib handle on every return path. The close error is dropped
// because the result is already settled by then.
struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// The first frame's pixels onto the transparent screen, row by row in the order they are stored.
DecodeFailure drawFrame(GifFileType& gif, int transparentIndex, juce::Image::BitmapData& screen, const DecodeGuard& guard)
{
    // A frame's own colour map takes precedence over the screen's shared one; a frame with neither
    // has no colours to draw with.
    const auto& frame = gif.Image;
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif.SColorMap;
    if (colours == nullptr || colours->Colors == nullptr)
        return DecodeFailure::damaged;
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    // Interlaced rows are stored in four passes. For a height of 10 they arrive as 0, 8, then 4,
    // then 2, 6, then 1, 3, 5, 7, 9, so each row is drawn once.
    static constexpr int interlacedStart[] = {0, 4, 2, 1};
    static constexpr int interlacedStep[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int first = frame.Interlace ? interlacedStart[pass] : 0;
        const int step = frame.Interlace ? interlacedStep[pass] : 1;
        for (int y = first; y < frame.Height; y += step) {
            if (const auto reason = guard.stopReason(); reason != DecodeFailure::none)
                return reason;
            if (DGifGetLine(&gif, line.data(), frame.Width) != GIF_OK)
                return DecodeFailure::damaged;
            // Relies on decodeGifPicture having checked the frame's rectangle against the screen,
            // and on the screen being ARGB, as the cast to PixelARGB assumes.
            auto* row = reinterpret_cast<juce::PixelARGB*>(screen.getLinePointer(frame.Top + y)) + frame.Left;
            for (int x = 0; x < frame.Width; ++x) {
                const int index = line[static_cast<std::size_t>(x)];
                // Skipped pixels keep the screen's transparency. An index past the end of the
                // colour map is skipped too, since a file may use more indices than its map has
                // entries. NO_TRANSPARENT_COLOR is negative and so matches no index.
                if (index == transparentIndex || index >= colours->ColorCount)
                    continue;
                const auto& colour = colours->Colors[index];
                row[x].setARGB(0xFF, colour.Red, colour.Green, colour.Blue);
            }
        }
    }
    return DecodeFailure::none;
}

// Reads past a frame's image data without decoding it.
bool skipFrame(GifFileType& gif)
{
    // Walks the frame's data sub-blocks until giflib reports the end with a null block. This
    // leaves the file at the next record; a block that is cut short makes the result false.
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(&gif, &codeSize, &block) != GIF_OK)
        return false;
    while (block != nullptr)
        if (DGifGetCodeNext(&gif, &block) != GIF_OK)
            return false;
    return true;
}

}  // namespace

DecodedImage decodeGifPicture(const unsigned char* data, std::size_t size, const DecodeGuard& guard)
{
    // giflib keeps this address for its callback, so source is declared before gif and outlives
    // it.
    GifSource source{data, size, 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, readGifBytes, &error));
    if (!gif)
        return {{}, DecodeFailure::damaged};
    const int width = gif->SWidth, height = gif->SHeight;
    if (width <= 0 || height <= 0)
        return {{}, DecodeFailure::damaged};
    if (!guard.fitsPixels(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)))
        return {{}, DecodeFailure::tooLarge};

    // Cleared to transparent, since the first frame may cover only part of the screen.
    juce::Image picture(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    int frames = 0;
    int transparentIndex = NO_TRANSPARENT_COLOR;
    // The only successful way out is the terminator record. A file that ends without one fails in
    // DGifGetRecordType and counts as damaged.
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK)
            return {{}, DecodeFailure::damaged};
        if (record == TERMINATE_RECORD_TYPE)
            break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif.get(), &code, &extension) != GIF_OK)
                return {{}, DecodeFailure::damaged};
            GraphicsControlBlock control{};
            // Only a graphics control block ahead of the first frame matters, as later frames are
            // not drawn. extension[0] is the block's byte count and its data starts one byte
            // further on.
            if (frames == 0 && code == GRAPHICS_EXT_FUNC_CODE && extension != nullptr &&
                DGifExtensionToGCB(extension[0], extension + 1, &control) == GIF_OK)
                transparentIndex = control.TransparentColor;
            // The extension's remaining sub-blocks have to be consumed, or the next record type
            // would be read from the middle of them.
            while (extension != nullptr)
                if (DGifGetExtensionNext(gif.get(), &extension) != GIF_OK)
                    return {{}, DecodeFailure::damaged};
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            return {{}, DecodeFailure::damaged};
        if (const auto reason = guard.stopReason(); reason != DecodeFailure::none)
            return {{}, reason};
        if (DGifGetImageDesc(gif.get()) != GIF_OK)
            return {{}, DecodeFailure::damaged};
        // Counted before the frame's data is read: with maxFrames at 1, the second descriptor
        // already ends in tooLarge.
        if (++frames > guard.bounds().maxFrames)
            return {{}, DecodeFailure::tooLarge};
        const auto& frame = gif->Image;
        // Every frame lies inside the screen: its size can never ask for more than the screen's.
        if (frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0 || frame.Left + frame.Width > width ||
            frame.Top + frame.Height > height)
            return {{}, DecodeFailure::damaged};
        if (frames == 1) {
            juce::Image::BitmapData screen(picture, juce::Image::BitmapData::readWrite);
            if (const auto failure = drawFrame(*gif, transparentIndex, screen, guard); failure != DecodeFailure::none)
                return {{}, failure};
        } else if (!skipFrame(*gif)) {
            return {{}, DecodeFailure::damaged};
        }
    }
    // A well-formed file with no frame has no picture to show.
    if (frames == 0)
        return {{}, DecodeFailure::damaged};
    return {picture, DecodeFailure::none};
}

}  // namespace kelvanto
