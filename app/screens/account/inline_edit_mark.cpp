/*
 * Each paint reads the field's text, font and focus and asks isUnsaved_ again, so no copy of that
 * state can go stale. The two listeners registered here only ask for repaints, on a text change or
 * a focus move anywhere in the app.
 */
#include "screens/account/inline_edit_mark.h"

#include "utils/styles/theme.h"

namespace kelvanto {

InlineEditMark::InlineEditMark(KelvantoTextField& field, std::function<bool()> isUnsaved)
    : field_(field),
      isUnsaved_(std::move(isUnsaved))
{
    setInterceptsMouseClicks(false, false);
    // The field is held by reference and must outlive the mark, whose destructor still reaches its
    // editor to unregister.
    field_.editor().addListener(this);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

InlineEditMark::~InlineEditMark()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    field_.editor().removeListener(this);
}

juce::Rectangle<int> InlineEditMark::boundsAround(juce::Rectangle<int> fieldBounds)
{
    // A negative trim widens to the left: a field at x 100, 200 wide and 40 high, gives x 86,
    // width 214 and height 45. The right edge stays put, and paint() measures from it.
    return fieldBounds.withTrimmedLeft(-dotArea).withHeight(fieldBounds.getHeight() + lineArea);
}

void InlineEditMark::paint(juce::Graphics& g)
{
    auto& editor = field_.editor();
    const auto text = editor.getText().isNotEmpty() ? editor.getText() : editor.getTextToShowWhenEmpty();
    // The value is right-aligned: the line runs under its text, at least 40 points long.
    const auto textWidth =
        juce::jlimit(40.0f, static_cast<float>(editor.getWidth()), editor.getFont().getStringWidthFloat(text) + 2.0f);
    const auto right = static_cast<float>(getWidth());
    const auto lineY = static_cast<float>(getHeight()) - 2.0f;
    if (showsFocus()) {
        g.setColour(Theme::accentRed);
        g.fillRect(right - textWidth, lineY - 0.5f, textWidth, 1.5f);
    } else {
        g.setColour(Theme::neutralGrey);
        // Dots of 2 points every 4; the last is cut at the right edge.
        for (float x = right - textWidth; x < right; x += 4.0f)
            g.fillRect(x, lineY, juce::jmin(2.0f, right - x), 1.0f);
    }
    if (showsUnsavedEdit()) {
        const auto centreY = static_cast<float>(getHeight() - lineArea) / 2.0f;
        const auto dotX = juce::jmax(0.0f, right - textWidth - dotDiameter - 6.0f);
        g.setColour(Theme::accentRed);
        g.fillEllipse(dotX, centreY - dotDiameter / 2.0f, dotDiameter, dotDiameter);
    }
}

}  // namespace kelvanto
