#pragma once
// The targets of the program's method-channel calls in the running app. Each looks its holder up
// when the call is handled, never when the handler is installed: the menu handler and the song's
// holders as they are when a menu command runs, the Bluetooth holders as the slots and the root
// hold them then.

#include "services/kelvanto_method_channel.h"

#include <functional>
#include <optional>
#include <string>

namespace kelvanto {

class MenuHandler;

// `menuHandler` gives the app's menu handler, or null while there is none (before start-up ends).
HostCallTargets appHostCallTargets(std::function<MenuHandler*()> menuHandler);

// Runs one menu command on the holders as they are now: the open song's (the play-along sets
// them) and the notes holder. Nobody waits for it.
void runMenuCommand(MenuHandler& handler, const std::string& command, const std::optional<std::string>& value);

}  // namespace kelvanto
