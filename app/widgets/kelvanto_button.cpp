/*
 * A pill-shaped button whose look comes from a style table, overridden when it is disabled or
 * inactive. New options pass through rebuild(), which brings shadows, spinner, focus and pressed
 * state in line with them; the selected style's inner shadow is rendered in resized() and only
 * drawn in paint(). Mouse handlers share pressed_, and a release calls the handler only if the
 * press was still held. moved() records when the button slides under a resting pointer, so that
 * mouseDown() can ignore a click meant for what was there before.
 */
#include "widgets/kelvanto_button.h"

#include "runtime/Task.h"
#include "utils/styles/app_fonts.h"
#include "utils/styles/theme.h"
#include "widgets/focus_ring.h"
#include "widgets/inner_shadow.h"
#include "widgets/key_forwarding.h"

#include <cmath>

namespace kelvanto {
namespace {

constexpr float spinnerRadius = 10.0f;
const juce::Colour disabledBackground{Theme::neutralGrey};
const juce::Colour cancelBorder{0xFFAFAFAF};
const juce::Colour selectedGreen{0xFF00A21F};

// `alpha` runs from 0 to 255; the cast picks the byte overload of withAlpha() rather than the one
// taking a fraction.
juce::Colour blackAlpha(int alpha)
{
    return juce::Colours::black.withAlpha(static_cast<juce::uint8>(alpha));
}
juce::Colour whiteAlpha(int alpha)
{
    return juce::Colours::white.withAlpha(static_cast<juce::uint8>(alpha));
}

// The look of an enabled button; backgroundColour(), labelColour() and labelWeight() replace parts
// of it in other states.
struct StyleLook {
    juce::Colour background;
    juce::Colour label;
    int weight;
    bool border;
    std::vector<BoxShadow> shadows;
};

StyleLook lookOf(KelvantoButtonStyle style)
{
    // White towards the upper left and dark towards the lower right, as if lit from the top left.
    const std::vector<BoxShadow> raised{
        {juce::Colours::white, {-3, -3}, 6}, {juce::Colours::white, {-2, -2}, 2}, {blackAlpha(37), {2, 2}, 2}};
    switch (style) {
    case KelvantoButtonStyle::primary:
        return {Theme::accentRed, juce::Colours::white, 700, false, raised};
    case KelvantoButtonStyle::primarySummary:
        return {Theme::accentRed, juce::Colours::white, 700, false, {{whiteAlpha(89), {-2, -2}, 2}, {blackAlpha(37), {2, 2}, 2}}};
    case KelvantoButtonStyle::secondary:
        return {Theme::pageBackground, Theme::accentRed, 700, false, raised};
    case KelvantoButtonStyle::cancel:
        return {Theme::pageBackground, Theme::bodyGrey, 700, true, {}};
    case KelvantoButtonStyle::cancelLight:
        return {Theme::cardBackground, Theme::bodyGrey, 700, true, {}};
    case KelvantoButtonStyle::selected:
        return {selectedGreen, juce::Colours::white, 600, false, {}};
    case KelvantoButtonStyle::notSelected:
        return {Theme::cardBackground,
                Theme::bodyGrey,
                600,
                false,
                {{juce::Colours::white, {-1, -1}, 2}, {blackAlpha(37), {1, 1}, 2}}};
    }
    return {Theme::accentRed, juce::Colours::white, 700, false, raised};
}

}  // namespace

KelvantoButton::KelvantoButton(Options options)
    : KelvantoButton(std::move(options), runtime::taskScheduler())
{
}

KelvantoButton::KelvantoButton(Options options, runtime::Scheduler& scheduler)
    : options_(std::move(options)),
      spinner_(spinnerRadius, juce::Colours::white, scheduler)
{
    // The shadows reach beyond the pill.
    setPaintingIsUnclipped(true);
    // A click leaves the focus where it was, so the focus ring does not appear through clicking.
    setMouseClickGrabsKeyboardFocus(false);
    addChildComponent(spinner_);
    rebuild();
}

void KelvantoButton::setOptions(Options options)
{
    // Compared before the old options are overwritten. The inner shadow depends on the style but
    // is made in resized(), so a new style has to run that even at an unchanged size.
    const auto styleChanged = options.style != options_.style;
    options_ = std::move(options);
    if (styleChanged)
        resized();
    rebuild();
}

void KelvantoButton::rebuild()
{
    shadows_.setShadows(lookOf(options_.style).shadows);
    spinner_.setVisible(options_.loading);
    setWantsKeyboardFocus(isActive());
    setTitle(options_.title);
    // A button that turns inactive while held drops its press, so the coming release finds nothing
    // to fire.
    if (!isActive())
        setPressed(false);
    repaint();
}

float KelvantoButton::heightFor(KelvantoButtonSize size)
{
    switch (size) {
    case KelvantoButtonSize::verySmall:
        return 32.0f;
    case KelvantoButtonSize::small:
        return 48.0f;
    case KelvantoButtonSize::regular:
        return 56.0f;
    }
    return 56.0f;
}

juce::Point<float> KelvantoButton::insetFor(KelvantoButtonSize size)
{
    // A very small button has no side inset, so preferredSize() gives it just its label's width,
    // but at least its height: a label 20 wide gives 32 x 32.
    return size == KelvantoButtonSize::verySmall ? juce::Point<float>(0.0f, 8.0f) : juce::Point<float>(50.0f, 16.0f);
}

juce::Rectangle<int> KelvantoButton::preferredSize() const
{
    const auto height = heightFor(options_.size);
    const auto labelWidth = fonts::montserrat(labelWeight(), labelSize).getStringWidthFloat(options_.title);
    const auto width = std::max(height, labelWidth + 2.0f * insetFor(options_.size).x);
    // The width is rounded up so that the label fits: at regular size, a label 120.3 wide gives
    // 220.3, hence 221 x 56.
    return {static_cast<int>(std::ceil(width)), static_cast<int>(height)};
}

juce::Colour KelvantoButton::backgroundColour() const
{
    return isActive() ? lookOf(options_.style).background : disabledBackground;
}

juce::Colour KelvantoButton::labelColour() const
{
    return options_.enabled ? lookOf(options_.style).label : juce::Colours::white;
}

int KelvantoButton::labelWeight() const
{
    // A style with weight 600 turns to 700 when disabled, which can change preferredSize() for the
    // same title.
    return options_.enabled ? lookOf(options_.style).weight : 700;
}

juce::Path KelvantoButton::pillPath() const
{
    juce::Path pill;
    const auto bounds = getLocalBounds().toFloat();
    // Half the shorter side makes the ends full half circles: 221 x 56 has radius 28.
    pill.addRoundedRectangle(bounds, std::min(bounds.getHeight(), bounds.getWidth()) / 2.0f);
    return pill;
}

void KelvantoButton::resized()
{
    spinner_.setBounds(
        getLocalBounds().withSizeKeepingCentre(static_cast<int>(2 * spinnerRadius + 4), static_cast<int>(2 * spinnerRadius + 4)));
    // Cleared first, so that leaving the selected style, or an empty size, also drops the old
    // shadow.
    innerShadow_ = {};
    if (options_.style == KelvantoButtonStyle::selected && getWidth() > 0 && getHeight() > 0) {
        juce::Image pill(juce::Image::ARGB, getWidth() * 2, getHeight() * 2, true);
        {
            // The scope ends the drawing before renderShadow() reads the pixels.
            juce::Graphics g(pill);
            g.setColour(juce::Colours::white);
            g.fillPath(pillPath(), juce::AffineTransform::scale(2.0f));
        }
        // The picture has two pixels per point, so this is a blur of 6 points and a shift of 3
        // points downwards.
        innerShadow_ = InnerShadow::renderShadow(pill, 12.0f, blackAlpha(40), {0.0f, 6.0f});
    }
}

void KelvantoButton::paint(juce::Graphics& g)
{
    const auto look = lookOf(options_.style);
    const auto pill = pillPath();
    shadows_.paint(g, pill);
    g.setColour(backgroundColour());
    g.fillPath(pill);
    if (innerShadow_.isValid())
        g.drawImage(innerShadow_, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    if (look.border) {
        // A 1-point line just inside the pill's edge.
        g.setColour(cancelBorder);
        juce::Path inset;
        // The line is centred half a point inside the edge, so the radius shrinks by the same
        // half: at height 56 it is 27.5.
        inset.addRoundedRectangle(getLocalBounds().toFloat().reduced(0.5f), (static_cast<float>(getHeight()) - 1.0f) / 2.0f);
        g.strokePath(inset, juce::PathStrokeType(1.0f));
    }
    if (hasKeyboardFocus(false)) {
        // Around the pill, a little apart from it, so that it shows on every style's colour.
        const auto ring = getLocalBounds().toFloat().expanded(focus_ring::pillGap + focus_ring::width);
        focus_ring::paint(g, ring, ring.getHeight() / 2.0f);
    }
    // While loading, the spinner stands in the label's place.
    if (!options_.loading) {
        g.setOpacity(1.0f);
        g.setColour(labelColour().withMultipliedAlpha(pressed_ ? pressedContentAlpha : 1.0f));
        g.setFont(fonts::montserrat(labelWeight(), labelSize));
        g.drawText(options_.title, getLocalBounds().toFloat(), juce::Justification::centred, false);
    }
}

void KelvantoButton::setPressed(bool pressed)
{
    // Dragging calls this repeatedly; only a real change repaints.
    if (pressed_ == pressed)
        return;
    pressed_ = pressed;
    spinner_.setAlpha(pressed ? pressedContentAlpha : 1.0f);
    repaint();
}

void KelvantoButton::repaintWithFocusRing()
{
    // The ring lies outside the button's own bounds, where repaint() does not reach, so the parent
    // redraws the enlarged area.
    if (auto* parent = getParentComponent())
        parent->repaint(getBounds().expanded(static_cast<int>(std::ceil(focus_ring::pillGap + focus_ring::width))));
    else
        repaint();
}

void KelvantoButton::moved()
{
    if (!isShowing())
        return;
    const auto now = getScreenBounds();
    const auto pointer = juce::Desktop::getMousePosition();
    // A first placement on screen is no move: the page that holds the button is arriving.
    if (!lastScreenBounds_.isEmpty() && now.contains(pointer) && !lastScreenBounds_.contains(pointer))
        movedUnderPointerAt_ = juce::Time::getMillisecondCounter();
    lastScreenBounds_ = now;
}

bool KelvantoButton::movedUnderPointerJustNow() const
{
    // The unsigned difference stays right when the millisecond counter wraps. With a timeout of
    // 400, a move at 1000 still counts at 1399 but not at 1400.
    return movedUnderPointerAt_.has_value() &&
        juce::Time::getMillisecondCounter() - *movedUnderPointerAt_ <
        static_cast<juce::uint32>(juce::MouseEvent::getDoubleClickTimeout());
}

void KelvantoButton::mouseDown(const juce::MouseEvent& event)
{
    if (isActive() && !event.mods.isPopupMenu() && !movedUnderPointerJustNow())
        setPressed(true);
}

void KelvantoButton::mouseDrag(const juce::MouseEvent& event)
{
    if (isActive() && event.mouseWasDraggedSinceMouseDown())
        setPressed(getLocalBounds().contains(event.getPosition()));
}

void KelvantoButton::mouseUp(const juce::MouseEvent& event)
{
    // Remembered before the reset, which comes ahead of the handler so that the handler finds the
    // button already released.
    const auto wasPressed = pressed_;
    setPressed(false);
    if (wasPressed && isActive() && getLocalBounds().contains(event.getPosition()) && options_.onPressed)
        options_.onPressed();
}

bool KelvantoButton::keyPressed(const juce::KeyPress& key)
{
    if (!isActivationKey(key))
        return false;
    if (isActive() && options_.onPressed)
        options_.onPressed();
    // An inactive button still consumes the activation key, so the key does not go on to the
    // parent.
    return true;
}

}  // namespace kelvanto
