#include "widgets/connection/no_sensors_animation_widget.h"

#include "utils/images/asset_bundle.h"
#include "utils/images/asset_drawing.h"
#include "utils/styles/text_theme.h"

namespace kelvanto {

NoSensorsAnimationWidget::NoSensorsAnimationWidget(bool showCaption, runtime::Scheduler& scheduler)
    : showCaption_(showCaption),
      animationController_(scheduler, frameDuration)
{
    setInterceptsMouseClicks(false, false);
    ticks_ = animationController_.addListener([this] { repaintFrames(); });
    status_ = animationController_.addStatusListener([this](runtime::AnimationStatus status) {
        if (status == runtime::AnimationStatus::completed)
            frameCompleted();
    });
    animationController_.forward();
}

NoSensorsAnimationWidget::~NoSensorsAnimationWidget()
{
    status_.reset();
    ticks_.reset();
}

juce::String NoSensorsAnimationWidget::frameKey(int frameNumber)
{
    return "assets/images/connection/sensor-search-frame-" + juce::String(frameNumber) + ".png";
}

float NoSensorsAnimationWidget::frameOpacity() const
{
    return static_cast<float>(runtime::Curves::easeOut.transform(animationController_.value()));
}

void NoSensorsAnimationWidget::frameCompleted()
{
    previousFrameNumber_ = frameNumber_;
    frameNumber_ = frameNumber_ == frameCount ? 1 : frameNumber_ + 1;
    animationController_.reset();
    animationController_.forward();
    repaintFrames();
}

void NoSensorsAnimationWidget::repaintFrames()
{
    // Only the frames move: the caption below them stays, so it is not drawn again. A tick whose
    // opacity would look the same as the last one drawn is skipped.
    const int level = juce::roundToInt(frameOpacity() * opacityLevels);
    if (level == paintedLevel_ && frameNumber_ == paintedFrame_)
        return;
    paintedLevel_ = level;
    paintedFrame_ = frameNumber_;
    repaint(square().getSmallestIntegerContainer());
}

// On whole pixels: a picture drawn at a fractional offset is resampled on every frame, which costs
// several times more than copying it.
juce::Rectangle<float> NoSensorsAnimationWidget::square() const
{
    return getLocalBounds().withSizeKeepingCentre(side, side).toFloat();
}

void NoSensorsAnimationWidget::paint(juce::Graphics& g)
{
    const auto area = square();
    const float opacity = frameOpacity();
    // The frame before stays under the new one until the new one has fully faded in.
    if (previousFrameNumber_ != 0)
        drawLayer(g, frameKey(previousFrameNumber_), 1.0f - opacity);
    drawLayer(g, frameKey(frameNumber_), opacity);
    drawLayer(g, overlayKey, 1.0f);

    if (showCaption_) {
        const auto& style = text_themes::textTheme.bodyText1;
        const float lineHeight = style.lineHeightInPoints();
        const auto captionArea = juce::Rectangle<float>(area.getX() - 40.0f, area.getBottom() - captionAboveBottom - lineHeight,
                                                        area.getWidth() + 80.0f, lineHeight);
        drawStyledLine(g, caption, style, captionArea, juce::Justification::centred);
    }
}

// Draws one layer over the square, clipped to where its picture has painted pixels (one point of
// room on every side for the edge pixels' blending; the square lies on whole points).
void NoSensorsAnimationWidget::drawLayer(juce::Graphics& g, const juce::String& key, float opacity)
{
    if (opacity <= 0.0f)
        return;
    const auto area = square();
    const float scale = assetScaleFor(g);
    if (scale != layerBoundsScale_) {
        layerBounds_.clear();
        layerBoundsScale_ = scale;
    }
    auto bounds = layerBounds_.find(key);
    if (bounds == layerBounds_.end()) {
        const auto image = AssetBundle::shared().getImage(key, scale);
        const auto painted = paintedPixelBounds(image).toFloat();
        const float pointsPerPixel = image.isValid() ? area.getWidth() / static_cast<float>(image.getWidth()) : 1.0f;
        bounds = layerBounds_.emplace(key, (painted * pointsPerPixel).expanded(1.0f).getSmallestIntegerContainer()).first;
    }
    if (bounds->second.isEmpty())
        return;
    const juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(bounds->second.translated(juce::roundToInt(area.getX()), juce::roundToInt(area.getY())));
    drawAssetImage(g, key, area, opacity);
}

}  // namespace kelvanto
