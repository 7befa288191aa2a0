/*
 * Keeps an enabled flag for each song menu item and the title of the pause entry, and builds the
 * main menu's description from them. apply() changes this state by method name, and
 * isActionEnabled() maps a menu action to its flag. describeMainMenu() copies flags and title as
 * they are at that moment, so it has to be called again after a change.
 */
#include "SongMenu.h"

namespace {

constexpr size_t index(SongMenuItem item)
{
    // The enumerators serve as positions in enabled_, so their values must stay within its size.
    return static_cast<size_t>(item);
}

}  // namespace

SongMenu::SongMenu()
{
    // The state without a song, the same one that "stopPlayingSong" restores.
    enabled_.fill(false);
    enabled_[index(SongMenuItem::preferences)] = true;
}

// Practice mode passes true and performance mode false. Only the five items in the loop differ
// between them; pause, metronome and restart are on in both.
void SongMenu::setSongItems(bool sectionItemsEnabled)
{
    enabled_[index(SongMenuItem::pausePlay)] = true;
    // Stopping a song leaves the title alone, so a song stopped while paused would otherwise make
    // the next one start under resumeTitle.
    pausePlayTitle_ = pauseTitle;
    for (auto item : {SongMenuItem::nextSection, SongMenuItem::previousSection, SongMenuItem::openVolumeSettings,
                      SongMenuItem::openTempoSettings, SongMenuItem::openSectionSettings})
        enabled_[index(item)] = sectionItemsEnabled;
    enabled_[index(SongMenuItem::metronome)] = true;
    enabled_[index(SongMenuItem::restart)] = true;
    // Off for as long as a song is on; "stopPlayingSong" turns it back on.
    enabled_[index(SongMenuItem::preferences)] = false;
}

bool SongMenu::apply(std::string_view method)
{
    if (method == "startPerformanceMode") {
        setSongItems(false);
    } else if (method == "startPracticeMode") {
        setSongItems(true);
    } else if (method == "stopPlayingSong") {
        enabled_.fill(false);
        enabled_[index(SongMenuItem::preferences)] = true;
    } else if (method == "pausedSong") {
        // Pausing and resuming change only the title. The flags stay, so the other song items can
        // be used during a pause.
        pausePlayTitle_ = resumeTitle;
    } else if (method == "resumedSong") {
        pausePlayTitle_ = pauseTitle;
    } else {
        // Tells the caller that the name is not a song method and nothing has changed;
        // ShellMethodChannel then tries its other methods.
        return false;
    }
    return true;
}

bool SongMenu::isActionEnabled(MenuAction action) const
{
    switch (action) {
    case MenuAction::pausePlay:
        return isEnabled(SongMenuItem::pausePlay);
    case MenuAction::nextSection:
        return isEnabled(SongMenuItem::nextSection);
    case MenuAction::previousSection:
        return isEnabled(SongMenuItem::previousSection);
    case MenuAction::toggleMetronome:
        return isEnabled(SongMenuItem::metronome);
    case MenuAction::openVolumeSettings:
        return isEnabled(SongMenuItem::openVolumeSettings);
    case MenuAction::openTempoSettings:
        return isEnabled(SongMenuItem::openTempoSettings);
    case MenuAction::openSectionSettings:
        return isEnabled(SongMenuItem::openSectionSettings);
    case MenuAction::restart:
        return isEnabled(SongMenuItem::restart);
    case MenuAction::preferences:
        return isEnabled(SongMenuItem::preferences);
    // These do not depend on the song, so they have no flag in enabled_.
    case MenuAction::sendEmail:
    case MenuAction::openAccount:
    case MenuAction::quit:
        return true;
    }
    return true;
}

std::vector<MenuDescription> describeMainMenu(const SongMenu& menu)
{
    // Holding `menu` by reference is enough, as the lambda is used only within this function and
    // each entry gets its own copy of the flag and title.
    auto entry = [&menu](MenuAction action, std::string title, bool separatorBefore = false, std::string shortcut = {}) {
        return MenuEntry{action, std::move(title), menu.isActionEnabled(action), separatorBefore, std::move(shortcut)};
    };
    // A `true` after the title puts a separator before the entry, which splits the Song menu into
    // four groups: pause and restart, the section steps, the metronome, and the settings. "Ctrl+Q"
    // is only a text here; this code binds no key to it.
    return {
        {"Kelvanto",
         {entry(MenuAction::openAccount, "Account..."), entry(MenuAction::preferences, "Preferences..."),
          entry(MenuAction::quit, "Quit Kelvanto", true, "Ctrl+Q")}},
        {"Song",
         {entry(MenuAction::pausePlay, menu.pausePlayTitle()), entry(MenuAction::restart, "Restart"),
          entry(MenuAction::nextSection, "Next Section", true), entry(MenuAction::previousSection, "Previous Section"),
          entry(MenuAction::toggleMetronome, "Metronome", true), entry(MenuAction::openVolumeSettings, "Volume...", true),
          entry(MenuAction::openTempoSettings, "Tempo..."), entry(MenuAction::openSectionSettings, "Sections...")}},
        {"Help", {entry(MenuAction::sendEmail, "Email Support...")}},
    };
}
