#include "widgets/volume_row_widget.h"

#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/scrubbers/slider_images.h"

#include <algorithm>
#include <cmath>

namespace kelvanto {
namespace {

TextStyle valueStyle()
{
    return text_themes::textTheme.subtitle2;
}

}  // namespace

KelvantoSlider::KelvantoSlider(double value, std::function<void(double)> onChanged)
    : value_(value),
      onChanged_(std::move(onChanged)),
      thumbImage_(slider_images::loadSliderThumb(this))
{
}

void KelvantoSlider::setValue(double value)
{
    if (value == value_)
        return;
    value_ = value;
    repaint();
}

void KelvantoSlider::setThumbImage(juce::Image image)
{
    thumbImage_ = std::move(image);
    repaint();
}

juce::Rectangle<float> KelvantoSlider::trackBounds() const
{
    return slider_images::trackRectangle(getLocalBounds().toFloat(), slider_images::highlightWidth / 2.0f, trackHeight);
}

float KelvantoSlider::thumbCentreX() const
{
    return slider_images::thumbCentreX(trackBounds(), value_);
}

void KelvantoSlider::moveTo(float x)
{
    const double position = slider_images::valueAt(trackBounds(), x);
    // Copied: the callback may rebuild the row that holds this slider.
    const auto onChanged = onChanged_;
    if (onChanged)
        onChanged(position);
}

void KelvantoSlider::paint(juce::Graphics& g)
{
    const auto track = trackBounds();
    const float thumbX = thumbCentreX();
    slider_images::paintTrackImage(g, track, thumbX);
    slider_images::paintThumbImage(g, thumbImage_, {thumbX, track.getCentreY()});
}

void KelvantoSlider::mouseDown(const juce::MouseEvent& event)
{
    moveTo(event.position.x);
}

void KelvantoSlider::mouseDrag(const juce::MouseEvent& event)
{
    moveTo(event.position.x);
}

VolumeRowWidget::IconButton::IconButton(VolumeRowWidget& row)
    : row_(row),
      image_({})
{
    addAndMakeVisible(image_);
}

void VolumeRowWidget::IconButton::setIcon(const juce::String& key, bool isButton)
{
    image_.setKey(key);
    isButton_ = isButton;
    setInterceptsMouseClicks(isButton, false);
    resized();
}

void VolumeRowWidget::IconButton::resized()
{
    // A button's picture keeps its own size in the middle of the 44-point hit area; the tempo
    // row's bare picture is 36 x 36.
    const auto size = isButton_ ? image_.preferredSize().toFloat() : juce::Rectangle<float>(tempoIconSize, tempoIconSize);
    image_.setBounds(size.withCentre(getLocalBounds().toFloat().getCentre()).toNearestInt());
}

void VolumeRowWidget::IconButton::mouseDown(const juce::MouseEvent&)
{
    image_.setAlpha(pressedOpacity);
}

void VolumeRowWidget::IconButton::mouseDrag(const juce::MouseEvent& event)
{
    image_.setAlpha(getLocalBounds().contains(event.getPosition()) ? pressedOpacity : 1.0f);
}

void VolumeRowWidget::IconButton::mouseUp(const juce::MouseEvent& event)
{
    image_.setAlpha(1.0f);
    if (getLocalBounds().contains(event.getPosition()))
        row_.iconPressed();
}

VolumeRowWidget::VolumeRowWidget(Fields fields)
    : slider_(0.0, [this](double position) { sliderMoved(position); })
{
    addAndMakeVisible(iconButton_);
    addAndMakeVisible(slider_);
    setFields(std::move(fields));
}

void VolumeRowWidget::iconPressed()
{
    // Copied: the callback's holder rebuilds this row, replacing the fields.
    const auto onMuteChanged = fields_.onMuteChanged;
    const bool muted = fields_.isMuted;
    if (fields_.isVolume && onMuteChanged)
        onMuteChanged(!muted);
}

void VolumeRowWidget::sliderMoved(double position)
{
    // Copied: each callback's holder rebuilds this row, replacing the fields.
    const auto onMuteChanged = fields_.onMuteChanged;
    const auto onChanged = fields_.onChanged;
    const bool unmutes = fields_.isVolume && fields_.isMuted;
    // A press or drag that leaves the thumb where it is changes nothing (a drag at the track's end
    // or between two pixels' values sends many); only a muted volume is still unmuted by it.
    if (!unmutes && std::abs(position - slider_.value()) < 1.0e-9)
        return;
    // Moving a muted volume unmutes it first, so the new volume is heard.
    if (unmutes && onMuteChanged)
        onMuteChanged(false);
    if (onChanged)
        onChanged(position);
}

void VolumeRowWidget::setFields(Fields fields)
{
    fields_ = std::move(fields);
    iconButton_.setIcon(fields_.icon, fields_.isVolume);
    // A tempo outside 60..240 is shown at the nearer end of the track.
    slider_.setValue(juce::jlimit(0.0, 1.0, sliderPosition(fields_)));
    resized();
    repaint();
}

juce::String VolumeRowWidget::valueText(const Fields& fields)
{
    if (!fields.isVolume)
        return juce::String(static_cast<long long>(std::llround(fields.value)));
    if (fields.isMuted)
        return "0%";
    return juce::String(static_cast<long long>(std::llround(fields.value * 100.0))) + "%";
}

double VolumeRowWidget::sliderPosition(const Fields& fields)
{
    if (!fields.isVolume)
        return (fields.value - lowestTempo) / tempoSpan;
    return fields.isMuted ? 0.0 : fields.value;
}

float VolumeRowWidget::valueTextWidth() const
{
    // The same room in every row, so that the sliders of a sheet line up.
    const auto font = valueStyle().font();
    return std::ceil(std::max(font.getStringWidthFloat("100%"), font.getStringWidthFloat("240")));
}

void VolumeRowWidget::paint(juce::Graphics& g)
{
    g.setColour(Theme::cardBackground);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), static_cast<float>(rowHeight) / 2.0f);
    const auto textArea = getLocalBounds().toFloat().withTrimmedRight(16.0f);
    drawStyledLine(g, valueText(fields_), valueStyle(), textArea.withLeft(textArea.getRight() - valueTextWidth()),
                   juce::Justification::centredRight);
}

void VolumeRowWidget::resized()
{
    auto area = getLocalBounds();
    area.removeFromLeft(8);
    const int iconWidth = static_cast<int>(fields_.isVolume ? iconButtonSize : tempoIconSize);
    iconButton_.setBounds(area.removeFromLeft(iconWidth).withSizeKeepingCentre(iconWidth, static_cast<int>(iconButtonSize)));
    area.removeFromRight(16 + static_cast<int>(valueTextWidth()));
    slider_.setBounds(area);
}

}  // namespace kelvanto
