#pragma once
// The look of the window's menu bar and its popup menus, matching the app's own screens: Montserrat
// (embedded in the program, as the app library embeds it for its screens), flat surfaces in the
// app's greys, a rounded light highlight and the accent red for the open menu.

#include <juce_gui_basics/juce_gui_basics.h>

class MenuBarLook final : public juce::LookAndFeel_V4 {
public:
    static constexpr juce::uint32 barColour = 0xfff8f8f8;
    static constexpr juce::uint32 dividerColour = 0xffdadada;
    static constexpr juce::uint32 textColour = 0xff464646;
    static constexpr juce::uint32 mutedTextColour = 0xffadadad;
    static constexpr juce::uint32 highlightColour = 0xffececec;
    static constexpr juce::uint32 accentColour = 0xffff1744;

    MenuBarLook();

    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;

    juce::Font getMenuBarFont(juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    int getMenuBarItemWidth(juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    void drawMenuBarBackground(juce::Graphics&, int width, int height, bool isMouseOverBar, juce::MenuBarComponent&) override;
    void drawMenuBarItem(juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                         bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;

    juce::Font getPopupMenuFont() override;
    int getPopupMenuBorderSize() override;
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth,
                                   int& idealHeight) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted,
                           bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                           const juce::Drawable* icon, const juce::Colour* textColour) override;
};
