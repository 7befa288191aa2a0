#pragma once
// The menu's reach outside the song holders, recorded as text lines; the exit-practice dialog stays
// open until the test closes it.

#include "shell/menu_actions.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvanto::testing {

class RecordingMenuActions final : public MenuActions {
public:
    std::vector<std::string>& journal;
    bool rootNavigator = true;
    bool sheetNavigator = true;

    explicit RecordingMenuActions(std::vector<std::string>& journalToWrite)
        : journal(journalToWrite)
    {
    }

    void playNote(int32_t midiNote) override { journal.push_back("playNote " + std::to_string(midiNote)); }
    runtime::Task<void> openWebsite() override
    {
        journal.push_back("openWebsite");
        return runtime::completedTask();
    }
    runtime::Task<void> sendEmail() override
    {
        journal.push_back("sendEmail");
        return runtime::completedTask();
    }
    bool hasRootNavigator() override { return rootNavigator; }
    runtime::Task<void> showExitPracticeDialog(std::function<void()> onExit) override
    {
        journal.push_back("exitPracticeDialog");
        dialogs.push_back({std::move(onExit), {}});
        return dialogs.back().closed.task();
    }
    void leavePlayAlong() override { journal.push_back("leavePlayAlong"); }
    void endPlaySession(NoteHighwayModel&) override { journal.push_back("endPlaySession"); }
    bool hasSheetNavigator() override { return sheetNavigator; }
    void openVolumeSheet(PlaybackModel&) override { journal.push_back("volumeSheet"); }
    void openTempoSheet(NoteHighwayModel&, PlaybackModel&) override { journal.push_back("tempoSheet"); }
    void selectTab(int index) override { journal.push_back("selectTab " + std::to_string(index)); }
    // Counted apart from the journal: the commands that change the song close what is over it
    // before they act, as a player who dismissed it would.
    void closeSongDialogs() override
    {
        ++songDialogClosings;
        for (auto& dialog : dialogs)
            if (!dialog.closed.isCompleted())
                dialog.closed.complete();
    }
    int songDialogClosings = 0;

    // The dialogs shown so far; the last one is on top.
    struct Dialog {
        std::function<void()> onExit;
        runtime::Completer<void> closed;
    };
    std::vector<Dialog> dialogs;

    // "Exit": the callback, then the dialog closes. "Cancel" or a tap outside: it only closes.
    void pressExit()
    {
        dialogs.back().onExit();
        dialogs.back().closed.complete();
    }
    void cancel() { dialogs.back().closed.complete(); }
};

}  // namespace kelvanto::testing
