#include "widgets/top_bar.h"

#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

namespace kelvanto {

juce::String topBarLabel(TopBarStyle style)
{
    switch (style) {
    case TopBarStyle::close:
        return "Close";
    case TopBarStyle::cancel:
        return "Cancel";
    }
    return {};
}

TopBarItem::TopBarItem(juce::String label, std::function<void()> action) : label_(std::move(label)), action_(std::move(action))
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
    return juce::jmax(static_cast<int>(minimumSize), static_cast<int>(std::ceil(text.width())));
}

void TopBarItem::paint(juce::Graphics& g)
{
    const auto style = labelStyle();
    g.setOpacity(1.0f);
    drawStyledLine(g, label_, style.withColour(style.resolvedColour().withMultipliedAlpha(pressed_ ? pressedContentAlpha : 1.0f)),
                   getLocalBounds().toFloat(), juce::Justification::centred);
}

void TopBarItem::setPressed(bool pressed)
{
    if (pressed_ == pressed)
        return;
    pressed_ = pressed;
    repaint();
}

void TopBarItem::runAction() const
{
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
    if (event.mouseWasDraggedSinceMouseDown())
        setPressed(getLocalBounds().contains(event.getPosition()));
}

void TopBarItem::mouseUp(const juce::MouseEvent& event)
{
    const bool wasPressed = pressed_;
    setPressed(false);
    if (wasPressed && getLocalBounds().contains(event.getPosition()))
        runAction();
}

std::unique_ptr<TopBarItem> topBarItem(std::optional<TopBarStyle> style, const std::optional<juce::String>& title,
                                       std::function<void()> action)
{
    if (style)
        return std::make_unique<TopBarItem>(topBarLabel(*style), std::move(action));
    if (title)
        return std::make_unique<TopBarItem>(*title, std::move(action));
    return nullptr;
}

namespace {
constexpr float chevronWidth = 12.0f;
constexpr float chevronGap = 6.0f;
}  // namespace

BackControl::BackControl(std::function<void()> action) : TopBarItem("Back", std::move(action)) {}

int BackControl::preferredWidth() const
{
    return TopBarItem::preferredWidth() + static_cast<int>(chevronWidth + chevronGap);
}

void BackControl::paint(juce::Graphics& g)
{
    const auto style = labelStyle();
    const auto colour = style.resolvedColour().withMultipliedAlpha(isShowingPressed() ? pressedContentAlpha : 1.0f);
    const auto bounds = getLocalBounds().toFloat();
    const float centreY = bounds.getCentreY();
    juce::Path chevron;
    chevron.startNewSubPath(chevronWidth - 2.0f, centreY - 9.0f);
    chevron.lineTo(2.0f, centreY);
    chevron.lineTo(chevronWidth - 2.0f, centreY + 9.0f);
    g.setColour(colour);
    g.strokePath(chevron, juce::PathStrokeType(2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    drawStyledLine(g, label(), style.withColour(colour), bounds.withTrimmedLeft(chevronWidth + chevronGap),
                   juce::Justification::centredLeft);
}

TopBar::TopBar(std::optional<juce::String> title, juce::Colour background) : title_(std::move(title)), background_(background)
{
    setOpaque(background.isOpaque());
}

TextStyle TopBar::titleStyle()
{
    return text_themes::textTheme.headline5.withColour(Theme::titleGrey);
}

void TopBar::setLeading(std::unique_ptr<TopBarItem> item)
{
    if (leading_)
        removeChildComponent(leading_.get());
    leading_ = std::move(item);
    if (leading_)
        addAndMakeVisible(*leading_);
    resized();
}

void TopBar::setTrailing(std::unique_ptr<TopBarItem> item)
{
    if (trailing_)
        removeChildComponent(trailing_.get());
    trailing_ = std::move(item);
    if (trailing_)
        addAndMakeVisible(*trailing_);
    resized();
}

juce::Rectangle<float> TopBar::titleArea() const
{
    if (!title_)
        return {};
    // Centred on the bar, clear of the wider of the two items.
    const auto row = getLocalBounds().withTrimmedTop(topInset).reduced(sideInset, 0);
    const int leadingWidth = leading_ ? leading_->preferredWidth() : 0;
    const int trailingWidth = trailing_ ? trailing_->preferredWidth() : 0;
    const int clearance = juce::jmax(leadingWidth, trailingWidth) + (juce::jmax(leadingWidth, trailingWidth) > 0 ? 8 : 0);
    return row.reduced(clearance, 0).toFloat();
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
    if (trailing_)
        trailing_->setBounds(row.withTrimmedLeft(row.getWidth() - trailing_->preferredWidth()));
}

}  // namespace kelvanto
