// JPEG through libjpeg. Errors, and the warnings that mean the data is cut short or corrupt, jump
// back to the function that set them up (no object with a destructor lives in its frame). The
// progress monitor, which libjpeg calls at every row of every scan, stops a picture with too many
// scans, one past its time and one its caller gave up; a memory bound stops a progressive picture
// whose coefficients would not fit.
#include "utils/images/decode_guard.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace kelvanto {
namespace {

struct JpegContext {
    jpeg_error_mgr errors;  // first, so that the library's error pointer is the context's address
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    const DecodeGuard* guard;
    DecodeFailure failure;
};

JpegContext& contextOf(j_common_ptr info)
{
    return *reinterpret_cast<JpegContext*>(info->err);
}

[[noreturn]] void stop(j_common_ptr info, DecodeFailure failure)
{
    auto& context = contextOf(info);
    context.failure = failure;
    std::longjmp(context.jump, 1);
}

[[noreturn]] void onJpegError(j_common_ptr info)
{
    // Out of the memory bound is too large a picture; everything else is damage.
    const auto code = info->err->msg_code;
    stop(info, code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE ? DecodeFailure::tooLarge : DecodeFailure::damaged);
}

void onJpegMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;  // trace messages
    // Warnings about metadata the picture does not need are let pass; the rest (a premature end,
    // corrupt data, a broken progression) mean the pixels are not the picture's.
    const auto code = info->err->msg_code;
    if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_BOGUS_ICC)
        return;
    stop(info, DecodeFailure::damaged);
}

void onJpegProgress(j_common_ptr info)
{
    auto& context = contextOf(info);
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > context.guard->bounds().maxScans)
        stop(info, DecodeFailure::tooLarge);
    if (const auto reason = context.guard->stopReason(); reason != DecodeFailure::none)
        stop(info, reason);
}

// Creates the decompressor, reads the header and sets the output to B, G, R, A (JUCE's ARGB
// layout in memory). No automatic object with a destructor lives in this frame.
bool readJpegShape(jpeg_decompress_struct& info, JpegContext& context, const unsigned char* data, std::size_t size)
{
    if (setjmp(context.jump) != 0)
        return false;
    jpeg_create_decompress(&info);
    const auto pixels = context.guard->bounds().maxPixels;
    // A progressive picture holds two bytes per coefficient of each component for the whole picture.
    info.mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(pixels * 8 + (8u << 20), LONG_MAX));
    info.progress = &context.progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_calc_output_dimensions(&info);
    return true;
}

bool readJpegRows(jpeg_decompress_struct& info, JpegContext& context, JSAMPROW* rows)
{
    if (setjmp(context.jump) != 0)
        return false;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rows[info.output_scanline];
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            stop(reinterpret_cast<j_common_ptr>(&info), DecodeFailure::damaged);
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

DecodedImage decodeJpegPicture(const unsigned char* data, std::size_t size, const DecodeGuard& guard)
{
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    JpegContext context{};
    context.guard = &guard;
    context.failure = DecodeFailure::damaged;
    info.err = jpeg_std_error(&context.errors);
    context.errors.error_exit = onJpegError;
    context.errors.emit_message = onJpegMessage;
    context.progress.progress_monitor = onJpegProgress;
    struct Release {
        jpeg_decompress_struct* info;
        ~Release() { jpeg_destroy_decompress(info); }
    } release{&info};

    if (!readJpegShape(info, context, data, size))
        return {{}, context.failure};
    if (!guard.fitsPixels(info.output_width, info.output_height) || info.output_components != 4)
        return {{}, DecodeFailure::tooLarge};

    juce::Image picture(juce::Image::ARGB, static_cast<int>(info.output_width), static_cast<int>(info.output_height), false,
                        juce::SoftwareImageType());
    juce::Image::BitmapData bitmap(picture, juce::Image::BitmapData::writeOnly);
    std::vector<JSAMPROW> rows(info.output_height);
    for (JDIMENSION y = 0; y < info.output_height; ++y)
        rows[y] = bitmap.getLinePointer(static_cast<int>(y));
    if (!readJpegRows(info, context, rows.data()))
        return {{}, context.failure};
    return {picture, DecodeFailure::none};
}

}  // namespace kelvanto
