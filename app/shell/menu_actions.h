#pragma once
// What the menu commands reach outside the song's holders: the host's sampler, the support links,
// the app's navigators (the exit-practice dialog, the play-along's sheets, the tab bar) and the
// play session tracker. The app implements it over its screens; tests record the calls.

#include "runtime/Task.h"

#include <cstdint>
#include <functional>

namespace kelvanto {

class NoteHighwayModel;
class PlaybackModel;

class MenuActions {
public:
    virtual ~MenuActions() = default;

    // The host plays the note once on its drum sampler.
    virtual void playNote(int32_t midiNote) = 0;
    virtual runtime::Task<void> openWebsite() = 0;
    virtual runtime::Task<void> sendEmail() = 0;

    // Whether the root navigator is on screen (it has a context).
    virtual bool hasRootNavigator() = 0;
    // Shows the exit-practice dialog on the root navigator (a tap outside closes it); `onExit` runs
    // when the player presses "Exit", before the dialog closes. Completes once the dialog has
    // closed, by whatever means.
    virtual runtime::Task<void> showExitPracticeDialog(std::function<void()> onExit) = 0;
    // Removes the play-along screen's own route from the root navigator (after "Exit").
    virtual void leavePlayAlong() = 0;
    // Closes the open play session with the song's hits; nobody waits for it.
    virtual void endPlaySession(NoteHighwayModel& highway) = 0;

    // Whether a navigator is there for the play-along's sheets (its left pane on the desktop).
    virtual bool hasSheetNavigator() = 0;
    virtual void openVolumeSheet(PlaybackModel& playback) = 0;
    virtual void openTempoSheet(NoteHighwayModel& highway, PlaybackModel& playback) = 0;

    // Selects a tab of the tab bar (read from the root navigator's context).
    virtual void selectTab(int index) = 0;

    // Closes whatever is open over the running song (the pause dialog, "Exit Practice",
    // "Reset Score", the tempo and volume sheets) as a dismissal would, so that a command that
    // changes the song never leaves a dialog standing that says otherwise.
    virtual void closeSongDialogs() = 0;
};

}  // namespace kelvanto
