#include "screens/app/app_session.h"
#include "runtime/Log.h"

#include "state/drum_kit_model.h"
#include "state/notes_model.h"
#include "state/sensors_model.h"
#include "state/song_kit_switch.h"
#include "state/user_model.h"
#include "screens/app/kelvanto_app.h"
#include "screens/app/startup_error_page.h"
#include "screens/electronic_drum_kit/device_detected_presenter.h"
#include "screens/free_play/free_play_screen.h"
#include "services/audio_output_notice.h"
#include "services/database/database_handler.h"
#include "shell/menu_handler.h"
#include "services/platform/platform_services.h"
#include "shell/app_holders.h"
#include "shell/app_startup.h"
#include "shell/host_call_targets.h"
#include "screens/playalong/play_along_screen.h"
#include "utils/images/asset_bundle.h"
#include "utils/styles/app_fonts.h"
#include "widgets/drum_kit/part_picture_cache.h"
#include "utils/platform/wake_lock_handler.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/dialogs/local_data_notices.h"
#include "widgets/kelvanto_toast.h"

namespace kelvanto {
namespace {

AppSession* runningSession = nullptr;

constexpr const char* noSoundToast = "No sound can play: Kelvanto found no audio output it could open.";

// Runs `next` once `first` has ended, whether it failed or not.
runtime::Task<void> runAfter(runtime::Task<void> first, std::function<void()> next)
{
    try {
        co_await first;
    } catch (const std::exception& error) {
        log::error(juce::String("giving back the kit of an unfinished song failed: ") + error.what());
    }
    if (next)
        next();
}

// The start-up error page for a failure: a failure of the local data that is meant for the player
// says itself what to do; any other failure of the local data gets a plain sentence, its detail
// being in the log.
std::unique_ptr<StartupErrorPage> startupErrorPage(const std::exception& error)
{
    if (dynamic_cast<const LocalDataUnavailable*>(&error) != nullptr)
        return std::make_unique<StartupErrorPage>(juce::String::fromUTF8(error.what()), StartupErrorPage::supportAdvice);
    if (dynamic_cast<const DatabaseError*>(&error) != nullptr)
        return std::make_unique<StartupErrorPage>("Kelvanto could not read its local data.");
    return std::make_unique<StartupErrorPage>(juce::String::fromUTF8(error.what()));
}

}  // namespace

// Stands in for the app lifecycle on the desktop: the window's active and minimised states,
// looked at four times a second.
class AppSession::LifecycleWatcher : private juce::Timer {
public:
    LifecycleWatcher(juce::Component& view, platform::AppLifecycle& lifecycle)
        : view_(view),
          lifecycle_(lifecycle)
    {
        startTimer(250);
    }
    ~LifecycleWatcher() override { stopTimer(); }

private:
    void timerCallback() override
    {
        auto* window = dynamic_cast<juce::TopLevelWindow*>(view_.getTopLevelComponent());
        if (window == nullptr)
            return;
        auto* peer = window->getPeer();
        if (peer != nullptr && peer->isMinimised())
            lifecycle_.setState(platform::AppLifecycleState::hidden);
        else if (window->isActiveWindow())
            lifecycle_.setState(platform::AppLifecycleState::resumed);
        else
            lifecycle_.setState(platform::AppLifecycleState::inactive);
    }

    juce::Component& view_;
    platform::AppLifecycle& lifecycle_;
};

AppSession::AppSession(juce::Component& rootView)
    : rootView_(rootView),
      menuHandler_(std::make_unique<MenuHandler>(runtime::taskScheduler(), menuActions_))
{
    routeHostMessagesToRoot();
    // Escape on the play-along, taken by the app before the program sees it, runs the same "stop".
    PlayAlongScreen::backNavigation() = [handler = menuHandler_.get()] { runMenuCommand(*handler, "stop", std::nullopt); };
    started_ = run();
}

AppSession::~AppSession()
{
    // What the pictures and typefaces held, for the start-up benchmark's memory figures.
    const auto megabytes = [](size_t bytes) { return juce::String(static_cast<double>(bytes) / (1024.0 * 1024.0), 1); };
    juce::Logger::writeToLog("memory held at the end: pictures " +
                             megabytes(AssetBundle::shared().heldPixelBytes() + PartPictureCache::shared().heldPixelBytes()) +
                             " MB, typefaces " + megabytes(fonts::typefaceBytes()) + " MB");
    abandonTasks();
    PlayAlongScreen::backNavigation() = {};
    SqliteDatabase::setWriteRefusedListener(nullptr);
    newKitPresenter_.reset();
    content_.reset();
    if (runtime::AppScope::root() == &scope_)
        runtime::AppScope::setRoot(nullptr);
    if (runningSession == this)
        runningSession = nullptr;
}

AppSession* AppSession::running()
{
    return runningSession;
}

namespace {

// The session ends when JUCE shuts down: after the program's window is gone and before the message
// manager is deleted. A static would end only as the process exits, when its components and
// holders would be torn down after JUCE itself.
struct SessionOwner final : juce::DeletedAtShutdown {
    explicit SessionOwner(juce::Component& rootView)
        : session(std::make_unique<AppSession>(rootView))
    {
    }
    ~SessionOwner() override;

    std::unique_ptr<AppSession> session;
};

SessionOwner* sessionOwner = nullptr;

SessionOwner::~SessionOwner()
{
    session.reset();
    if (sessionOwner == this)
        sessionOwner = nullptr;
}

}  // namespace

void AppSession::startIn(juce::Component& rootView)
{
    if (sessionOwner != nullptr)
        return;
    sessionOwner = new SessionOwner(rootView);
    runningSession = sessionOwner->session.get();
}

void AppSession::show(std::unique_ptr<juce::Component> content)
{
    if (content_)
        rootView_.removeChildComponent(content_.get());
    content_ = std::move(content);
    rootView_.addAndMakeVisible(*content_);
    content_->setBounds(rootView_.getLocalBounds());
}

runtime::Task<void> AppSession::run()
{
    try {
        platform_ = std::make_unique<platform::DesktopPlatform>();
        DatabaseHandler::configure(DatabaseHandler::Environment::forPlatform(platform_->services()));
        auto& preferences = platform_->services().preferences;
        auto result = co_await startApp(preferences, StartupOptions::forProgram());

        result.holders.sensorsModel->setWakeLockUpdater([](const SensorsModel& sensors) {
            WakeLockHandler::shared().updateWakeLock(!sensors.items().empty(), sensors.playAlong);
        });
        registerRootHolders(scope_, result.holders);
        runtime::AppScope::setRoot(&scope_);

        // A run that ended during a song without giving the player's kit back (the program was
        // killed) gives it back now; the account's data is fetched only after that, so the kit
        // the song sent to the account does not come back over it.
        const auto kitGivenBack = SongKitSwitch::restoreAfterUnfinishedRun(*result.holders.drumKitModel,
                                                                           *result.holders.userModel, *result.holders.notesModel);
        auto services = TabBarServices::forApp(scope_, lifecycle_);
        services.fetchAllData = [fetch = services.fetchAllData, kitGivenBack] {
            static_cast<void>(runAfter(kitGivenBack, fetch));
        };
        services.connectivity = &platform_->services().connectivity;
        lifecycleWatcher_ = std::make_unique<LifecycleWatcher>(rootView_, lifecycle_);
        auto app = std::make_unique<KelvantoApp>(scope_, &preferences, std::move(services),
                                                 std::make_unique<FreePlayScreen>(scope_, runtime::taskScheduler()),
                                                 runtime::taskScheduler());
        // New electronic kits are offered over the whole window.
        newKitPresenter_ = std::make_unique<DeviceDetectedPresenter>(
            ElectronicKitHolders{*result.holders.drumKitModel, *result.holders.notesModel, scope_.get<HoverModel>(),
                                 *result.holders.electronicDrumKitModel},
            app->rootNavigator());
        auto& sensors = *result.holders.sensorsModel;
        newKitPresenter_->setStillConnected([&sensors](const std::string& id) { return sensors.getSensor(id) != nullptr; });
        sensors.setNewDrumKitPresenter([presenter = newKitPresenter_.get()](const Sensor& kit) { return presenter->offer(kit); });
        auto& navigator = app->rootNavigator();
        show(std::move(app));
        AudioOutputNotice::shared().whenUnavailable(
            [view = juce::Component::SafePointer<juce::Component>(&navigator)](const std::string&) {
                KelvantoToast::showToast(view.getComponent(), noSoundToast);
            });
        // The first change that the data file does not take is told once; the log has each.
        SqliteDatabase::setWriteRefusedListener([view = juce::Component::SafePointer<juce::Component>(&navigator), told = false](
                                                    const std::string& path, SqliteDatabase::WriteRefusal why) mutable {
            log::warning("a change could not be saved to the local database " + juce::String::fromUTF8(path.c_str()) +
                         (why == SqliteDatabase::WriteRefusal::diskFull ? ": the disk is full" : ": it is read-only"));
            if (told)
                return;
            told = true;
            KelvantoToast::showToast(view.getComponent(), changeNotSavedMessage(path, why), ToastIcon::alert);
        });
        juce::Logger::writeToLog("app started");
        if (result.setAsideDatabase)
            (void)showKelvantoDialog(navigator, makeSetAsideDatabaseDialog(*result.setAsideDatabase), false);
    } catch (const std::exception& error) {
        log::error(juce::String("start-up failed: ") + error.what());
        show(startupErrorPage(error));
    }
}

}  // namespace kelvanto
