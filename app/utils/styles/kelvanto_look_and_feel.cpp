#include "utils/styles/kelvanto_look_and_feel.h"

#include "utils/styles/app_fonts.h"
#include "utils/styles/theme.h"

namespace kelvanto {

KelvantoLookAndFeel::KelvantoLookAndFeel()
{
    setDefaultSansSerifTypefaceName(fonts::familyName);

    setColour(juce::ResizableWindow::backgroundColourId, Theme::pageBackground);
    setColour(juce::DocumentWindow::backgroundColourId, Theme::pageBackground);
    setColour(juce::Label::textColourId, Theme::bodyGrey);
    setColour(juce::TextEditor::textColourId, Theme::bodyGrey);
    setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    setColour(juce::TextEditor::highlightColourId, Theme::accentRed.withAlpha(0.25f));
    setColour(juce::TextEditor::highlightedTextColourId, Theme::titleGrey);
    setColour(juce::CaretComponent::caretColourId, Theme::accentRed);
    setColour(juce::TextButton::buttonColourId, Theme::cardBackground);
    setColour(juce::TextButton::textColourOffId, Theme::bodyGrey);
    setColour(juce::TextButton::textColourOnId, Theme::accentRed);
    setColour(juce::ScrollBar::thumbColourId, Theme::neutralGrey);
    setColour(juce::PopupMenu::backgroundColourId, Theme::cardBackground);
    setColour(juce::PopupMenu::textColourId, Theme::bodyGrey);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, Theme::pageBackground);
    setColour(juce::PopupMenu::highlightedTextColourId, Theme::titleGrey);
}

juce::Typeface::Ptr KelvantoLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    const auto weight = font.isBold() ? 700 : fonts::weightForStyleName(font.getTypefaceStyle());
    return fonts::montserratTypeface(weight);
}

KelvantoLookAndFeel& KelvantoLookAndFeel::shared()
{
    // Never destroyed: components may still refer to it while the process ends.
    static auto* lookAndFeel = new KelvantoLookAndFeel();
    return *lookAndFeel;
}

ScopedAppLookAndFeel::ScopedAppLookAndFeel() : previous_(&juce::LookAndFeel::getDefaultLookAndFeel())
{
    juce::LookAndFeel::setDefaultLookAndFeel(&KelvantoLookAndFeel::shared());
    // Fonts resolved under the previous look-and-feel stay in JUCE's typeface cache otherwise.
    juce::Typeface::clearTypefaceCache();
}

ScopedAppLookAndFeel::~ScopedAppLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel(previous_);
    juce::Typeface::clearTypefaceCache();
}

}  // namespace kelvanto
