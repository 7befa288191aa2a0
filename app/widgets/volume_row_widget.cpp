#include "widgets/volume_row_widget.h"

#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

#include <cmath>

namespace kelvanto {

KelvantoSlider::KelvantoSlider(double value, std::function<void(double)> onChanged)
    : value_(value), onChanged_(std::move(onChanged))
{
    addAndMakeVisible(thumb_);
}

void KelvantoSlider::setValue(double value)
{
    value_ = value;
    resized();
    repaint();
}

double KelvantoSlider::positionAt(float x) const
{
    const float travel = static_cast<float>(getWidth()) - thumbSize;
    if (travel <= 0.0f)
        return 0.0;
    return juce::jlimit(0.0, 1.0, static_cast<double>((x - thumbSize / 2.0f) / travel));
}

void KelvantoSlider::moveTo(float x)
{
    const double position = positionAt(x);
    if (onChanged_)
        onChanged_(position);
}

void KelvantoSlider::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto track = bounds.withSizeKeepingCentre(bounds.getWidth() - thumbSize, trackHeight);
    g.setColour(Theme::neutralGrey.withAlpha(0.5f));
    g.fillRoundedRectangle(track, trackHeight / 2.0f);
    g.setColour(Theme::accentRed);
    g.fillRoundedRectangle(track.withWidth(track.getWidth() * static_cast<float>(juce::jlimit(0.0, 1.0, value_))), trackHeight / 2.0f);
}

void KelvantoSlider::resized()
{
    // The thumb follows the value.
    const auto bounds = getLocalBounds().toFloat();
    const float travel = bounds.getWidth() - thumbSize;
    thumb_.setBounds(juce::Rectangle<float>(travel * static_cast<float>(juce::jlimit(0.0, 1.0, value_)),
                                            (bounds.getHeight() - thumbSize) / 2.0f, thumbSize, thumbSize)
                         .toNearestInt());
}

void KelvantoSlider::mouseDown(const juce::MouseEvent& event)
{
    moveTo(event.position.x);
}

void KelvantoSlider::mouseDrag(const juce::MouseEvent& event)
{
    moveTo(event.position.x);
}

VolumeRowWidget::VolumeRowWidget(Fields fields) : slider_(0.0, [this](double position) { sliderMoved(position); })
{
    addAndMakeVisible(iconButton_);
    addAndMakeVisible(slider_);
    setFields(std::move(fields));
}

void VolumeRowWidget::sliderMoved(double position)
{
    // Moving a muted volume unmutes it first.
    if (fields_.isVolume && fields_.onMuteChanged)
        fields_.onMuteChanged(false);
    if (fields_.onChanged)
        fields_.onChanged(position);
}

void VolumeRowWidget::setFields(Fields fields)
{
    fields_ = std::move(fields);
    iconButton_.setKey(fields_.icon);
    slider_.setValue(sliderPosition(fields_));
    repaint();
}

juce::String VolumeRowWidget::valueText(const Fields& fields)
{
    if (!fields.isVolume)
        return juce::String(static_cast<int>(std::lround(fields.value)));
    if (fields.isMuted)
        return "0%";
    return juce::String(static_cast<int>(std::lround(fields.value * 100.0))) + "%";
}

double VolumeRowWidget::sliderPosition(const Fields& fields)
{
    if (!fields.isVolume)
        return (fields.value - 60.0) / 180.0;
    return fields.isMuted ? 0.0 : fields.value;
}

void VolumeRowWidget::IconButton::mouseUp(const juce::MouseEvent& event)
{
    setAlpha(1.0f);
    if (!row_.fields_.isVolume || !row_.fields_.onMuteChanged || !event.mouseWasClicked())
        return;
    row_.fields_.onMuteChanged(!row_.fields_.isMuted);
}

void VolumeRowWidget::paint(juce::Graphics& g)
{
    g.setColour(Theme::cardBackground);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), static_cast<float>(rowHeight) / 2.0f);
    const auto style = text_themes::textTheme.subtitle2;
    drawStyledLine(g, valueText(fields_), style, getLocalBounds().withTrimmedRight(16).removeFromRight(48).toFloat(),
                   juce::Justification::centredRight);
}

void VolumeRowWidget::resized()
{
    auto area = getLocalBounds();
    area.removeFromLeft(8);
    iconButton_.setBounds(area.removeFromLeft(static_cast<int>(iconButtonSize)).withSizeKeepingCentre(static_cast<int>(iconButtonSize),
                                                                                                   static_cast<int>(iconButtonSize)));
    area.removeFromRight(16 + 48 + 8);
    slider_.setBounds(area);
}

}  // namespace kelvanto
