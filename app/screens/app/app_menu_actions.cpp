/*
 * Carries menu commands to whatever the running app has open at that moment. Navigators, the
 * play-along screen and the root scope's models are looked up again on each call and not kept,
 * since they come and go; a command that finds its target missing does nothing. The two
 * has...Navigator() queries make the same lookups as the commands that need those navigators.
 */
#include "screens/app/app_menu_actions.h"

#include "state/notes_model.h"
#include "state/tab_bar_model.h"
#include "runtime/AppScope.h"
#include "screens/app/navigator_keys.h"
#include "screens/playalong/play_along_screen.h"
#include "screens/playalong/play_along_sheets.h"
#include "state/kit_host.h"
#include "services/links/feedback_helper.h"
#include "widgets/dialogs/confirmation_dialogs.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/navigation/navigator.h"

namespace kelvanto {

void AppMenuActions::playNote(int32_t midiNote)
{
    kitHost().playNote(midiNote);
}

runtime::Task<void> AppMenuActions::openWebsite()
{
    return FeedbackHelper::openWebsite();
}

runtime::Task<void> AppMenuActions::sendEmail()
{
    return FeedbackHelper::sendEmail();
}

bool AppMenuActions::hasRootNavigator()
{
    return kelvanto_app::currentNavigator(kelvanto_app::applicationKey()) != nullptr;
}

runtime::Task<void> AppMenuActions::showExitPracticeDialog(std::function<void()> onExit)
{
    auto* navigator = kelvanto_app::currentNavigator(kelvanto_app::applicationKey());
    // The caller still gets a task it can await, already finished; onExit is dropped without being
    // called.
    if (navigator == nullptr)
        return runtime::completedTask();
    return showKelvantoDialog(*navigator, std::make_unique<ExitPracticeDialog>(std::move(onExit)), true);
}

void AppMenuActions::leavePlayAlong()
{
    // The play-along screen's own route, by identity: whatever else lies on top stays.
    if (auto* screen = PlayAlongScreen::current())
        screen->close();
}

void AppMenuActions::endPlaySession(NoteHighwayModel& highway)
{
    // The root scope is set only once start-up has registered the models, and is cleared again
    // when the session ends, so it can be null here.
    auto* root = runtime::AppScope::root();
    auto* notes = root != nullptr ? root->find<NotesModel>() : nullptr;
    if (notes == nullptr)
        return;
    // Nobody waits for the upload; the tracker has read the hits before this returns.
    static_cast<void>(notes->activityTrackingHandler().endActivityTracking(highway));
}

bool AppMenuActions::hasSheetNavigator()
{
    return kelvanto_app::currentNavigator(kelvanto_app::leftHighwayKey()) != nullptr;
}

void AppMenuActions::openVolumeSheet(PlaybackModel& playback)
{
    auto* leftPane = kelvanto_app::currentNavigator(kelvanto_app::leftHighwayKey());
    // Both the pane and the opener are tested: calling an empty std::function would throw.
    if (auto& sheets = playAlongSheets(); leftPane != nullptr && sheets.openVolume)
        sheets.openVolume(*leftPane, playback);
}

void AppMenuActions::openTempoSheet(NoteHighwayModel& highway, PlaybackModel& playback)
{
    auto* leftPane = kelvanto_app::currentNavigator(kelvanto_app::leftHighwayKey());
    if (auto& sheets = playAlongSheets(); leftPane != nullptr && sheets.openTempo)
        sheets.openTempo(*leftPane, highway, playback);
}

void AppMenuActions::selectTab(int index)
{
    if (auto* root = runtime::AppScope::root())
        if (auto* tabs = root->find<TabBarModel>())
            tabs->changeSelectedTabBar(index);
}

void AppMenuActions::closeSongDialogs()
{
    auto* screen = PlayAlongScreen::current();
    if (screen == nullptr)
        return;
    // The sheets of the left pane, then every route over the play-along on the window's navigator
    // (its dialogs), the top one first.
    screen->leftPane().popToFirst();
    // The route holding the play-along marks where the closing below has to stop.
    auto* navigator = Navigator::nearest(*screen);
    auto* songRoute = navigator != nullptr ? navigator->routeHolding(*screen) : nullptr;
    // With the song's route under dialogs A and B, this pops B, then A, and stops with the song on
    // top. Without a song route it must not start, as nothing would stop it from popping every
    // route. A route that refuses to go ends the loop, which would otherwise try the same one
    // forever.
    while (songRoute != nullptr && navigator->topRoute() != nullptr && navigator->topRoute() != songRoute)
        if (!navigator->popRoute(*navigator->topRoute()))
            break;
}

}  // namespace kelvanto
