/*
 * Computes the look of the strip's cards and markers from position, selection and result, and
 * draws them with inner shadows rendered ahead of painting. A new selection state first recolours
 * the box through selectionChanged(), then each step of the animation calls selectionMoved(),
 * which sets the width of the text's mark. Layout stores the shape and colour with setLook()
 * before renderShadows() reads them, and painting only reuses the stored image. The text component
 * keeps its own layout, which has to be rebuilt whenever its colour, mark or size changes.
 */
#include "widgets/scrubbers/big_scrubber_item.h"

#include "utils/images/asset_drawing.h"
#include "utils/styles/text_theme.h"
#include "widgets/inner_shadow.h"
#include "widgets/scrubbers/rounded_corners.h"
#include "utils/styles/theme.h"

#include <algorithm>
#include <cmath>

namespace kelvanto {
namespace {

const juce::Colour passedBorder{0xFF917100};
const juce::Colour failedBorder{0xFFC90027};
const juce::Colour innerShadowDark{0x29000000};

// The inner shadows' blur (a Gaussian sigma in points) and the pixels per point they are
// rendered at.
constexpr float shadowBlur = 3.0f;
constexpr float shadowScale = 2.0f;
const juce::Point<float> darkShadowOffset{0.0f, 3.0f};

constexpr float textInset = 8.0f;
constexpr float textBottomInset = 2.0f;
constexpr float summarySpacer = 8.0f;
// Equals the 48 of the card height less the 6 of margin above and below.
constexpr float transitionBoxHeight = 36.0f;
constexpr float transitionBorderRadius = 8.0f;
constexpr float transitionInnerRadius = 4.0f;

TextStyle timeStyle(juce::Colour colour)
{
    return text_themes::textTheme.bodyText2.withColour(colour);
}
TextStyle titleStyle(juce::Colour colour)
{
    return timeStyle(colour).withWeightStep(2);
}

}  // namespace

namespace big_scrubber {

std::optional<juce::Colour> selectionBorder(std::optional<bool> passed)
{
    if (!passed.has_value())
        return std::nullopt;
    return *passed ? passedBorder : failedBorder;
}

// A lone card (k 0, n 1) is both first and last: it is 220 wide, rounded on both sides and aligned
// left, because the first position is tested before the last.
BigScrubberCardLook cardLook(size_t k, size_t n, bool selected, std::optional<bool> passed)
{
    BigScrubberCardLook look;
    const bool first = k == 0;
    const bool last = k + 1 == n;
    look.width = first || last ? outerCardWidth : innerCardWidth;
    look.roundLeft = first;
    look.roundRight = last;
    look.align = first ? juce::Justification::centredLeft
        : last         ? juce::Justification::centredRight
                       : juce::Justification::centred;
    if (!passed.has_value()) {
        look.colours = selected ? BigScrubberColours{Theme::accentRed, Theme::white, std::nullopt}
            : k % 2 == 0        ? BigScrubberColours{Theme::lineGrey, Theme::titleGrey, std::nullopt}
                                : BigScrubberColours{Theme::cardBackground, Theme::titleGrey, std::nullopt};
        return look;
    }
    const juce::Colour background = *passed ? (selected ? juce::Colour(0xFFB59900) : juce::Colour(0xFFC8A900))
                                            : (selected ? juce::Colour(0xFFEA4867) : juce::Colour(0xFFE95D78));
    look.colours = {background, Theme::white, selected ? selectionBorder(passed) : std::nullopt};
    const bool middle = !first && !last;
    // Each boundary gets at most one line. With four unselected cards, card 1 draws both its sides
    // and card 2 its right one, which covers all three boundaries while the outer cards draw none.
    look.lineRight = middle && !selected;
    look.lineLeft = middle && !selected && k == 1;
    return look;
}

// With a result, a passed marker keeps the same background whether selected or not, so only its
// border and mark show the selection; a failed one also changes its background.
BigScrubberColours transitionColours(bool selected, std::optional<bool> passed)
{
    if (!passed.has_value())
        return selected ? BigScrubberColours{Theme::accentRed, Theme::white, std::nullopt}
                        : BigScrubberColours{juce::Colour(0xFFEBEBEB), Theme::titleGrey, std::nullopt};
    const juce::Colour background = *passed ? juce::Colour(0xFFEBC700)
        : selected                          ? juce::Colour(0xFFFF6E88)
                                            : juce::Colour(0xFFFF8DA2);
    return {background, Theme::white, selected ? selectionBorder(passed) : std::nullopt};
}

float transitionLeft(size_t rank, bool results, double selectedShare)
{
    constexpr float live = 178.0f, resultsSelected = 146.0f, resultsNot = 156.0f;
    const float base = !results ? live : resultsNot + (resultsSelected - resultsNot) * static_cast<float>(selectedShare);
    return base + transitionStep * static_cast<float>(rank);
}

}  // namespace big_scrubber

BigScrubberText::BigScrubberText(juce::Colour colour, juce::String time, juce::String title, juce::Justification align,
                                 bool isSummary)
    : colour_(colour),
      time_(std::move(time)),
      title_(std::move(title)),
      align_(align),
      isSummary_(isSummary)
{
    // Clicks pass through the text to the box beneath, whose mouseUp() does the selecting.
    setInterceptsMouseClicks(false, false);
}

void BigScrubberText::setColour(juce::Colour colour)
{
    if (colour == colour_)
        return;
    colour_ = colour;
    // The colour is baked into the text layout, so a repaint alone would still draw the old one.
    resized();
    repaint();
}

void BigScrubberText::setMarkShare(double share)
{
    // Clamped before the comparison, so a share of 1.2 after 1.0 counts as no change and costs no
    // new layout.
    share = std::clamp(share, 0.0, 1.0);
    if (share == markShare_)
        return;
    markShare_ = share;
    resized();
    repaint();
}

// Must add up the same pieces that resized() places. A results text measuring 100.4 with its full
// mark needs 8 + 14 + 8 + 101 + 8 = 139; without the mark it needs 125.
float BigScrubberText::contentWidth() const
{
    const float text =
        timeStyle(colour_).font().getStringWidthFloat(time_ + "  ") + titleStyle(colour_).font().getStringWidthFloat(title_);
    return (isSummary_ ? summarySpacer : 0.0f) + currentMarkWidth() + textInset + std::ceil(text) + textInset;
}

void BigScrubberText::resized()
{
    const auto bounds = getLocalBounds().toFloat();
    // Capped at the bounds, so a row that is too wide starts at the left edge under every
    // alignment and loses its end, not its beginning.
    const float width = std::min(bounds.getWidth(), contentWidth());
    float x = align_.testFlags(juce::Justification::left) ? bounds.getX()
        : align_.testFlags(juce::Justification::right)    ? bounds.getRight() - width
                                                          : bounds.getCentreX() - width / 2.0f;
    if (isSummary_)
        x += summarySpacer;
    // The mark is scaled down with its box while the box grows or shrinks.
    const float mark = currentMarkWidth();
    // An empty rectangle is what tells paint() to draw no mark.
    markArea_ = mark > 0.0f ? juce::Rectangle<float>(mark, mark).withCentre({x + mark / 2.0f, bounds.getCentreY()})
                            : juce::Rectangle<float>();
    x += mark;
    juce::AttributedString text;
    text.append(time_ + "  ", timeStyle(colour_).font(), colour_);
    text.append(title_, titleStyle(colour_).font(), colour_);
    text.setJustification(juce::Justification::centredLeft);
    text.setWordWrap(juce::AttributedString::none);
    // The area runs on to the right edge of the component, not just to the end of the text. The
    // minimum of 1 keeps the layout width positive when the bounds are narrower than the insets
    // and the mark.
    textArea_ = juce::Rectangle<float>(x + textInset, bounds.getY(), std::max(1.0f, bounds.getRight() - x - 2.0f * textInset),
                                       bounds.getHeight() - textBottomInset);
    layout_.createLayout(text, textArea_.getWidth());
}

void BigScrubberText::paint(juce::Graphics& g)
{
    if (!markArea_.isEmpty())
        drawAssetImage(g, selectedMark, markArea_);
    layout_.draw(g, textArea_);
}

BigScrubberBox::BigScrubberBox(const Midi& midi, bool selected, std::optional<bool> passed,
                               std::function<void(const Midi&)> onSelect, runtime::Scheduler& scheduler)
    : midi_(midi),
      selected_(selected),
      passed_(passed),
      onSelect_(std::move(onSelect)),
      selection_(scheduler, big_scrubber::changeDuration, selected ? 1.0 : 0.0)
{
    // The constructor does not call selectionMoved() itself, since the derived part does not exist
    // yet; each derived constructor calls it once its text is there.
    selectionSteps_ = selection_.addListener([this] { selectionMoved(); });
}

void BigScrubberBox::setSelected(bool selected, bool animated)
{
    if (selected == selected_)
        return;
    // Set before selectionChanged(), because the overrides compute their colours from this member.
    selected_ = selected;
    selectionChanged();
    if (animated)
        selection_.animateTo(selected ? 1.0 : 0.0, big_scrubber::changeDuration);
    else
        selection_.setValue(selected ? 1.0 : 0.0);
}

void BigScrubberBox::mouseUp(const juce::MouseEvent& event)
{
    // A drag scrolls the strip; only a tap selects.
    if (event.mouseWasDraggedSinceMouseDown() || !getLocalBounds().contains(event.getPosition()))
        return;
    // Copied: selecting may rebuild the strip, which may delete this box.
    const auto onSelect = onSelect_;
    // The callback takes a reference, so it has to refer to this local and not to the member.
    const Midi midi = midi_;
    if (onSelect)
        onSelect(midi);
}

// Only stores the values. The shadows still show the previous look until renderShadows() runs, so
// callers call that next.
void BigScrubberBox::setLook(juce::Path shape, juce::Colour background, juce::Point<float> ownShadowOffset)
{
    shape_ = std::move(shape);
    background_ = background;
    ownShadowOffset_ = ownShadowOffset;
}

// Draws the shape as a white mask and derives both shadows from it, at two pixels per point. A
// card of 220 by 48 gives an image of 440 by 96, and the blur of 3 points becomes 6 pixels. The
// result is drawn over the same area when painting.
void BigScrubberBox::renderShadows(juce::Rectangle<float> area)
{
    // Cleared first, so an area without size leaves an invalid image, which painting skips.
    shadows_ = {};
    const int width = static_cast<int>(std::ceil(area.getWidth() * shadowScale));
    const int height = static_cast<int>(std::ceil(area.getHeight() * shadowScale));
    if (width <= 0 || height <= 0)
        return;
    juce::Image picture(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g(picture);
        g.setColour(juce::Colours::white);
        // The move to the origin comes before the scaling, as the offset is in points; the other
        // way round it would shift by pixels.
        g.fillPath(shape_, juce::AffineTransform::translation(-area.getX(), -area.getY()).scaled(shadowScale));
    }
    const auto own = InnerShadow::renderShadow(picture, shadowBlur * shadowScale, background_, ownShadowOffset_ * shadowScale);
    const auto dark =
        InnerShadow::renderShadow(picture, shadowBlur * shadowScale, innerShadowDark, darkShadowOffset * shadowScale);
    shadows_ = juce::Image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(shadows_);
    // The box's own shadow goes first, with the dark one over it.
    g.drawImageAt(own, 0, 0);
    g.drawImageAt(dark, 0, 0);
}

void BigScrubberBox::paintBox(juce::Graphics& g, juce::Rectangle<float> area, std::optional<juce::Colour> border,
                              float borderRadius) const
{
    g.setColour(background_);
    g.fillPath(shape_);
    if (shadows_.isValid())
        g.drawImage(shadows_, area, juce::RectanglePlacement::stretchToFit);
    if (border.has_value() && !border->isTransparent()) {
        g.setColour(*border);
        // A stroke is centred on its outline, so insetting by half its width (1.5) keeps all of it
        // inside the area.
        g.drawRoundedRectangle(area.reduced(big_scrubber::borderWidth / 2.0f), borderRadius, big_scrubber::borderWidth);
    }
}

BigScrubberItem::BigScrubberItem(const Midi& midi, size_t k, size_t n, juce::String letter, bool selected,
                                 std::optional<bool> passed, std::function<void(const Midi&)> onSelect,
                                 runtime::Scheduler& scheduler)
    : BigScrubberBox(midi, selected, passed, std::move(onSelect), scheduler),
      k_(k),
      n_(n),
      look_(big_scrubber::cardLook(k, n, selected, passed))
{
    // The text must exist before the two calls at the end: selectionMoved() sets its mark, and
    // setSize() runs resized(), which places it.
    text_ = std::make_unique<BigScrubberText>(look_.colours.text, midi_.timeStampFormatted(), letter + " - " + midi_.noteName(),
                                              look_.align, isSummary());
    addAndMakeVisible(*text_);
    selectionMoved();
    setSize(static_cast<int>(look_.width), static_cast<int>(big_scrubber::cardHeight));
}

void BigScrubberItem::selectionChanged()
{
    look_ = big_scrubber::cardLook(k_, n_, selected_, passed_);
    text_->setColour(look_.colours.text);
    // Called directly because the size stays the same: a card's width does not depend on
    // selection, but its fill and the shadow tinted with it do.
    resized();
    repaint();
}

void BigScrubberItem::selectionMoved()
{
    // Only the results strip marks its selection in the text.
    text_->setMarkShare(isSummary() ? selectedShare() : 0.0);
}

void BigScrubberItem::resized()
{
    const auto area = getLocalBounds().toFloat();
    const float r = big_scrubber::cornerRadius;
    const auto shape = roundedOnSides(area, r, look_.roundLeft, look_.roundRight);
    // The card's own shadow comes from above on the play-along, from all round on the results.
    setLook(shape, look_.colours.background, isSummary() ? juce::Point<float>() : juce::Point<float>(0.0f, -6.0f));
    renderShadows(area);
    text_->setBounds(textBounds());
}

// Follows scrolling, so it only moves the text and leaves the shape and the rendered shadows
// alone.
void BigScrubberItem::setVisibleSpan(juce::Range<int> span)
{
    if (visibleSpan_ == span)
        return;
    visibleSpan_ = span;
    text_->setBounds(textBounds());
}

// Gives the text the whole card, or just the showing part when the text would be cut and fits
// there. Take a centred text 120 wide on a card of 300 that shows from 100 on: it would stand at
// 90 to 210, so it gets 100 to 300 and is centred at 140 to 260. A text 250 wide would not fit in
// those 200 and stays where it is.
juce::Rectangle<int> BigScrubberItem::textBounds() const
{
    const auto card = getLocalBounds();
    if (!visibleSpan_)
        return card;
    // The span can reach past either side of the card. A card that is scrolled out entirely gets
    // an empty range, which has no room for the text, so the whole card is used.
    const auto shown = visibleSpan_->getIntersectionWith({0, card.getWidth()});
    const int needed = std::min(card.getWidth(), static_cast<int>(std::ceil(text_->contentWidth())));
    // Where the text stands on the whole card: it moves only when the strip's edge would cut it.
    const int start = look_.align.testFlags(juce::Justification::left) ? 0
        : look_.align.testFlags(juce::Justification::right)            ? card.getWidth() - needed
                                                                       : (card.getWidth() - needed) / 2;
    if (shown.contains(juce::Range<int>::withStartAndLength(start, needed)) || shown.getLength() < needed)
        return card;
    return card.withX(shown.getStart()).withWidth(shown.getLength());
}

void BigScrubberItem::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    paintBox(g, area, look_.colours.border, look_.roundLeft || look_.roundRight ? big_scrubber::cornerRadius : 0.0f);
    g.setColour(Theme::white);
    // The lines belong to unselected cards and the border to selected ones, so they never meet.
    // The text is a child component and is drawn after all of this.
    if (look_.lineLeft)
        g.fillRect(area.withWidth(big_scrubber::lineWidth));
    if (look_.lineRight)
        g.fillRect(area.withLeft(area.getRight() - big_scrubber::lineWidth));
}

BigScrubberTransition::BigScrubberTransition(const Midi& midi, bool selected, std::optional<bool> passed,
                                             std::function<void(const Midi&)> onSelect, runtime::Scheduler& scheduler)
    : BigScrubberBox(midi, selected, passed, std::move(onSelect), scheduler),
      colours_(big_scrubber::transitionColours(selected, passed))
{
    text_ = std::make_unique<BigScrubberText>(colours_.text, midi_.timeStampFormatted(), midi_.noteName(),
                                              juce::Justification::centredLeft, isSummary());
    addAndMakeVisible(*text_);
    // Also gives the marker its first size, as the width comes from the text and no size has been
    // set before.
    selectionMoved();
}

// The margin and border on both sides add 18, so the inner box ends up exactly as wide as the text
// needs: content of 125 makes a marker of 143.
float BigScrubberTransition::preferredWidth() const
{
    return 2.0f * big_scrubber::transitionMargin + 2.0f * big_scrubber::borderWidth + text_->contentWidth();
}

// Asks for the border colour directly instead of using the one in colours_, which is already gone
// when a deselection starts and would leave nothing to fade out. Without a result it is
// transparent at any share.
juce::Colour BigScrubberTransition::currentBorder() const
{
    const auto border = big_scrubber::selectionBorder(passed_);
    if (!border.has_value())
        return juce::Colours::transparentBlack;
    return juce::Colours::transparentBlack.interpolatedWith(*border, static_cast<float>(selectedShare()));
}

void BigScrubberTransition::selectionChanged()
{
    colours_ = big_scrubber::transitionColours(selected_, passed_);
    text_->setColour(colours_.text);
    // Rebuilds the shadows in the new background colour. The width is not touched here; it follows
    // in selectionMoved().
    resized();
    repaint();
}

void BigScrubberTransition::selectionMoved()
{
    text_->setMarkShare(isSummary() ? selectedShare() : 0.0);
    // As wide as its text, which grows with the selection mark.
    const int width = static_cast<int>(std::ceil(preferredWidth()));
    // Resizing renders the shadows again, so it is skipped while the rounded width stays the same.
    // On the results the width goes from 143 to 157 for a content of 125 without the mark.
    if (width != getWidth())
        setSize(width, static_cast<int>(big_scrubber::cardHeight));
    // The border fades with every step, even one that leaves the width alone.
    repaint();
}

// The outer edge of the border. A marker of 143 by 48 has a box of 131 by 36 at 6, 6.
juce::Rectangle<float> BigScrubberTransition::boxArea() const
{
    return getLocalBounds()
        .toFloat()
        .reduced(big_scrubber::transitionMargin)
        .withSizeKeepingCentre(getWidth() - 2.0f * big_scrubber::transitionMargin, transitionBoxHeight);
}

void BigScrubberTransition::resized()
{
    const auto box = boxArea();
    // The fill and the text stay inside the border's ring, so the ring's space is kept even while
    // the border is transparent.
    const auto inner = box.reduced(big_scrubber::borderWidth);
    juce::Path shape;
    shape.addRoundedRectangle(inner, transitionInnerRadius);
    // The outer shadow is always the one from above, on either strip.
    setLook(shape, colours_.background, {0.0f, -6.0f});
    // Covers the full bounds, margin included, and paint() has to draw the image over that same
    // rectangle for the shadows to line up with the shape.
    renderShadows(getLocalBounds().toFloat());
    text_->setBounds(inner.toNearestInt());
}

// Does not use paintBox(), which takes one area for both the shadows and the border: here the
// shadows span the whole component, while the border follows the smaller box.
void BigScrubberTransition::paint(juce::Graphics& g)
{
    const auto box = boxArea();
    g.setColour(background_);
    g.fillPath(shape_);
    if (shadows_.isValid())
        g.drawImage(shadows_, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    const auto border = currentBorder();
    if (!border.isTransparent()) {
        g.setColour(border);
        // Inset by 1.5 and 3 wide, the stroke exactly fills the ring between the box and the inner
        // shape.
        g.drawRoundedRectangle(box.reduced(big_scrubber::borderWidth / 2.0f), transitionBorderRadius, big_scrubber::borderWidth);
    }
}

}  // namespace kelvanto
