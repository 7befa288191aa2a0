/*
 * Shrinks a picture until it just covers a wanted pixel size. coverSize picks the target size, and
 * scaledToCover averages the block of source pixels that falls under each target pixel. Blocks are
 * bounded by whole source rows and columns, and neighbours share their bounds, so they neither
 * overlap nor leave gaps.
 */
#include "utils/images/cover_scaling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelvanto {

juce::Point<int> coverSize(juce::Point<int> pictureSize, juce::Point<int> pixelSize)
{
    if (pictureSize.x <= 0 || pictureSize.y <= 0 || pixelSize.x <= 0 || pixelSize.y <= 0)
        return pictureSize;
    // The larger ratio wins, so that both sides are covered: 4000 x 3000 for 200 x 200 gives 0.05
    // and 0.0667, and the result is 267 x 200. The tiny amount taken off before rounding up keeps
    // a floating-point excess from turning 200 into 201.
    const double factor =
        std::max(static_cast<double>(pixelSize.x) / pictureSize.x, static_cast<double>(pixelSize.y) / pictureSize.y);
    // Pictures are never enlarged.
    if (factor >= 1.0)
        return pictureSize;
    // Rounded up, so that the result covers the size even where the factor is not exact.
    return {std::min(pictureSize.x, std::max(1, static_cast<int>(std::ceil(pictureSize.x * factor - 1e-9)))),
            std::min(pictureSize.y, std::max(1, static_cast<int>(std::ceil(pictureSize.y * factor - 1e-9))))};
}

juce::Image scaledToCover(const juce::Image& picture, juce::Point<int> pixelSize, const DecodeCancelled& cancelled)
{
    if (!picture.isValid())
        return picture;
    const juce::Point<int> own{picture.getWidth(), picture.getHeight()};
    const auto target = coverSize(own, pixelSize);
    if (target == own)
        return picture;
    // The rows are read as PixelARGB below, so the format must be ARGB. Its colours are
    // premultiplied, which lets the channels be averaged directly: a transparent pixel adds no
    // colour to its block.
    const auto source = picture.convertedToFormat(juce::Image::ARGB);
    const juce::Image::BitmapData from(source, juce::Image::BitmapData::readOnly);
    // The pixels are not cleared, as every one is written below; a cancelled run drops the image.
    juce::Image scaled(juce::Image::ARGB, target.x, target.y, false, juce::SoftwareImageType());
    juce::Image::BitmapData to(scaled, juce::Image::BitmapData::writeOnly);

    // The source columns under each target column, computed once.
    std::vector<int> columnStart(static_cast<std::size_t>(target.x) + 1);
    // Ten columns shrunk to four start at 0, 2, 5 and 7, with 10 as the closing entry, so the
    // blocks are 2, 3, 2 and 3 wide. The product is taken in 64 bits to keep it from overflowing.
    for (int x = 0; x <= target.x; ++x)
        columnStart[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<std::int64_t>(x) * own.x / target.x);
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(target.x) * 4);
    for (int y = 0; y < target.y; ++y) {
        if (cancelled && cancelled())
            return {};
        const int top = static_cast<int>(static_cast<std::int64_t>(y) * own.y / target.y);
        // At least one row is taken, so the pixel count divided by below cannot be zero.
        const int bottom = std::max(top + 1, static_cast<int>(static_cast<std::int64_t>(y + 1) * own.y / target.y));
        std::fill(sums.begin(), sums.end(), std::uint64_t{0});
        for (int sy = top; sy < bottom; ++sy) {
            const auto* row = reinterpret_cast<const juce::PixelARGB*>(from.getLinePointer(sy));
            for (int x = 0; x < target.x; ++x) {
                auto* sum = &sums[static_cast<std::size_t>(x) * 4];
                const int right =
                    std::max(columnStart[static_cast<std::size_t>(x)] + 1, columnStart[static_cast<std::size_t>(x) + 1]);
                for (int sx = columnStart[static_cast<std::size_t>(x)]; sx < right; ++sx) {
                    const auto& p = row[sx];
                    sum[0] += p.getAlpha();
                    sum[1] += p.getRed();
                    sum[2] += p.getGreen();
                    sum[3] += p.getBlue();
                }
            }
        }
        auto* out = reinterpret_cast<juce::PixelARGB*>(to.getLinePointer(y));
        for (int x = 0; x < target.x; ++x) {
            const int right =
                std::max(columnStart[static_cast<std::size_t>(x)] + 1, columnStart[static_cast<std::size_t>(x) + 1]);
            const auto count = static_cast<std::uint64_t>((right - columnStart[static_cast<std::size_t>(x)]) * (bottom - top));
            const auto* sum = &sums[static_cast<std::size_t>(x) * 4];
            // Adding half the count rounds to the nearest value: a total of 7 over 4 pixels gives
            // 2, a total of 5 gives 1. All channels round alike, so no colour ends up above its
            // alpha.
            const auto rounded = [count](std::uint64_t total) { return static_cast<juce::uint8>((total + count / 2) / count); };
            out[x].setARGB(rounded(sum[0]), rounded(sum[1]), rounded(sum[2]), rounded(sum[3]));
        }
    }
    return scaled;
}

}  // namespace kelvanto
