/*
 * Paints a title row by cutting pieces off its right end: first the chevron and its gap, if the
 * card can collapse, then the score, if there is one, with the title getting the rest. The setters
 * only store state and ask for a repaint. The row's height comes from the text styles alone, so
 * cards can ask for it without an instance.
 */
#include "widgets/results/summary_card_header.h"

#include "utils/images/asset_bundle.h"
#include "utils/styles/text_theme.h"

#include <cmath>

namespace kelvanto {
namespace {

// Built on request, so no static in this file needs the text theme to be initialised before it.
TextStyle titleStyle()
{
    return text_themes::textTheme.subtitle1.withColour(SummaryCardHeader::titleColour);
}
TextStyle scoreStyle(juce::Colour colour)
{
    return text_themes::textTheme.subtitle2.withColour(colour);
}

}  // namespace

SummaryCardHeader::SummaryCardHeader(juce::String title, bool collapsible, int sideMargin)
    : title_(std::move(title)),
      collapsible_(collapsible),
      sideMargin_(sideMargin)
{
    // The header of a card that is always open does nothing, not even dim.
    setInterceptsMouseClicks(collapsible_, false);
    if (!collapsible_)
        setMouseCursor(juce::MouseCursor::NormalCursor);
}

void SummaryCardHeader::setScore(std::optional<Score> score)
{
    score_ = std::move(score);
    repaint();
}

void SummaryCardHeader::setExpanded(bool expanded)
{
    expanded_ = expanded;
    repaint();
}

int SummaryCardHeader::preferredHeight()
{
    // The taller of the two lines counts, and colour does not affect it. Lines of 20.4 and 18 give
    // 48 + 21 = 69.
    const float line = std::max(titleStyle().lineHeightInPoints(), scoreStyle({}).lineHeightInPoints());
    return 2 * verticalPadding + static_cast<int>(std::ceil(line));
}

void SummaryCardHeader::paint(juce::Graphics& g)
{
    auto row = getLocalBounds().toFloat().reduced(static_cast<float>(sideMargin_), static_cast<float>(verticalPadding));
    if (collapsible_) {
        // The chevron and its gap take 14 + 10 = 24 off the right end; the 8 high picture is
        // centred in the row's height.
        const auto chevronArea = row.removeFromRight(chevronWidth).withSizeKeepingCentre(chevronWidth, chevronHeight);
        row.removeFromRight(chevronGap);
        const float scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        const auto chevron = AssetBundle::shared().getImage(chevronKey, scale);
        // Limits the rotation to this block; otherwise the score and title would be turned as
        // well.
        juce::Graphics::ScopedSaveState saved(g);
        // The picture itself points up. A half turn about its own centre makes it point down
        // without moving it.
        if (!expanded_)
            g.addTransform(juce::AffineTransform::rotation(juce::MathConstants<float>::pi, chevronArea.getCentreX(),
                                                           chevronArea.getCentreY()));
        g.drawImage(chevron, chevronArea, juce::RectanglePlacement::stretchToFit);
    }
    if (score_) {
        const auto style = scoreStyle(score_->colour);
        // Rounded up so that the score's box is not a fraction narrower than its text.
        const float width = std::ceil(style.font().getStringWidthFloat(score_->text));
        drawStyledLine(g, score_->text, style, row.removeFromRight(width), juce::Justification::centredRight);
    }
    drawStyledLine(g, title_, titleStyle(), row, juce::Justification::centredLeft);
}

}  // namespace kelvanto
