// The road from the program to the app's holders in one process: a menu command sent by the
// program's end of the method channel reaches the menu handler and the notes holder, and a device
// report the program posts to the app's port reaches the published sensors holder. The targets are
// looked up when the calls arrive, not when the handler was installed.
#include "support/fake_host_exports.h"
#include "support/message_pump.h"

#include "ShellMethodChannel.h"

#include "state/notes_model.h"
#include "state/sensors_model.h"
#include "runtime/MethodChannel.h"
#include "runtime/Ports.h"
#include "screens/app/app_menu_actions.h"
#include "shell/host_call_targets.h"
#include "services/kelvanto_interop.h"
#include "services/kelvanto_method_channel.h"
#include "shell/menu_handler.h"
#include "services/native_messaging.h"
#include "services/platform/platform_services.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace kelvanto;
using runtime::PortValue;

namespace {

void* lookUpInThisProgram(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}

TEST(HostWiring, AMenuCommandAndADeviceReportFromTheProgramReachTheirHolders)
{
    fake_host::reset();
    interop::setSymbolLookupForTesting(&lookUpInThisProgram, true);
    const auto folder = juce::File::createTempFile("wiring");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    platform::PreferenceStore preferences(folder.getChildFile("preferences.json").getFullPathName().toStdString());
    platform::MemorySecureStore secureStore;
    platform::FakeConnectivityMonitor connectivity;
    platform::PlatformServices services{preferences, secureStore, connectivity,
                                        platform::AppDirectories::under(folder.getFullPathName().toStdString())};
    platform::ScopedPlatformServices installed(services);

    // The handler is installed before any holder exists, as the app does at its start.
    AppMenuActions actions;
    std::unique_ptr<MenuHandler> menuHandler;
    installMethodChannelWithMessaging(appHostCallTargets([&] { return menuHandler.get(); }));
    initNativeMessaging();
    ASSERT_GT(fake_host::lastMessagePort, 0);

    SongMenu songMenu;
    BinaryDownloader downloader;
    ShellMethodChannel program(runtime::configuredMethodChannelName(),
                               ShellMethodChannel::Services{songMenu, downloader, [] {}, [] {}});

    // Before start-up the command is answered and goes nowhere.
    program.sendMenuInvoked({"drum key", "d"});
    kelvanto::testing::pumpMessagesFor(100);
    EXPECT_TRUE(fake_host::calls().size() == 2u) << "only the messaging set-up reached the host";

    // Start-up has built and published the holders.
    NotesModel notes;
    SensorsModel sensors;
    menuHandler = std::make_unique<MenuHandler>(runtime::taskScheduler(), actions);
    hostMessageReferences().notesModel = &notes;
    hostMessageReferences().sensorsModel = &sensors;

    program.sendMenuInvoked({"drum key", "d"});
    ASSERT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return notes.lastNote().has_value(); }));
    EXPECT_EQ(notes.lastNote()->deviceId, "manual");
    EXPECT_EQ(notes.lastNote()->midiNote, 38);
    ASSERT_TRUE(kelvanto::testing::pumpMessagesUntil([] { return fake_host::calls().back().name == "playNote"; }));
    EXPECT_EQ(fake_host::calls().back().ints, (std::vector<int32_t>{38}));

    runtime::postToPort(
        fake_host::lastMessagePort,
        {PortValue(std::string("handleAvailableMidiDevicesUpdated")),
         PortValue(std::string(
             R"({"0":{"name":"ZQ2 Right","uuid":"CC:DD","battery":64,"placement":true,"firmware":"2.1","hardware":"3"}})"))});
    ASSERT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return sensors.items().size() == 1u; }));
    EXPECT_EQ(sensors.items()[0]->id(), "CC:DD");

    hostMessageReferences() = {};
    setMethodChannelInstaller({});
    interop::setSymbolLookupForTesting(nullptr, false);
    folder.deleteRecursively();
}

}  // namespace
