/*
 * Draws a centred row of icon and text pairs with dots between them. The texts come from the
 * stored course; contentWidth() and paint() both walk them with the same gaps, so a change to one
 * has to be made in the other.
 */
#include "screens/courses/course_progress_widget.h"

#include "models/classes/course_progression.h"
#include "utils/images/asset_bundle.h"
#include "utils/platform/media_query_extension.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

namespace kelvanto {

namespace {

// Built on first use, so it does not depend on the order in which static objects of other files
// are set up.
const TextStyle& countStyle()
{
    static const TextStyle style = text_themes::textTheme.subtitle2.withColour(Theme::titleGrey);
    return style;
}

}  // namespace

CourseProgressWidget::CourseProgressWidget(Course course, bool showDrumKeys)
    : course_(std::move(course)),
      showDrumKeys_(showDrumKeys)
{
    setInterceptsMouseClicks(false, false);
}

// Only repaints: a parent that sizes the widget by contentWidth() has to lay it out again itself.
void CourseProgressWidget::setCourse(Course course)
{
    course_ = std::move(course);
    repaint();
}

juce::StringArray CourseProgressWidget::texts() const
{
    const auto counts = courseProgressTexts(course_);
    juce::StringArray result{juce::String(counts.tensionRods), juce::String(counts.drumHeads)};
    if (showDrumKeys_)
        result.add(juce::String(counts.drumKeys));
    return result;
}

float CourseProgressWidget::contentWidth() const
{
    const auto font = countStyle().font();
    const auto items = texts();
    float width = 0.0f;
    // Two texts 30 and 20 wide give 26 + 30 + 26 + 20 = 102, plus one separator of 24: 126. There
    // are at least two texts, so the separator count below is never negative.
    for (const auto& text : items)
        width += iconSize + iconGap + font.getStringWidthFloat(text);
    return width + static_cast<float>(items.size() - 1) * (2.0f * dotGap + dotSize);
}

void CourseProgressWidget::paint(juce::Graphics& g)
{
    // Same order as texts(), as one index picks both icon and text.
    static const char* const icons[] = {tensionRodKey, drumHeadKey, drumKeyKey};
    const float scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto& style = countStyle();
    const auto font = style.font();
    const auto items = texts();
    const float centreY = static_cast<float>(getHeight()) / 2.0f;
    float x = (static_cast<float>(getWidth()) - contentWidth()) / 2.0f;
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0) {
            g.setColour(Theme::lineGrey);
            g.fillEllipse(x + dotGap, centreY - dotSize / 2.0f, dotSize, dotSize);
            x += 2.0f * dotGap + dotSize;
        }
        const auto icon = AssetBundle::shared().getImage(icons[i], scale);
        g.drawImage(icon, {x, centreY - iconSize / 2.0f, iconSize, iconSize}, juce::RectanglePlacement::centred);
        x += iconSize + iconGap;
        const float textWidth = font.getStringWidthFloat(items[i]);
        // The box is 1 wider than the measured text to leave room for rounding; x advances without
        // it.
        drawStyledLine(g, items[i], style, {x, 0.0f, textWidth + 1.0f, static_cast<float>(getHeight())},
                       juce::Justification::centredLeft);
        x += textWidth;
    }
}

void CourseProgressWidget::parentHierarchyChanged()
{
    precacheIcons(*this);
}

// Static, so a screen can load the icons before any counter row exists.
void CourseProgressWidget::precacheIcons(const juce::Component& context)
{
    const auto ratio = static_cast<float>(MediaQueryExtension::devicePixelRatio(&context));
    for (const char* key : {tensionRodKey, drumHeadKey, drumKeyKey})
        AssetBundle::shared().getImage(key, ratio);
}

}  // namespace kelvanto
