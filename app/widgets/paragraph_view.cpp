#include "widgets/paragraph_view.h"

#include "utils/styles/app_fonts.h"

#include <cmath>

namespace kelvanto {

ParagraphView::ParagraphView(juce::String text, TextStyle style, juce::Justification justification, std::optional<Link> link)
    : text_(std::move(text)), style_(std::move(style)), justification_(justification), link_(std::move(link))
{
    setInterceptsMouseClicks(link_.has_value(), false);
}

juce::AttributedString ParagraphView::attributed() const
{
    auto string = style_.attributed(text_, justification_);
    if (link_)
        string.append(link_->text, link_->style.font(), link_->style.resolvedColour());
    return string;
}

float ParagraphView::lineHeight() const
{
    return style_.lineHeightInPoints();
}

float ParagraphView::textTop() const
{
    // The extra line height is shared above and below the glyphs, as StyledText does.
    return (lineHeight() - style_.size * fonts::heightPerEmPoint()) / 2.0f;
}

int ParagraphView::naturalWidth() const
{
    auto string = attributed();
    string.setWordWrap(juce::AttributedString::none);
    juce::TextLayout single;
    single.createLayout(string, 1.0e6f);
    float widest = 0.0f;
    for (int i = 0; i < single.getNumLines(); ++i)
        widest = std::max(widest, single.getLine(i).getLineBoundsX().getLength());
    return static_cast<int>(std::ceil(widest));
}

int ParagraphView::heightForWidth(int width) const
{
    juce::TextLayout wrapped;
    wrapped.createLayout(attributed(), static_cast<float>(width));
    return static_cast<int>(std::ceil(static_cast<float>(std::max(1, wrapped.getNumLines())) * lineHeight()));
}

juce::String ParagraphView::fullText() const
{
    return link_ ? text_ + link_->text : text_;
}

void ParagraphView::resized()
{
    layout_.createLayout(attributed(), static_cast<float>(getWidth()));
}

void ParagraphView::paint(juce::Graphics& g)
{
    layout_.draw(g, getLocalBounds().toFloat().withTrimmedTop(textTop()));
}

juce::RectangleList<float> ParagraphView::linkArea() const
{
    juce::RectangleList<float> area;
    if (!link_)
        return area;
    const juce::Range<int> linkCharacters(text_.length(), text_.length() + link_->text.length());
    for (int i = 0; i < layout_.getNumLines(); ++i) {
        const auto& line = layout_.getLine(i);
        const auto y = line.getLineBoundsY();
        for (const auto* run : line.runs) {
            if (run->stringRange.getIntersectionWith(linkCharacters).isEmpty())
                continue;
            const auto x = run->getRunBoundsX();
            area.add({x.getStart(), y.getStart() + textTop(), x.getLength(), y.getLength()});
        }
    }
    return area;
}

void ParagraphView::mouseMove(const juce::MouseEvent& event)
{
    setMouseCursor(linkArea().containsPoint(event.position) ? juce::MouseCursor::PointingHandCursor
                                                            : juce::MouseCursor::NormalCursor);
}

void ParagraphView::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void ParagraphView::mouseUp(const juce::MouseEvent& event)
{
    if (link_ && link_->action && event.mouseWasClicked() && linkArea().containsPoint(event.position))
        link_->action();
}

}  // namespace kelvanto
