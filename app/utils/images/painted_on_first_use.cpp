/*
 * Delays the painting of an image by putting a proxy pixel object behind an ordinary
 * `juce::Image`. JUCE's calls for a drawing context, a copy or raw pixel access all go through
 * `pixels()`, which makes the real software image on the first call and forwards to it from then
 * on. Size and format are known to the base class from construction, so asking for them paints
 * nothing.
 */
#include "utils/images/painted_on_first_use.h"

namespace kelvanto {
namespace {

// Stands in for a software image and hands every use on to the one it paints when first asked.
class PaintedOnFirstUse final : public juce::ImagePixelData {
public:
    PaintedOnFirstUse(int imageWidth, int imageHeight, std::function<void(juce::Image&)> paint)
        : juce::ImagePixelData(juce::Image::ARGB, imageWidth, imageHeight),
          paint_(std::move(paint))
    {
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        return pixels().getPixelData()->createLowLevelContext();
    }

    // Copying counts as a use: the picture is painted first, and the copy is made from the painted
    // image, so it holds no painter.
    Ptr clone() override { return pixels().createCopy().getPixelData(); }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

    void initialiseBitmapData(juce::Image::BitmapData& data, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
    {
        pixels().getPixelData()->initialiseBitmapData(data, x, y, mode);
    }

    bool isPainted() const { return painted_.isValid(); }

private:
    const juce::Image& pixels()
    {
        if (!painted_.isValid()) {
            painted_ = juce::Image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
            // Painted once: what the painter holds is let go with it.
            auto paint = std::move(paint_);
            // `painted_` is already valid here, so a use of this image from inside the painter
            // gets the half-painted picture instead of starting a second painting.
            paint(painted_);
        }
        return painted_;
    }

    std::function<void(juce::Image&)> paint_;
    juce::Image painted_;
};

}  // namespace

juce::Image paintedOnFirstUse(int width, int height, std::function<void(juce::Image&)> paint)
{
    return juce::Image(new PaintedOnFirstUse(width, height, std::move(paint)));
}

size_t heldPixelBytes(const juce::Image& image)
{
    if (!image.isValid())
        return 0;
    // Without this test an unpainted 100 x 50 picture would count as 20000 bytes, since its size
    // and ARGB format are already set.
    if (const auto* later = dynamic_cast<const PaintedOnFirstUse*>(image.getPixelData()); later != nullptr && !later->isPainted())
        return 0;
    const auto bytesPerPixel = image.getFormat() == juce::Image::SingleChannel ? 1
        : image.getFormat() == juce::Image::RGB                                ? 3
                                                                               : 4;
    return static_cast<size_t>(image.getWidth()) * static_cast<size_t>(image.getHeight()) * bytesPerPixel;
}

}  // namespace kelvanto
