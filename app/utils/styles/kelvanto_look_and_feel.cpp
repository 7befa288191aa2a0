#include "utils/styles/kelvanto_look_and_feel.h"

#include "utils/styles/app_fonts.h"
#include "utils/styles/theme.h"

#include "runtime/Task.h"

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

void KelvantoLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                        bool isMouseDown)
{
    static const juce::Identifier lastStartKey("kelvantoScrollStart"), shownUntilKey("kelvantoScrollShownUntil");
    auto& scheduler = runtime::taskScheduler();
    const auto now = static_cast<juce::int64>(scheduler.now().count());
    auto& properties = bar.getProperties();
    const double start = bar.getCurrentRangeStart();
    // The bar remembers where it stood when last drawn; a new place means its view scrolled.
    if (properties.contains(lastStartKey) && static_cast<double>(properties[lastStartKey]) != start) {
        properties.set(shownUntilKey, now + static_cast<juce::int64>(scrollBarLinger.count()));
        (void)scheduler.postAfter(scrollBarLinger, [safe = juce::Component::SafePointer<juce::ScrollBar>(&bar)] {
            if (safe != nullptr)
                safe->repaint();
        });
    }
    properties.set(lastStartKey, start);
    const bool scrolling = now < static_cast<juce::int64>(properties.getWithDefault(shownUntilKey, juce::int64(0)));
    if (thumbSize <= 0 || !(scrolling || isMouseOver || isMouseDown))
        return;
    constexpr float thickness = 5.0f;
    const auto track = juce::Rectangle<int>(x, y, width, height).toFloat();
    const auto thumb = isScrollbarVertical
        ? juce::Rectangle<float>(track.getRight() - thickness - 2.0f, track.getY() + static_cast<float>(thumbStartPosition),
                                 thickness, static_cast<float>(thumbSize))
        : juce::Rectangle<float>(track.getX() + static_cast<float>(thumbStartPosition), track.getBottom() - thickness - 2.0f,
                                 static_cast<float>(thumbSize), thickness);
    g.setColour(Theme::neutralGrey.withAlpha(isMouseDown ? 0.95f : 0.75f));
    g.fillRoundedRectangle(thumb, thickness / 2.0f);
}

KelvantoLookAndFeel& KelvantoLookAndFeel::shared()
{
    // Never destroyed: components may still refer to it while the process ends.
    static auto* lookAndFeel = new KelvantoLookAndFeel();
    return *lookAndFeel;
}

ScopedAppLookAndFeel::ScopedAppLookAndFeel()
    : previous_(&juce::LookAndFeel::getDefaultLookAndFeel())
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
