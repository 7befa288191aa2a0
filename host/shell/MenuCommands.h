#pragma once
// The player's commands that the shell forwards to the app library as "menuInvoked" calls: the menu
// actions, the drum keys and Escape. Plain code, so the key mapping is testable without a window.

#include "runtime/MethodChannel.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

// Everything the main menu can do. All but `quit` are sent to the app library.
enum class MenuAction {
    pausePlay,
    nextSection,
    previousSection,
    toggleMetronome,
    openVolumeSettings,
    openTempoSettings,
    openSectionSettings,
    restart,
    sendEmail,
    openAccount,
    preferences,
    quit,
};

// The argument of one "menuInvoked" call: {"args": command} or {"args": command, "value": value}.
struct MenuInvocation {
    std::string command;
    std::optional<std::string> value;

    kelvanto::runtime::ChannelValue toArguments() const;
    bool operator==(const MenuInvocation&) const = default;
};

inline constexpr const char* menuInvokedMethod = "menuInvoked";

// The command a menu action sends; nothing for the actions the shell handles itself (quit).
std::optional<MenuInvocation> invocationForAction(MenuAction action);

// A key that reached the window (no field took it), as the characters it typed. A text containing
// one of the drum keys a s d f j k l ; ö is sent whole as a "drum key", during a song and in free
// play alike; otherwise the key is left to the window.
std::optional<MenuInvocation> invocationForKeyText(const juce::String& characters);

// Escape stops the song while one is on; otherwise it is left to the window.
std::optional<MenuInvocation> invocationForEscape(bool songActive);
