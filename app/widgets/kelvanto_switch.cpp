#include "widgets/kelvanto_switch.h"

#include "runtime/Task.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/inner_shadow.h"

#include <cmath>

namespace kelvanto {
namespace {

// A drag this long (points) starts moving the thumb; shorter presses on it are no drag.
constexpr float panSlop = 2.0f;
constexpr float trackScale = 2.0f;  // pixels per point of the cached track picture

const juce::Colour lowerPillColour{0xFFF6F6F6};

}  // namespace

KelvantoSwitch::KelvantoSwitch(juce::StringArray options, int selectedIndex, std::function<void(int)> onChanged)
    : KelvantoSwitch(std::move(options), selectedIndex, std::move(onChanged), runtime::taskScheduler())
{
}

KelvantoSwitch::KelvantoSwitch(juce::StringArray options, int selectedIndex, std::function<void(int)> onChanged,
                               runtime::Scheduler& scheduler)
    : options_(std::move(options)),
      selectedIndex_(selectedIndex),
      onChanged_(std::move(onChanged)),
      slide_(scheduler, slideDuration),
      lowerPillShadows_({{juce::Colour(0x16000000), {3, 3}, 6}, {juce::Colour(0x16000000), {0, 0}, 6}}),
      upperPillShadows_({{juce::Colour(0x06000000), {3, 3}, 6}})
{
    jassert(!options_.isEmpty());
    if (options_.isEmpty())
        options_.add({});
    setPaintingIsUnclipped(true);  // the thumb's shadows reach past the track
    slideListener_ = slide_.addListener([this] { repaint(); });
}

float KelvantoSwitch::segmentWidth() const
{
    return (static_cast<float>(getWidth()) - 2.0f * thumbInset) / static_cast<float>(options_.size());
}

float KelvantoSwitch::targetPosition(int index) const
{
    return static_cast<float>(index) * segmentWidth();
}

float KelvantoSwitch::maximumPosition() const
{
    return std::max(0.0f, static_cast<float>(getWidth()) - 2.0f * thumbInset - segmentWidth());
}

juce::Rectangle<float> KelvantoSwitch::labelCell(int index) const
{
    const auto cellWidth = static_cast<float>(getWidth()) / static_cast<float>(options_.size());
    return {cellWidth * static_cast<float>(index), 0.0f, cellWidth, trackHeight};
}

float KelvantoSwitch::thumbPosition() const
{
    if (!slide_.isAnimating())
        return position_;
    return slideFrom_ + (position_ - slideFrom_) * static_cast<float>(slide_.value());
}

void KelvantoSwitch::moveThumbTo(float position, bool animate)
{
    if (animate) {
        slideFrom_ = thumbPosition();
        position_ = position;
        slide_.setValue(0.0);
        slide_.animateTo(1.0, slideDuration);
    } else {
        slide_.stop();
        position_ = position;
    }
    repaint();
}

void KelvantoSwitch::setSelectedIndex(int selectedIndex)
{
    selectedIndex_ = selectedIndex;
    if (laidOut_ && selectedIndex != lastIndex_) {
        lastIndex_ = selectedIndex;
        restingSegment_ = selectedIndex;
        moveThumbTo(targetPosition(selectedIndex), true);
    }
    repaint();
}

void KelvantoSwitch::resized()
{
    if (!laidOut_) {
        // The first build shows the thumb on the selected segment at once.
        laidOut_ = true;
        lastIndex_ = selectedIndex_;
        restingSegment_ = selectedIndex_;
    }
    // A new width keeps the thumb on its segment, without sliding.
    if (!dragging_)
        moveThumbTo(targetPosition(restingSegment_), false);
    renderTrack();
}

void KelvantoSwitch::renderTrack()
{
    track_ = {};
    if (getWidth() <= 0)
        return;
    juce::Image track(juce::Image::ARGB, juce::roundToInt(static_cast<float>(getWidth()) * trackScale),
                      juce::roundToInt(trackHeight * trackScale), true);
    {
        juce::Graphics g(track);
        g.addTransform(juce::AffineTransform::scale(trackScale));
        g.setColour(Theme::switchTrack);
        g.fillRoundedRectangle({0.0f, 0.0f, static_cast<float>(getWidth()), trackHeight}, trackHeight / 2.0f);
    }
    // Two inner shadows of blur 6: a dark one from the top left, then a white one from the bottom right.
    const auto dark =
        InnerShadow::renderShadow(track, 6.0f * trackScale, juce::Colour(0x10000000), {3.0f * trackScale, 3.0f * trackScale});
    const auto light =
        InnerShadow::renderShadow(track, 6.0f * trackScale, juce::Colours::white, {-3.0f * trackScale, -3.0f * trackScale});
    {
        juce::Graphics g(track);
        g.drawImageAt(dark, 0, 0);
        g.drawImageAt(light, 0, 0);
    }
    track_ = track;
}

void KelvantoSwitch::paint(juce::Graphics& g)
{
    if (track_.isValid())
        g.drawImage(track_, {0.0f, 0.0f, static_cast<float>(getWidth()), trackHeight}, juce::RectanglePlacement::stretchToFit);

    const auto w = segmentWidth();
    const juce::Rectangle<float> pill(thumbPosition() + thumbInset, thumbInset, w, pillHeight);
    juce::Path pillShape;
    pillShape.addRoundedRectangle(0.0f, 0.0f, w, pillHeight, pillHeight / 2.0f);
    lowerPillShadows_.paint(g, pillShape, pill.getPosition());
    g.setColour(lowerPillColour);
    g.fillPath(pillShape, juce::AffineTransform::translation(pill.getPosition()));
    upperPillShadows_.paint(g, pillShape, pill.getPosition());
    // Alignments are box-relative: -1 to 1 across and down, 0 the centre.
    const auto at = [&](float x, float y) {
        return juce::Point<float>(pill.getCentreX() + x * w / 2.0f, pill.getCentreY() + y * pillHeight / 2.0f);
    };
    juce::ColourGradient gradient(juce::Colours::white, at(0.0f, -0.168f), juce::Colour(0x00FFFFFF), at(1.053f, 1.2f), false);
    gradient.addColour(0.218, juce::Colour(0x9CFFFFFF));
    g.setGradientFill(gradient);
    g.fillPath(pillShape, juce::AffineTransform::translation(pill.getPosition()));

    const auto& base = text_themes::textTheme.bodyText2;
    for (int i = 0; i < options_.size(); ++i) {
        const auto selected = i == selectedIndex_;
        const auto style =
            selected ? base.withWeightStep(2).withColour(Theme::accentRed) : base.withWeightStep(1).withColour(Theme::bodyGrey);
        drawStyledLine(g, options_[i], style, labelCell(i), juce::Justification::centred);
    }
}

std::optional<int> KelvantoSwitch::labelIndexAt(juce::Point<float> point) const
{
    for (int i = 0; i < options_.size(); ++i)
        if (labelCell(i).contains(point))
            return i;
    return std::nullopt;
}

void KelvantoSwitch::mouseDown(const juce::MouseEvent& event)
{
    const auto point = event.position;
    pressedLabel_.reset();
    dragging_ = false;
    dragStarted_ = false;
    const auto label = labelIndexAt(point);
    // The selected label lets presses through to the thumb beneath; other labels take taps.
    if (label && *label != selectedIndex_) {
        pressedLabel_ = label;
        return;
    }
    const juce::Rectangle<float> thumb(thumbPosition(), 0.0f, segmentWidth() + 2.0f * thumbInset, trackHeight);
    if (thumb.contains(point)) {
        dragging_ = true;
        dragStartPosition_ = thumbPosition();
    }
}

void KelvantoSwitch::mouseDrag(const juce::MouseEvent& event)
{
    if (!dragging_)
        return;
    const auto dx = event.position.x - event.mouseDownPosition.x;
    if (!dragStarted_ && std::abs(dx) < panSlop)
        return;
    dragStarted_ = true;
    moveThumbTo(juce::jlimit(0.0f, maximumPosition(), dragStartPosition_ + dx), false);
}

void KelvantoSwitch::mouseUp(const juce::MouseEvent& event)
{
    if (dragging_) {
        dragging_ = false;
        if (!dragStarted_)
            return;
        // The segment whose target lies within half a segment of the thumb; half way goes right.
        const auto index = juce::jlimit(0, options_.size() - 1, static_cast<int>(std::floor(position_ / segmentWidth() + 0.5f)));
        restingSegment_ = index;
        moveThumbTo(targetPosition(index), true);
        report(index);
        return;
    }
    if (pressedLabel_ && labelCell(*pressedLabel_).contains(event.position)) {
        // The index of a label is the position of the first option with its text.
        report(options_.indexOf(options_[*pressedLabel_]));
    }
    pressedLabel_.reset();
}

void KelvantoSwitch::report(int index)
{
    // The desktop has no haptic selection click; the owner hears of every settled drag and tap.
    if (onChanged_)
        onChanged_(index);
}

}  // namespace kelvanto
