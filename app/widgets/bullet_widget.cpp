#include "widgets/bullet_widget.h"

#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

#include <cmath>

namespace kelvanto {

BulletWidget::BulletWidget(const juce::String& text)
    : text_(text, text_themes::textTheme.bodyText1)
{
}

int BulletWidget::heightForWidth(int width) const
{
    // Laid out in a copy: the shown text keeps the layout of the row's own width.
    auto measured = text_;
    measured.layout(std::max(1.0f, static_cast<float>(width) - dotSize - gap));
    return static_cast<int>(std::ceil(measured.height()));
}

void BulletWidget::resized()
{
    text_.layout(std::max(1.0f, static_cast<float>(getWidth()) - dotSize - gap));
}

void BulletWidget::paint(juce::Graphics& g)
{
    const auto textHeight = text_.height();
    g.setColour(Theme::lineGrey);
    g.fillRoundedRectangle(0.0f, (textHeight - dotSize) / 2.0f, dotSize, dotSize, dotSize / 2.0f);
    text_.draw(g, {dotSize + gap, 0.0f});
}

}  // namespace kelvanto
