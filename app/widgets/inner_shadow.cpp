/*
 * Computes an inward shadow from a snapshot of the child and lays the kept image over the child
 * when painting. Changes of child, size or shadow settings all lead to updateShadow(), which takes
 * the snapshot and hands it to renderShadow(). There the child's alpha is shifted, blurred in two
 * one-dimensional passes and inverted, then cut to the child's own shape. The child must have its
 * bounds before the snapshot is taken.
 */
#include "widgets/inner_shadow.h"

#include <cmath>
#include <vector>

namespace kelvanto {
namespace {

// One Gaussian pass along `count` lines of `length` samples: sample i of line l is at
// l * lineStride + i * sampleStride.
void blurLines(const std::vector<float>& from, std::vector<float>& to, const std::vector<float>& kernel, int count, int length,
               int lineStride, int sampleStride)
{
    const auto radius = static_cast<int>(kernel.size() / 2);
    for (int line = 0; line < count; ++line)
        for (int i = 0; i < length; ++i) {
            float value = 0.0f;
            // The kernel is cut at the line's ends, so samples beyond them count as zero: with
            // radius 3 and i = 1, k starts at -1.
            for (int k = std::max(-radius, -i); k <= radius && i + k < length; ++k)
                value += kernel[static_cast<size_t>(k + radius)] *
                    from[static_cast<size_t>(line * lineStride + (i + k) * sampleStride)];
            to[static_cast<size_t>(line * lineStride + i * sampleStride)] = value;
        }
}

// Blurs a field of coverage values in place with a separable Gaussian of `sigma` samples.
void gaussianBlur(std::vector<float>& field, int width, int height, float sigma)
{
    // Without blur the field stays sharp; going on would divide by zero in the kernel.
    if (sigma <= 0.0f)
        return;
    // Three sigmas hold nearly all of the Gaussian's weight: sigma 12 gives radius 36 and 73
    // weights.
    const auto radius = static_cast<int>(std::ceil(3.0f * sigma));
    std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
    float sum = 0.0f;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[static_cast<size_t>(i + radius)] = std::exp(-0.5f * static_cast<float>(i * i) / (sigma * sigma));
    // Weights that sum to 1 keep fully covered areas at 1, so no shadow appears deep inside the
    // child.
    for (auto& weight : kernel)
        weight /= sum;

    // The passes need a second buffer, since a line must be read unblurred while its results are
    // written.
    std::vector<float> pass(field.size());
    blurLines(field, pass, kernel, height, width, width, 1);  // along the rows
    blurLines(pass, field, kernel, width, height, 1, width);  // along the columns
}

}  // namespace

InnerShadow::InnerShadow(float blur, juce::Colour colour, juce::Point<float> offset)
    : blur_(blur),
      colour_(colour),
      offset_(offset)
{
}

void InnerShadow::setChild(juce::Component* child)
{
    // The pointer turns null by itself if the child was deleted elsewhere; setting the same child
    // again does not remove it first.
    if (auto* previous = child_.getComponent(); previous != nullptr && previous != child)
        removeChildComponent(previous);
    child_ = child;
    if (child != nullptr) {
        addAndMakeVisible(child);
        child->setBounds(getLocalBounds());
    }
    updateShadow();
}

void InnerShadow::setShadow(float blur, juce::Colour colour, juce::Point<float> offset)
{
    blur_ = blur;
    colour_ = colour;
    offset_ = offset;
    updateShadow();
}

void InnerShadow::shapeChanged()
{
    updateShadow();
}

void InnerShadow::resized()
{
    if (auto* child = child_.getComponent())
        child->setBounds(getLocalBounds());
    updateShadow();
}

void InnerShadow::updateShadow()
{
    shadow_ = {};
    auto* child = child_.getComponent();
    if (child == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;
    // Only the child is pictured, not this component, so the previous shadow never feeds into the
    // new one.
    const auto picture = child->createComponentSnapshot(child->getLocalBounds(), true, shadowScale);
    shadow_ = renderShadow(picture, blur_ * shadowScale, colour_, offset_ * shadowScale);
    repaint();
}

void InnerShadow::paintOverChildren(juce::Graphics& g)
{
    if (shadow_.isValid() && child_ != nullptr)
        g.drawImage(shadow_, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

juce::Image InnerShadow::renderShadow(const juce::Image& childPicture, float blurPixels, juce::Colour colour,
                                      juce::Point<float> offsetPixels)
{
    const auto width = childPicture.getWidth();
    const auto height = childPicture.getHeight();
    // At least 1 x 1, so that an empty picture still yields a valid, transparent image.
    juce::Image shadow(juce::Image::ARGB, std::max(1, width), std::max(1, height), true, juce::SoftwareImageType());
    if (width <= 0 || height <= 0)
        return shadow;

    // The child's coverage moved by the offset, on a field with room for the blur around it, so
    // that everything outside the child counts as uncovered.
    const auto dx = juce::roundToInt(offsetPixels.x);
    const auto dy = juce::roundToInt(offsetPixels.y);
    // Room for the kernel's reach and the shift, which also keeps the shifted indices inside the
    // field: blur 12 and offset (0, 6) give 36 + 6 + 1 = 43.
    const auto margin = static_cast<int>(std::ceil(3.0f * blurPixels)) + std::max(std::abs(dx), std::abs(dy)) + 1;
    const auto fieldWidth = width + 2 * margin;
    const auto fieldHeight = height + 2 * margin;
    std::vector<float> field(static_cast<size_t>(fieldWidth * fieldHeight), 0.0f);
    const juce::Image::BitmapData source(childPicture, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            field[static_cast<size_t>((y + dy + margin) * fieldWidth + x + dx + margin)] =
                source.getPixelColour(x, y).getFloatAlpha();
    gaussianBlur(field, fieldWidth, fieldHeight, blurPixels);

    juce::Image::BitmapData target(shadow, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto covered = field[static_cast<size_t>((y + margin) * fieldWidth + x + margin)];
            const auto inside = source.getPixelColour(x, y).getFloatAlpha();
            // For an opaque child with offset (0, 6) and no blur, the top six rows are uncovered
            // and take the full colour, the rest none. Multiplying by `inside` fades the shadow
            // along soft edges; the limit absorbs rounding in the blur.
            const auto alpha = colour.getFloatAlpha() * juce::jlimit(0.0f, 1.0f, 1.0f - covered) * inside;
            target.setPixelColour(x, y, colour.withAlpha(alpha));
        }
    return shadow;
}

}  // namespace kelvanto
