#pragma once
// The state of the main menu's song items (enabled states and the "Pause"/"Resume" title), driven
// by the app library's song-state calls, and the menus built from it. Plain code: the window only
// draws what this describes.

#include "MenuCommands.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The nine menu items whose state the shell sets.
enum class SongMenuItem {
    pausePlay,
    nextSection,
    previousSection,
    metronome,
    openVolumeSettings,
    openTempoSettings,
    openSectionSettings,
    preferences,
    restart,
};

class SongMenu {
public:
    static constexpr size_t itemCount = 9;
    static constexpr const char* pauseTitle = "Pause";
    static constexpr const char* resumeTitle = "Resume";

    // No song: every song item disabled, "Preferences" enabled, the pause/play item titled "Pause".
    SongMenu();

    // Applies one of the app library's song-state calls ("startPerformanceMode",
    // "startPracticeMode", "stopPlayingSong", "pausedSong", "resumedSong"). False for any other
    // method, which leaves the state unchanged.
    bool apply(std::string_view method);

    bool isEnabled(SongMenuItem item) const { return enabled_[static_cast<size_t>(item)]; }
    const std::string& pausePlayTitle() const { return pausePlayTitle_; }

    // Escape reaches the app library exactly while the pause/play item is enabled.
    bool songActive() const { return isEnabled(SongMenuItem::pausePlay); }

    // Whether the menu item of an action can be chosen; actions without a song item always can.
    bool isActionEnabled(MenuAction action) const;

private:
    void setSongItems(bool sectionItemsEnabled);

    std::array<bool, itemCount> enabled_{};
    std::string pausePlayTitle_ = pauseTitle;
};

// One entry of a menu as the menu bar shows it.
struct MenuEntry {
    MenuAction action;
    std::string title;
    bool enabled = true;
    bool separatorBefore = false;
    std::string shortcut;  // shown beside the title; empty for none
};

struct MenuDescription {
    std::string name;
    std::vector<MenuEntry> entries;
};

// The main menu bar's menus, in order, with the titles and enabled states of `menu`.
std::vector<MenuDescription> describeMainMenu(const SongMenu& menu);
