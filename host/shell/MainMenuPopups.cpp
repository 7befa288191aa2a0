/*
 * Translates the menu description into JUCE names and popups, building it anew on each call so
 * that the entries follow the song menu's present state. A chosen item's id is turned back into
 * its action here too.
 */
#include "MainMenuPopups.h"

int menuItemId(MenuAction action)
{
    return static_cast<int>(action) + 1;
}
MenuAction actionForMenuItemId(int id)
{
    // Expects an id made by menuItemId; 0, JUCE's "nothing chosen", would give -1, so callers
    // filter it out first.
    return static_cast<MenuAction>(id - 1);
}

juce::StringArray mainMenuNames(const SongMenu& menu)
{
    juce::StringArray names;
    for (const auto& description : describeMainMenu(menu))
        names.add(juce::String::fromUTF8(description.name.c_str()));
    return names;
}

juce::PopupMenu mainMenuPopup(const SongMenu& menu, int menuIndex)
{
    juce::PopupMenu popup;
    const auto menus = describeMainMenu(menu);
    if (menuIndex < 0 || menuIndex >= static_cast<int>(menus.size()))
        return popup;
    for (const auto& entry : menus[static_cast<size_t>(menuIndex)].entries) {
        if (entry.separatorBefore)
            popup.addSeparator();
        juce::PopupMenu::Item item(juce::String::fromUTF8(entry.title.c_str()));
        item.setID(menuItemId(entry.action)).setEnabled(entry.enabled);
        item.shortcutKeyDescription = entry.shortcut;
        popup.addItem(std::move(item));
    }
    return popup;
}
