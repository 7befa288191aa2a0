#pragma once
// The main menu as the window's menu bar shows it: its menus' names and each menu's popup, built from
// the menu's description, with item ids that name the menu actions.

#include "SongMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

juce::StringArray mainMenuNames(const SongMenu& menu);
// The popup of the menu at `menuIndex`; empty for an index out of range.
juce::PopupMenu mainMenuPopup(const SongMenu& menu, int menuIndex);

// Menu item ids are the actions' numbers plus one (JUCE reserves 0).
int menuItemId(MenuAction action);
MenuAction actionForMenuItemId(int id);
