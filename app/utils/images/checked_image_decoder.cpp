#include "utils/images/checked_image_decoder.h"

#include "utils/images/image_header.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace kelvanto {

namespace {

juce::Image decodePng(const void* data, std::size_t size)
{
    // libpng's simplified interface catches its own errors and reports them as a zero result.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0)
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return {};
    }
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    juce::Image picture(juce::Image::ARGB, width, height, false);
    juce::Image::BitmapData bitmap(picture, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
            bitmap.setPixelColour(x, y, juce::Colour(p[0], p[1], p[2], p[3]));
        }
    return picture;
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void onJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
void onJpegMessage(j_common_ptr) {}

struct JpegPixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // lives in the caller's frame, untouched by the jump
};

// No automatic object with a destructor lives in this frame, so the jump out of libjpeg skips none.
bool readJpeg(const unsigned char* data, std::size_t size, JpegPixels& out)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onJpegError;
    errors.manager.output_message = onJpegMessage;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(info.output_scanline) * static_cast<std::size_t>(out.width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

juce::Image decodeJpeg(const void* data, std::size_t size)
{
    JpegPixels pixels;
    if (!readJpeg(static_cast<const unsigned char*>(data), size, pixels) || pixels.width <= 0 || pixels.height <= 0)
        return {};
    juce::Image picture(juce::Image::RGB, pixels.width, pixels.height, false);
    juce::Image::BitmapData bitmap(picture, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const auto* p = &pixels.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width) + static_cast<std::size_t>(x)) * 3];
            bitmap.setPixelColour(x, y, juce::Colour(p[0], p[1], p[2]));
        }
    return picture;
}

}  // namespace

juce::Image decodeCheckedImage(const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    const auto header = readImageHeader(data, size);
    if (!header)
        return {};
    switch (header->format) {
    case ImageFormat::png: return decodePng(data, size);
    case ImageFormat::jpeg: return decodeJpeg(data, size);
    case ImageFormat::gif: {
        juce::MemoryInputStream stream(data, size, false);
        return juce::GIFImageFormat().decodeImage(stream);
    }
    }
    return {};
}

}  // namespace kelvanto
