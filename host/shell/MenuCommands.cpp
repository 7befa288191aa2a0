/*
 * Maps menu actions, typed characters and the Escape key to the invocation that toArguments()
 * packs into the argument map of a channel call. The three invocationFor functions keep no state,
 * and an empty result tells the caller that there is nothing to send.
 */
#include "MenuCommands.h"

namespace {

// The drum keys of a US keyboard's home row, plus "ö", which sits where ";" is on a German one.
constexpr juce::juce_wchar drumKeys[] = {U'a', U's', U'd', U'f', U'j', U'k', U'l', U';', U'\u00f6'};

bool isDrumKey(juce::juce_wchar character)
{
    for (const auto key : drumKeys)
        if (character == key)
            return true;
    return false;
}

}  // namespace

kelvanto::runtime::ChannelValue MenuInvocation::toArguments() const
{
    // The "value" key is left out, not set to an empty text, when a command has none: restart
    // gives {"args": "restart"}, while typing "a" gives {"args": "drum key", "value": "a"}.
    kelvanto::runtime::ChannelMap arguments{{"args", command}};
    if (value)
        arguments.set("value", *value);
    return arguments;
}

std::optional<MenuInvocation> invocationForAction(MenuAction action)
{
    switch (action) {
    case MenuAction::pausePlay:
        return MenuInvocation{"pause play", {}};
    case MenuAction::nextSection:
        return MenuInvocation{"next section", {}};
    case MenuAction::previousSection:
        return MenuInvocation{"previous section", {}};
    case MenuAction::toggleMetronome:
        return MenuInvocation{"toggle metronome", {}};
    case MenuAction::openVolumeSettings:
        return MenuInvocation{"open volume settings", {}};
    case MenuAction::openTempoSettings:
        return MenuInvocation{"open tempo settings", {}};
    case MenuAction::openSectionSettings:
        return MenuInvocation{"open section settings", {}};
    case MenuAction::restart:
        return MenuInvocation{"restart", {}};
    case MenuAction::sendEmail:
        return MenuInvocation{"send email", {}};
    case MenuAction::openAccount:
        return MenuInvocation{"open account", {}};
    case MenuAction::preferences:
        return MenuInvocation{"preferences", {}};
    case MenuAction::quit:
        return std::nullopt;
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler can warn
    // when a new action is missing above.
    return std::nullopt;
}

std::optional<MenuInvocation> invocationForKeyText(const juce::String& characters)
{
    if (characters.isEmpty())
        return std::nullopt;
    // Walks code points, not bytes, so "ö" compares as one character. The match is exact: "xa" is
    // sent as "xa", while "A" alone gives nothing.
    for (auto c = characters.getCharPointer(); !c.isEmpty(); ++c)
        if (isDrumKey(*c))
            return MenuInvocation{"drum key", characters.toStdString()};
    return std::nullopt;
}

std::optional<MenuInvocation> invocationForEscape(bool songActive)
{
    if (!songActive)
        return std::nullopt;
    return MenuInvocation{"stop", {}};
}
