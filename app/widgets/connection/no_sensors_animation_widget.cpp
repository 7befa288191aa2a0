#include "widgets/connection/no_sensors_animation_widget.h"

#include "utils/images/asset_drawing.h"
#include "utils/styles/text_theme.h"

namespace kelvanto {

NoSensorsAnimationWidget::NoSensorsAnimationWidget(bool showCaption, runtime::Scheduler& scheduler)
    : showCaption_(showCaption), animationController_(scheduler, frameDuration)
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
        drawAssetImage(g, frameKey(previousFrameNumber_), area, 1.0f - opacity);
    drawAssetImage(g, frameKey(frameNumber_), area, opacity);
    drawAssetImage(g, overlayKey, area);

    if (showCaption_) {
        const auto& style = text_themes::textTheme.bodyText1;
        const float lineHeight = style.lineHeightInPoints();
        const auto captionArea = juce::Rectangle<float>(area.getX() - 40.0f, area.getBottom() - captionAboveBottom - lineHeight,
                                                        area.getWidth() + 80.0f, lineHeight);
        drawStyledLine(g, caption, style, captionArea, juce::Justification::centred);
    }
}

}  // namespace kelvanto
