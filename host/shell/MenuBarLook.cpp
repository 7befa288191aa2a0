/*
 * Draws the menu bar and its popups in the program's own colours and embedded typeface. JUCE first
 * asks for fonts and sizes, then calls the drawing methods with areas based on those answers, so
 * paddings used for measuring and for drawing must be changed together. The typefaces are loaded
 * on first use and shared by every instance.
 */
#include "MenuBarLook.h"

#include "utils/images/embedded_files.h"

namespace kelvanto::embedded {
// The typefaces the program embeds for its menus (see CMakeLists.txt).
std::span<const EmbeddedFile> shellFontFiles();
}  // namespace kelvanto::embedded

namespace {

juce::Typeface::Ptr embeddedTypeface(const char* fileName)
{
    for (const auto& file : kelvanto::embedded::shellFontFiles())
        if (juce::String(file.path) == fileName)
            return juce::Typeface::createSystemTypefaceFor(file.data, file.size);
    // Null for a name that is not embedded; getTypefaceForFont then falls back to JUCE's own
    // lookup.
    return nullptr;
}

juce::Typeface::Ptr montserrat(bool medium)
{
    // Created once; never released, as menus may draw until the process ends.
    static const auto regular = embeddedTypeface("Montserrat-Regular.ttf");
    static const auto mediumWeight = embeddedTypeface("Montserrat-Medium.ttf");
    return medium ? mediumWeight : regular;
}

juce::Font menuFont(bool medium, float height)
{
    // The style name matters: getTypefaceForFont compares it with "Medium" to choose the weight.
    return juce::Font("Montserrat", medium ? "Medium" : "Regular", height);
}

constexpr float barFontHeight = 15.0f;
constexpr float itemFontHeight = 15.0f;
constexpr int itemHeight = 30;
// Odd, so that the one-pixel line has equal space on both sides.
constexpr int separatorHeight = 11;

}  // namespace

MenuBarLook::MenuBarLook()
{
    // These colours serve JUCE's own code; the drawing methods below use the constants directly,
    // so a new colour has to be set in both places.
    setColour(juce::PopupMenu::backgroundColourId, juce::Colours::white);
    setColour(juce::PopupMenu::textColourId, juce::Colour(textColour));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(highlightColour));
    setColour(juce::PopupMenu::highlightedTextColourId, juce::Colour(textColour));
}

juce::Typeface::Ptr MenuBarLook::getTypefaceForFont(const juce::Font& font)
{
    // The font's family name is not looked at: whatever font is asked for through this look
    // becomes Montserrat, bold ones in the medium weight.
    if (auto typeface = montserrat(font.isBold() || font.getTypefaceStyle() == "Medium"))
        return typeface;
    return LookAndFeel_V4::getTypefaceForFont(font);
}

juce::Font MenuBarLook::getMenuBarFont(juce::MenuBarComponent&, int, const juce::String&)
{
    return menuFont(true, barFontHeight);
}

int MenuBarLook::getMenuBarItemWidth(juce::MenuBarComponent& bar, int itemIndex, const juce::String& itemText)
{
    // The 24 pixels leave 12 on each side of the centred text: a text 50 pixels wide gets an item
    // of 74.
    return juce::roundToInt(getMenuBarFont(bar, itemIndex, itemText).getStringWidthFloat(itemText)) + 24;
}

void MenuBarLook::drawMenuBarBackground(juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent&)
{
    g.fillAll(juce::Colour(barColour));
    g.setColour(juce::Colour(dividerColour));
    // The divider takes the bar's bottom pixel row, which drawMenuBarItem leaves out when it
    // centres its text.
    g.fillRect(0, height - 1, width, 1);
}

void MenuBarLook::drawMenuBarItem(juce::Graphics& g, int width, int height, int itemIndex, const juce::String& itemText,
                                  bool isMouseOverItem, bool isMenuOpen, bool, juce::MenuBarComponent& bar)
{
    const auto area = juce::Rectangle<int>(width, height).toFloat().reduced(2.0f, 3.0f);
    // The highlight stays while the menu is open, even after the mouse has moved into the popup;
    // the accent colour below marks only the open menu, not a hovered one.
    if (isMenuOpen || isMouseOverItem) {
        g.setColour(juce::Colour(highlightColour));
        g.fillRoundedRectangle(area, 6.0f);
    }
    g.setColour(juce::Colour(isMenuOpen ? accentColour : textColour));
    g.setFont(getMenuBarFont(bar, itemIndex, itemText));
    g.drawText(itemText, juce::Rectangle<int>(width, height - 1), juce::Justification::centred, false);
}

juce::Font MenuBarLook::getPopupMenuFont()
{
    return menuFont(false, itemFontHeight);
}

int MenuBarLook::getPopupMenuBorderSize()
{
    return 6;
}

void MenuBarLook::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(juce::Colours::white);
    g.setColour(juce::Colour(dividerColour));
    g.drawRect(0, 0, width, height, 1);
}

void MenuBarLook::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int, int& idealWidth, int& idealHeight)
{
    if (isSeparator) {
        idealWidth = 50;
        idealHeight = separatorHeight;
        return;
    }
    idealHeight = itemHeight;
    // 14 pixels on each side, the same inset that drawPopupMenuItem takes off its text area.
    idealWidth = juce::roundToInt(getPopupMenuFont().getStringWidthFloat(text)) + 2 * 14;
}

void MenuBarLook::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                    bool isHighlighted, bool, bool, const juce::String& text, const juce::String& shortcutKeyText,
                                    const juce::Drawable*, const juce::Colour*)
{
    if (isSeparator) {
        g.setColour(juce::Colour(dividerColour));
        // Centres the line: an area at y 40 with height 11 puts it at 45, with five rows above and
        // five below.
        g.fillRect(area.reduced(10, 0).withHeight(1).withY(area.getCentreY()));
        return;
    }
    // A disabled item gets no highlight under the mouse, so it does not look selectable.
    if (isHighlighted && isActive) {
        g.setColour(juce::Colour(highlightColour));
        g.fillRoundedRectangle(area.toFloat().reduced(4.0f, 1.0f), 6.0f);
    }
    const auto textArea = area.reduced(14, 0);
    g.setFont(getPopupMenuFont());
    g.setColour(juce::Colour(isActive ? textColour : mutedTextColour));
    // Text too long for the line is squeezed or shortened rather than wrapped. The shortcut shares
    // this area, aligned to the right.
    g.drawFittedText(text, textArea, juce::Justification::centredLeft, 1);
    if (shortcutKeyText.isNotEmpty()) {
        g.setColour(juce::Colour(mutedTextColour));
        g.drawText(shortcutKeyText, textArea, juce::Justification::centredRight, true);
    }
}
