/*
 * Builds a navigation bar from a title and up to two text items. The bar owns the items, places
 * them at its ends by their preferred widths and fits the title into the room between. An item
 * keeps its press in one flag that mouse down sets, dragging updates and release clears; a release
 * inside and an activation key lead to the same action. The back control inherits this behaviour
 * and changes only width and painting.
 */
#include "widgets/top_bar.h"

#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/focus_ring.h"
#include "widgets/key_forwarding.h"

#include <cmath>

namespace kelvanto {

juce::String topBarLabel(TopBarStyle style)
{
    switch (style) {
    case TopBarStyle::close:
        return "Close";
    case TopBarStyle::cancel:
        return "Cancel";
    }
    // Reached only by a value that is none of the enumerators; the label is then empty.
    return {};
}

TopBarItem::TopBarItem(juce::String label, std::function<void()> action)
    : label_(std::move(label)),
      action_(std::move(action))
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

TextStyle TopBarItem::labelStyle()
{
    return text_themes::textTheme.subtitle2.withWeightStep(-1).withColour(Theme::primary);
}

int TopBarItem::preferredWidth() const
{
    StyledText text(label_, labelStyle());
    text.layout(10000.0f, false);
    // A label 30 wide still takes 44, and one of 51.2 is rounded up to 52 so that its end is not
    // cut.
    return juce::jmax(static_cast<int>(minimumSize), static_cast<int>(std::ceil(text.width())));
}

void TopBarItem::paint(juce::Graphics& g)
{
    const auto style = labelStyle();
    g.setOpacity(1.0f);
    // The alpha is multiplied, not set, so a colour that is already translucent fades further from
    // where it stands.
    drawStyledLine(g, label_, style.withColour(style.resolvedColour().withMultipliedAlpha(pressed_ ? pressedContentAlpha : 1.0f)),
                   getLocalBounds().toFloat(), juce::Justification::centred);
}

void TopBarItem::setPressed(bool pressed)
{
    // Dragging calls this again and again, so an unchanged state must not cause a repaint.
    if (pressed_ == pressed)
        return;
    pressed_ = pressed;
    repaint();
}

void TopBarItem::runAction() const
{
    // Calling an empty std::function would throw.
    if (action_)
        action_();
}

void TopBarItem::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isPopupMenu())
        setPressed(true);
}

void TopBarItem::mouseDrag(const juce::MouseEvent& event)
{
    // Movement too small for JUCE to count as a drag changes nothing. Beyond that, leaving the
    // item lifts the pressed look and coming back restores it.
    if (event.mouseWasDraggedSinceMouseDown())
        setPressed(getLocalBounds().contains(event.getPosition()));
}

void TopBarItem::mouseUp(const juce::MouseEvent& event)
{
    // Read before the reset below, which would lose it. The action runs last, so no member is
    // touched here after it.
    const bool wasPressed = pressed_;
    setPressed(false);
    if (wasPressed && getLocalBounds().contains(event.getPosition()))
        runAction();
}

void TopBarItem::setKeyboardFocusable(bool focusable)
{
    // The ring runs beyond the label's own bounds.
    setPaintingIsUnclipped(focusable);
    setWantsKeyboardFocus(focusable);
    // A click must not take the focus, or each mouse tap would leave the ring showing.
    setMouseClickGrabsKeyboardFocus(false);
}

bool TopBarItem::keyPressed(const juce::KeyPress& key)
{
    // Returning false lets JUCE offer the key to the parent components.
    if (!getWantsKeyboardFocus() || !isActivationKey(key))
        return false;
    runAction();
    return true;
}

namespace {
constexpr int focusRingOutset = 6;
}

void TopBarItem::repaintWithFocusRing()
{
    // The ring is painted outside the item's bounds, which its own repaint does not cover, so
    // traces would stay when the focus leaves. An item from 16 to 60 has the parent repaint 10 to
    // 66.
    if (auto* parent = getParentComponent())
        parent->repaint(getBounds().expanded(focusRingOutset, 0));
    else
        repaint();
}

void TopBarItem::paintOverChildren(juce::Graphics& g)
{
    if (hasKeyboardFocus(false))
        focus_ring::paint(g, getLocalBounds().toFloat().expanded(static_cast<float>(focusRingOutset), 0.0f), 8.0f);
}

std::unique_ptr<TopBarItem> topBarItem(std::optional<TopBarStyle> style, const std::optional<juce::String>& title,
                                       std::function<void()> action)
{
    if (style)
        return std::make_unique<TopBarItem>(topBarLabel(*style), std::move(action));
    if (title)
        return std::make_unique<TopBarItem>(*title, std::move(action));
    // TopBar accepts null as an empty slot.
    return nullptr;
}

namespace {
constexpr float chevronWidth = 12.0f;
constexpr float chevronGap = 6.0f;
}  // namespace

BackControl::BackControl(std::function<void()> action)
    : TopBarItem("Back", std::move(action))
{
}

int BackControl::preferredWidth() const
{
    // The minimum applies to the text alone, before the chevron's 18 are added, so the control is
    // at least 62 wide.
    return TopBarItem::preferredWidth() + static_cast<int>(chevronWidth + chevronGap);
}

void BackControl::paint(juce::Graphics& g)
{
    const auto style = labelStyle();
    const auto colour = style.resolvedColour().withMultipliedAlpha(isShowingPressed() ? pressedContentAlpha : 1.0f);
    const auto bounds = getLocalBounds().toFloat();
    const float centreY = bounds.getCentreY();
    juce::Path chevron;
    // The points stay 2 inside the chevron's box, which leaves room for half of the 2.5 stroke.
    chevron.startNewSubPath(chevronWidth - 2.0f, centreY - 9.0f);
    chevron.lineTo(2.0f, centreY);
    chevron.lineTo(chevronWidth - 2.0f, centreY + 9.0f);
    g.setColour(colour);
    g.strokePath(chevron, juce::PathStrokeType(2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    drawStyledLine(g, label(), style.withColour(colour), bounds.withTrimmedLeft(chevronWidth + chevronGap),
                   juce::Justification::centredLeft);
}

TopBar::TopBar(std::optional<juce::String> title, juce::Colour background)
    : title_(std::move(title)),
      background_(background)
{
    // An opaque component must cover its whole area, as JUCE then skips what lies behind it; the
    // fill in paint does so only with a solid colour.
    setOpaque(background.isOpaque());
}

TextStyle TopBar::titleStyle()
{
    return text_themes::textTheme.headline5.withColour(Theme::titleGrey);
}

void TopBar::setLeading(std::unique_ptr<TopBarItem> item)
{
    placeItem(leading_, std::move(item));
}

void TopBar::setTrailing(std::unique_ptr<TopBarItem> item)
{
    placeItem(trailing_, std::move(item));
}

void TopBar::placeItem(std::unique_ptr<TopBarItem>& slot, std::unique_ptr<TopBarItem> item)
{
    // The old item leaves the component tree before the assignment destroys it.
    if (slot)
        removeChildComponent(slot.get());
    slot = std::move(item);
    if (slot)
        addAndMakeVisible(*slot);
    // Called directly because the bar's own size has not changed, so JUCE would not do it.
    resized();
}

juce::Rectangle<float> TopBar::titleArea() const
{
    if (!title_)
        return {};
    // Centred on the bar, clear of the wider of the two items; a title too long for that moves
    // off the centre into the room the narrower item leaves, and is cut only when the whole room
    // between the items is too small.
    const auto row = getLocalBounds().withTrimmedTop(topInset).reduced(sideInset, 0).toFloat();
    // A missing item takes neither width nor gap.
    const auto clearance = [](const std::unique_ptr<TopBarItem>& item) {
        return item ? static_cast<float>(item->preferredWidth() + itemGap) : 0.0f;
    };
    const auto room = row.withTrimmedLeft(clearance(leading_)).withTrimmedRight(clearance(trailing_));
    const float width = std::ceil(titleStyle().font().getStringWidthFloat(*title_));
    // Also keeps the limits below in order: the right one is less than the left one if the title
    // is wider than the room.
    if (width >= room.getWidth())
        return room;
    // On a bar 320 wide with only a leading item of 62, the room runs from 86 to 304. A title 200
    // wide would start at 60 when centred, so it moves to 86.
    const float left = juce::jlimit(room.getX(), room.getRight() - width, row.getCentreX() - width / 2.0f);
    return {left, row.getY(), width, row.getHeight()};
}

void TopBar::paint(juce::Graphics& g)
{
    g.fillAll(background_);
    if (title_)
        drawStyledLine(g, *title_, titleStyle(), titleArea(), juce::Justification::centred);
    // The bar's bottom border is a 1-point line in a fully transparent colour: no divider shows.
}

void TopBar::resized()
{
    const auto row = getLocalBounds().withTrimmedTop(topInset).reduced(sideInset, 0);
    if (leading_)
        leading_->setBounds(row.withWidth(leading_->preferredWidth()));
    // Trimming from the left leaves the item at the right end: a row of 288 and an item of 60 trim
    // 228.
    if (trailing_)
        trailing_->setBounds(row.withTrimmedLeft(row.getWidth() - trailing_->preferredWidth()));
}

}  // namespace kelvanto
