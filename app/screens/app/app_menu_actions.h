#pragma once
// The menu commands' reach in the running app: the host's sampler through its bindings, the
// support links, the root navigator's exit-practice dialog, the play-along's sheets in its left
// pane and the tab bar's holder at the root.

#include "shell/menu_actions.h"

namespace kelvanto {

class AppMenuActions final : public MenuActions {
public:
    void playNote(int32_t midiNote) override;
    runtime::Task<void> openWebsite() override;
    runtime::Task<void> sendEmail() override;
    bool hasRootNavigator() override;
    runtime::Task<void> showExitPracticeDialog(std::function<void()> onExit) override;
    void leavePlayAlong() override;
    void endPlaySession(NoteHighwayModel& highway) override;
    bool hasSheetNavigator() override;
    void openVolumeSheet(PlaybackModel& playback) override;
    void openTempoSheet(NoteHighwayModel& highway, PlaybackModel& playback) override;
    void selectTab(int index) override;
    void closeSongDialogs() override;
};

}  // namespace kelvanto
