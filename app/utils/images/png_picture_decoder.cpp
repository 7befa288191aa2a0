// PNG through libpng's row interface: errors jump back to the function that set them up (no
// object with a destructor lives in its frame), rows go straight into the picture, and the guard
// is asked between rows.
#include "utils/images/decode_guard.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

namespace kelvanto {
namespace {

struct PngSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t position;
};

void readPngBytes(png_structp png, png_bytep out, std::size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->position)
        png_error(png, "cut short");
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

[[noreturn]] void onPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void onPngWarning(png_structp, png_const_charp)
{
}

struct PngShape {
    png_uint_32 width = 0, height = 0;
    int passes = 1;
};

// Reads the header chunks and sets the output to 8-bit B, G, R, A (JUCE's ARGB layout in memory).
bool readPngShape(png_structp png, png_infop info, PngShape& shape)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    shape.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    shape.width = png_get_image_width(png, info);
    shape.height = png_get_image_height(png, info);
    return png_get_rowbytes(png, info) == static_cast<std::size_t>(shape.width) * 4;
}

// Reads every pass into `rows`, then the chunks after the image data. Stops with the guard's
// reason between rows.
bool readPngRows(png_structp png, png_infop info, png_bytep* rows, const PngShape& shape, const DecodeGuard& guard,
                 DecodeFailure& failure)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        failure = DecodeFailure::damaged;
        return false;
    }
    for (int pass = 0; pass < shape.passes; ++pass)
        for (png_uint_32 y = 0; y < shape.height; ++y) {
            if ((y & 15) == 0 && (failure = guard.stopReason()) != DecodeFailure::none)
                return false;
            png_read_row(png, rows[y], nullptr);
        }
    png_read_end(png, info);
    return true;
}

}  // namespace

DecodedImage decodePngPicture(const unsigned char* data, std::size_t size, const DecodeGuard& guard)
{
    PngSource source{data, size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (png == nullptr)
        return {{}, DecodeFailure::tooLarge};
    png_infop info = png_create_info_struct(png);
    struct Release {
        png_structp* png;
        png_infop* info;
        ~Release() { png_destroy_read_struct(png, info, nullptr); }
    } release{&png, &info};
    if (info == nullptr)
        return {{}, DecodeFailure::tooLarge};
    png_set_read_fn(png, &source, readPngBytes);
    // Text and colour-profile chunks are inflated into memory: a few megabytes at most.
    png_set_chunk_malloc_max(png, 4u << 20);

    PngShape shape;
    if (!readPngShape(png, info, shape))
        return {{}, DecodeFailure::damaged};
    if (!guard.fitsPixels(shape.width, shape.height))
        return {{}, DecodeFailure::tooLarge};

    juce::Image picture(juce::Image::ARGB, static_cast<int>(shape.width), static_cast<int>(shape.height), false,
                        juce::SoftwareImageType());
    juce::Image::BitmapData bitmap(picture, juce::Image::BitmapData::readWrite);
    std::vector<png_bytep> rows(shape.height);
    for (png_uint_32 y = 0; y < shape.height; ++y)
        rows[y] = bitmap.getLinePointer(static_cast<int>(y));
    DecodeFailure failure = DecodeFailure::none;
    if (!readPngRows(png, info, rows.data(), shape, guard, failure))
        return {{}, failure};
    for (int y = 0; y < bitmap.height; ++y) {
        auto* pixel = reinterpret_cast<juce::PixelARGB*>(bitmap.getLinePointer(y));
        for (int x = 0; x < bitmap.width; ++x)
            pixel[x].premultiply();
    }
    return {picture, DecodeFailure::none};
}

}  // namespace kelvanto
