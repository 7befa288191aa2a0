#include "screens/app/app_menu_actions.h"

#include "state/tab_bar_model.h"
#include "runtime/AppScope.h"
#include "screens/app/navigator_keys.h"
#include "screens/playalong_controls/metronome_settings_widget.h"
#include "screens/playalong_controls/volume_settings_widget.h"
#include "services/kelvanto_interop.h"
#include "services/links/feedback_helper.h"
#include "widgets/dialogs/confirmation_dialogs.h"
#include "widgets/dialogs/dialog_route.h"

namespace kelvanto {

void AppMenuActions::playNote(int32_t midiNote) { interop::playNote(midiNote); }

runtime::Task<void> AppMenuActions::openWebsite() { return FeedbackHelper::openWebsite(); }

runtime::Task<void> AppMenuActions::sendEmail() { return FeedbackHelper::sendEmail(); }

bool AppMenuActions::hasRootNavigator() { return kelvanto_app::currentNavigator(kelvanto_app::applicationKey()) != nullptr; }

runtime::Task<void> AppMenuActions::showExitPracticeDialog(std::function<void()> onExit)
{
    auto* navigator = kelvanto_app::currentNavigator(kelvanto_app::applicationKey());
    if (navigator == nullptr)
        return runtime::completedTask();
    return showKelvantoDialog(*navigator, std::make_unique<ExitPracticeDialog>(std::move(onExit)), true);
}

void AppMenuActions::leavePlayAlong()
{
    // The play-along screen removes its own route by identity when it is left; until it exists
    // there is no route to remove.
}

void AppMenuActions::endPlaySession(NoteHighwayModel&)
{
    // The play session tracker does not exist in this build yet; nothing is open to close.
}

bool AppMenuActions::hasSheetNavigator() { return kelvanto_app::currentNavigator(kelvanto_app::leftHighwayKey()) != nullptr; }

void AppMenuActions::openVolumeSheet(PlaybackModel& playback)
{
    // In the play-along's left pane, whose navigator the screen registers.
    if (auto* navigator = kelvanto_app::currentNavigator(kelvanto_app::leftHighwayKey()))
        static_cast<void>(VolumeSettingsWidget::show(*navigator, playback));
}

void AppMenuActions::openTempoSheet(NoteHighwayModel& highway, PlaybackModel& playback)
{
    if (auto* navigator = kelvanto_app::currentNavigator(kelvanto_app::leftHighwayKey()))
        static_cast<void>(MetronomeSettingsWidget::show(*navigator, highway, playback));
}

void AppMenuActions::selectTab(int index)
{
    if (auto* root = runtime::AppScope::root())
        if (auto* tabs = root->find<TabBarModel>())
            tabs->changeSelectedTabBar(index);
}

}  // namespace kelvanto
