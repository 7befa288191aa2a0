// The method channel itself, and both of its ends: the program's (song menu state, pairing, menu
// commands) and the app library's (its calls and its handler for the program's calls).
#include "ShellMethodChannel.h"

#include "runtime/ManualScheduler.h"
#include "runtime/MethodChannel.h"
#include "services/kelvanto_interop.h"
#include "services/kelvanto_method_channel.h"
#include "services/native_messaging.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <thread>

namespace {

using kelvanto::ChannelFailure;
using kelvanto::ChannelResult;
using kelvanto::HostCallTargets;
using kelvanto::KelvantoMethodChannel;
using kelvanto::runtime::ChannelBytes;
using kelvanto::runtime::ChannelMap;
using kelvanto::runtime::ChannelSide;
using kelvanto::runtime::ChannelValue;
using kelvanto::runtime::MethodCall;
using kelvanto::runtime::MethodChannel;
using kelvanto::runtime::MethodReply;
using kelvanto::runtime::ReplySender;
using kelvanto::testing::pumpMessagesUntil;

// A channel name of each test's own, so ends left by one test never answer another.
std::string uniqueChannelName()
{
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    return std::string("test/") + test->test_suite_name() + "/" + test->name();
}

// Calls `method` on `caller` and pumps messages until the reply is in.
MethodReply callAndWait(MethodChannel& caller, const std::string& method, ChannelValue arguments = {})
{
    std::optional<MethodReply> reply;
    caller.invokeMethod(method, std::move(arguments), [&](const MethodReply& r) { reply = r; });
    EXPECT_TRUE(pumpMessagesUntil([&] { return reply.has_value(); })) << method << " got no reply";
    return reply.value_or(MethodReply::error("test", "no reply"));
}

// ---- the channel ----

class MethodChannelBothWays : public testing::TestWithParam<ChannelSide> {};

TEST_P(MethodChannelBothWays, CallReachesTheOtherSideAndItsReplyComesBack)
{
    const ChannelSide callerSide = GetParam();
    const ChannelSide handlerSide = callerSide == ChannelSide::host ? ChannelSide::app : ChannelSide::host;
    MethodChannel caller(uniqueChannelName(), callerSide);
    MethodChannel handler(uniqueChannelName(), handlerSide);
    MethodChannel sameSide(uniqueChannelName(), callerSide);
    sameSide.setMethodCallHandler([](const MethodCall&, const ReplySender& reply) { reply(MethodReply::error("wrong side")); });
    handler.setMethodCallHandler([](const MethodCall& call, const ReplySender& reply) {
        if (call.method == "echo")
            reply(MethodReply::success(call.arguments));
        else
            reply(MethodReply::notImplemented());
    });

    const ChannelValue arguments = ChannelMap{{"text", "é"}, {"flag", true}, {"number", 7}, {"real", 0.5},
                                              {"bytes", ChannelBytes{0, 255}}, {"nested", ChannelMap{{"none", nullptr}}}};
    const auto echoed = callAndWait(caller, "echo", arguments);
    EXPECT_TRUE(echoed.isSuccess());
    EXPECT_EQ(echoed.value, arguments) << echoed.value.describe();

    EXPECT_EQ(callAndWait(caller, "unknown").kind, MethodReply::Kind::notImplemented);
}

INSTANTIATE_TEST_SUITE_P(Sides, MethodChannelBothWays, testing::Values(ChannelSide::app, ChannelSide::host),
                         [](const auto& info) { return info.param == ChannelSide::app ? "AppCallsHost" : "HostCallsApp"; });

TEST(MethodChannel, CallWithoutAHandlerIsNotImplemented)
{
    MethodChannel caller(uniqueChannelName(), ChannelSide::app);
    {
        MethodChannel removed(uniqueChannelName(), ChannelSide::host);
        removed.setMethodCallHandler([](const MethodCall&, const ReplySender& reply) { reply(MethodReply::success()); });
    }
    EXPECT_EQ(callAndWait(caller, "anything").kind, MethodReply::Kind::notImplemented);
}

TEST(MethodChannel, CallsArriveInOrderAndRepliesMayComeFromAnotherThread)
{
    MethodChannel caller(uniqueChannelName(), ChannelSide::host);
    MethodChannel handler(uniqueChannelName(), ChannelSide::app);
    std::vector<std::string> received;
    std::vector<std::thread> workers;
    handler.setMethodCallHandler([&](const MethodCall& call, const ReplySender& reply) {
        received.push_back(call.method);
        workers.emplace_back([reply, method = call.method] {
            reply(MethodReply::success(method));
            reply(MethodReply::success("second reply is ignored"));
        });
    });
    std::vector<std::string> replies;
    for (const char* method : {"one", "two", "three"})
        caller.invokeMethod(method, {}, [&](const MethodReply& r) {
            EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
            replies.push_back(*r.value.text());
        });

    ASSERT_TRUE(pumpMessagesUntil([&] { return replies.size() == 3; }));
    kelvanto::testing::pumpMessagesFor(50);
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(received, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(replies.size(), 3u);
}

TEST(MethodChannel, ReplyToADestroyedEndIsDropped)
{
    MethodChannel handler(uniqueChannelName(), ChannelSide::host);
    std::optional<ReplySender> pending;
    handler.setMethodCallHandler([&](const MethodCall&, const ReplySender& reply) { pending = reply; });
    bool replied = false;
    {
        MethodChannel caller(uniqueChannelName(), ChannelSide::app);
        caller.invokeMethod("slow", {}, [&](const MethodReply&) { replied = true; });
        ASSERT_TRUE(pumpMessagesUntil([&] { return pending.has_value(); }));
    }
    (*pending)(MethodReply::success());
    kelvanto::testing::pumpMessagesFor(50);
    EXPECT_FALSE(replied);
}

TEST(MethodChannelName, EnvironmentOverridesSettingsFileOverridesDefault)
{
    const juce::File config = juce::File::createTempFile("config");
    ASSERT_TRUE(config.getChildFile("Kelvanto").createDirectory());
    const std::string oldConfigHome = std::getenv("XDG_CONFIG_HOME") != nullptr ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
    unsetenv(kelvanto::runtime::methodChannelEnvironmentVariable);

    EXPECT_EQ(kelvanto::runtime::configuredMethodChannelName(), kelvanto::runtime::defaultMethodChannelName);
    config.getChildFile("Kelvanto/settings.json").replaceWithText("{not json");
    EXPECT_EQ(kelvanto::runtime::configuredMethodChannelName(), kelvanto::runtime::defaultMethodChannelName);
    config.getChildFile("Kelvanto/settings.json").replaceWithText(R"({"methodChannel": "from/file"})");
    EXPECT_EQ(kelvanto::runtime::configuredMethodChannelName(), "from/file");
    setenv(kelvanto::runtime::methodChannelEnvironmentVariable, "from/environment", 1);
    EXPECT_EQ(kelvanto::runtime::configuredMethodChannelName(), "from/environment");

    unsetenv(kelvanto::runtime::methodChannelEnvironmentVariable);
    if (oldConfigHome.empty())
        unsetenv("XDG_CONFIG_HOME");
    else
        setenv("XDG_CONFIG_HOME", oldConfigHome.c_str(), 1);
    config.deleteRecursively();
}

// ---- the program's end ----

class ShellEnd : public testing::Test {
protected:
    SongMenu songMenu;
    BinaryDownloader downloader;
    int pairingWindowsOpened = 0;
    int menuChanges = 0;
    ShellMethodChannel shell{uniqueChannelName(), {songMenu, downloader, [this] { ++pairingWindowsOpened; }, [this] { ++menuChanges; }}};
    MethodChannel app{uniqueChannelName(), ChannelSide::app};
};

TEST_F(ShellEnd, SongStateCallsAnswerTrueAndUpdateTheMenu)
{
    for (const char* method : {"startPracticeMode", "pausedSong"}) {
        const auto reply = callAndWait(app, method);
        EXPECT_TRUE(reply.isSuccess()) << method;
        EXPECT_EQ(reply.value, ChannelValue(true)) << method;
    }
    EXPECT_EQ(menuChanges, 2);
    EXPECT_TRUE(songMenu.isEnabled(SongMenuItem::openTempoSettings));
    EXPECT_EQ(songMenu.pausePlayTitle(), "Resume");

    EXPECT_EQ(callAndWait(app, "stopPlayingSong").value, ChannelValue(true));
    EXPECT_FALSE(songMenu.songActive());
}

TEST_F(ShellEnd, PairingWindowOpensAfterTheAnswer)
{
    const auto reply = callAndWait(app, "openMacMidiWindow");
    EXPECT_EQ(reply.value, ChannelValue(true));
    EXPECT_TRUE(pumpMessagesUntil([&] { return pairingWindowsOpened == 1; }));
}

TEST_F(ShellEnd, MethodsItDoesNotHandleAreNotImplemented)
{
    for (const char* method : {"activateBluetooth", "saveVideo", "recordingStopped", "menuInvoked"})
        EXPECT_EQ(callAndWait(app, method).kind, MethodReply::Kind::notImplemented) << method;
    EXPECT_EQ(menuChanges, 0);
}

TEST_F(ShellEnd, MenuCommandsReachTheApp)
{
    std::vector<ChannelValue> received;
    app.setMethodCallHandler([&](const MethodCall& call, const ReplySender& reply) {
        EXPECT_EQ(call.method, "menuInvoked");
        received.push_back(call.arguments);
        reply(MethodReply::success());
    });
    shell.sendMenuInvoked({"drum key", "k"});
    shell.sendMenuInvoked({"stop", std::nullopt});
    ASSERT_TRUE(pumpMessagesUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[0], ChannelValue(ChannelMap{{"args", "drum key"}, {"value", "k"}}));
    EXPECT_EQ(received[1], ChannelValue(ChannelMap{{"args", "stop"}}));
}

// ---- the app library's end ----

class AppEnd : public testing::Test {
protected:
    struct MenuClick {
        std::string command;
        std::optional<std::string> value;
        bool operator==(const MenuClick&) const = default;
    };

    void SetUp() override
    {
        HostCallTargets targets;
        targets.menuClicked = [this](const std::string& command, const std::optional<std::string>& value) {
            clicks.push_back({command, value});
        };
        targets.audioStitchCompleted = [this](const std::string& path) { stitchedPaths.push_back(path); };
        targets.bluetoothActivated = [this] { ++bluetoothActivations; };
        appChannel.installHandler(scheduler, std::move(targets));
    }

    kelvanto::runtime::ManualScheduler scheduler;
    KelvantoMethodChannel appChannel{uniqueChannelName()};
    MethodChannel host{uniqueChannelName(), ChannelSide::host};
    std::vector<MenuClick> clicks;
    std::vector<std::string> stitchedPaths;
    int bluetoothActivations = 0;
};

TEST_F(AppEnd, MenuCommandRunsAfterTheNextFrameOnceTheProgramHasItsAnswer)
{
    const auto reply = callAndWait(host, "menuInvoked", ChannelMap{{"args", "stop"}});
    EXPECT_EQ(reply.value, ChannelValue(ChannelMap{}));
    EXPECT_TRUE(clicks.empty());

    callAndWait(host, "menuInvoked", ChannelMap{{"args", "drum key"}, {"value", "k"}});
    scheduler.frame();
    EXPECT_EQ(clicks, (std::vector<MenuClick>{{"stop", std::nullopt}, {"drum key", "k"}}));
}

TEST_F(AppEnd, MalformedMenuCommandFailsOnlyItself)
{
    for (const ChannelValue& arguments : {ChannelValue(ChannelMap{{"args", 3}}), ChannelValue(ChannelMap{{"args", "stop"}, {"value", true}}),
                                          ChannelValue("stop")})
        EXPECT_EQ(callAndWait(host, "menuInvoked", arguments).value, ChannelValue(ChannelMap{})) << arguments.describe();
    callAndWait(host, "menuInvoked", ChannelMap{{"args", "restart"}});
    scheduler.frame();
    EXPECT_EQ(clicks, (std::vector<MenuClick>{{"restart", std::nullopt}}));
}

TEST_F(AppEnd, OtherHostCallsReachTheirHoldersOrAreStillAnswered)
{
    // No Bluetooth devices holder yet: nothing happens, but the call is answered.
    EXPECT_EQ(callAndWait(host, "updatedNumberOfSensorsFound", ChannelMap{{"number", 2}}).value, ChannelValue(ChannelMap{}));
    EXPECT_EQ(callAndWait(host, "audioStitchComplete", ChannelMap{{"path", ""}}).value, ChannelValue(ChannelMap{}));
    EXPECT_EQ(callAndWait(host, "bluetoothActivated").value, ChannelValue(ChannelMap{}));
    EXPECT_EQ(stitchedPaths, (std::vector<std::string>{""}));
    EXPECT_EQ(bluetoothActivations, 1);

    EXPECT_EQ(callAndWait(host, "updatedNumberOfSensorsFound", ChannelMap{{"number", "2"}}).kind, MethodReply::Kind::error);
    EXPECT_EQ(callAndWait(host, "audioStitchComplete", ChannelMap{}).kind, MethodReply::Kind::error);
}

TEST_F(AppEnd, UnknownHostCallIsNotImplemented)
{
    const auto reply = callAndWait(host, "pausedSong");
    EXPECT_EQ(reply.kind, MethodReply::Kind::notImplemented);
    EXPECT_EQ(reply.errorMessage, "notImplemented");
}

TEST_F(AppEnd, CallsSendTheirMethodAndArguments)
{
    std::vector<MethodCall> received;
    host.setMethodCallHandler([&](const MethodCall& call, const ReplySender& reply) {
        received.push_back(call);
        reply(MethodReply::success(true));
    });
    int completed = 0;
    auto done = [&](const std::optional<ChannelFailure>& failure) {
        EXPECT_FALSE(failure.has_value());
        ++completed;
    };
    appChannel.openMacMidiWindow(done);
    appChannel.startPracticeMode(done);
    appChannel.startPerformanceMode(done);
    appChannel.pausedSong(done);
    appChannel.resumedSong(done);
    appChannel.stopPlayingSong(done);
    appChannel.sharePressed("/tmp/video.mp4", done);
    appChannel.recordingStopped("a.wav", "v.mp4", 1, done);
    ASSERT_TRUE(pumpMessagesUntil([&] { return completed == 8; }));

    const std::vector<std::pair<std::string, ChannelValue>> expected{
        {"openMacMidiWindow", {}},
        {"startPracticeMode", {}},
        {"startPerformanceMode", {}},
        {"pausedSong", {}},
        {"resumedSong", {}},
        {"stopPlayingSong", {}},
        {"sharedPressed", ChannelMap{{"platform", "other"}, {"path", "/tmp/video.mp4"}}},
        {"recordingStopped", ChannelMap{{"audioUrl", "a.wav"}, {"videoUrl", "v.mp4"}, {"orientation", 1}}},
    };
    ASSERT_EQ(received.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(received[i].method, expected[i].first);
        EXPECT_EQ(received[i].arguments, expected[i].second) << received[i].arguments.describe();
    }
}

TEST_F(AppEnd, ValuedCallsCheckTheTypeOfTheAnswer)
{
    ChannelValue answer;
    std::vector<MethodCall> received;
    host.setMethodCallHandler([&](const MethodCall& call, const ReplySender& reply) {
        received.push_back(call);
        reply(MethodReply::success(answer));
    });
    std::optional<ChannelResult<ChannelBytes>> download;
    std::optional<ChannelResult<bool>> saved;
    auto downloadAndSave = [&] {
        download.reset();
        saved.reset();
        appChannel.downloadBinaryFileOnApple("https://example.test/f", "{}", [&](ChannelResult<ChannelBytes> r) { download = r; });
        appChannel.saveFile("/tmp/v.mp4", [&](ChannelResult<bool> r) { saved = r; });
        ASSERT_TRUE(pumpMessagesUntil([&] { return download && saved; }));
    };

    answer = ChannelBytes{1, 2, 3};
    downloadAndSave();
    EXPECT_EQ(std::get<ChannelBytes>(*download), (ChannelBytes{1, 2, 3}));
    EXPECT_EQ(std::get<ChannelFailure>(*saved).kind, ChannelFailure::Kind::typeError);
    EXPECT_EQ(received[0].arguments, ChannelValue(ChannelMap{{"url", "https://example.test/f"}, {"headers", "{}"}}));
    EXPECT_EQ(received[1].method, "saveVideo");

    answer = ChannelValue();  // the program answers nothing when a download fails
    downloadAndSave();
    EXPECT_EQ(std::get<ChannelFailure>(*download).kind, ChannelFailure::Kind::typeError);
    EXPECT_EQ(std::get<ChannelFailure>(*saved).kind, ChannelFailure::Kind::typeError);

    answer = true;
    downloadAndSave();
    EXPECT_TRUE(std::get<bool>(*saved));
}

TEST_F(AppEnd, ActivateBluetoothCountsAnythingButFalseAsActivated)
{
    auto activate = [&] {
        std::optional<bool> activated;
        appChannel.activateBluetooth([&](bool a) { activated = a; });
        EXPECT_TRUE(pumpMessagesUntil([&] { return activated.has_value(); }));
        return activated.value_or(false);
    };
    EXPECT_TRUE(activate());  // the program does not answer the method

    ChannelValue answer = false;
    host.setMethodCallHandler([&](const MethodCall&, const ReplySender& reply) { reply(MethodReply::success(answer)); });
    EXPECT_FALSE(activate());
    answer = "yes";
    EXPECT_TRUE(activate());
}

TEST_F(AppEnd, RecordingStoppedSwallowsOnlyPlatformErrors)
{
    auto outcome = [&] {
        std::optional<std::optional<ChannelFailure>> result;
        appChannel.recordingStopped("a", "v", 0, [&](const std::optional<ChannelFailure>& f) { result = f; });
        EXPECT_TRUE(pumpMessagesUntil([&] { return result.has_value(); }));
        return result.value_or(std::nullopt);
    };
    const auto notImplemented = outcome();
    ASSERT_TRUE(notImplemented.has_value());
    EXPECT_EQ(notImplemented->kind, ChannelFailure::Kind::notImplemented);

    host.setMethodCallHandler([](const MethodCall&, const ReplySender& reply) { reply(MethodReply::error("merge", "failed")); });
    EXPECT_FALSE(outcome().has_value());

    std::optional<ChannelFailure> paused;
    bool pausedDone = false;
    appChannel.pausedSong([&](const std::optional<ChannelFailure>& f) {
        paused = f;
        pausedDone = true;
    });
    ASSERT_TRUE(pumpMessagesUntil([&] { return pausedDone; }));
    ASSERT_TRUE(paused.has_value());
    EXPECT_EQ(paused->kind, ChannelFailure::Kind::platformError);
    EXPECT_EQ(paused->code, "merge");
}

// ---- both ends together ----

TEST(BothEnds, AppSongCallsDriveTheProgramsMenu)
{
    SongMenu songMenu;
    BinaryDownloader downloader;
    ShellMethodChannel shell(uniqueChannelName(), {songMenu, downloader, {}, {}});
    KelvantoMethodChannel app(uniqueChannelName());
    kelvanto::runtime::ManualScheduler scheduler;
    std::vector<std::string> commands;
    HostCallTargets targets;
    targets.menuClicked = [&](const std::string& c, const std::optional<std::string>&) { commands.push_back(c); };
    app.installHandler(scheduler, std::move(targets));

    int completed = 0;
    auto done = [&](const std::optional<ChannelFailure>& failure) {
        EXPECT_FALSE(failure.has_value()) << failure->describe();
        ++completed;
    };
    app.startPerformanceMode(done);
    app.pausedSong(done);
    ASSERT_TRUE(pumpMessagesUntil([&] { return completed == 2; }));
    EXPECT_TRUE(songMenu.songActive());
    EXPECT_FALSE(songMenu.isEnabled(SongMenuItem::nextSection));
    EXPECT_EQ(songMenu.pausePlayTitle(), "Resume");

    shell.sendMenuInvoked(*invocationForAction(MenuAction::pausePlay));
    ASSERT_TRUE(pumpMessagesUntil([&] {
        scheduler.frame();
        return !commands.empty();
    }));
    EXPECT_EQ(commands, (std::vector<std::string>{"pause play"}));

    // A download the program refuses (not an address) reaches the app as a failure.
    std::optional<ChannelResult<ChannelBytes>> download;
    app.downloadBinaryFileOnApple("not an address", "{}", [&](ChannelResult<ChannelBytes> r) { download = r; });
    ASSERT_TRUE(pumpMessagesUntil([&] { return download.has_value(); }));
    EXPECT_EQ(std::get<ChannelFailure>(*download).kind, ChannelFailure::Kind::typeError);
}

// ---- installation with the native messaging set-up ----

intptr_t scriptApiAnswer = 0;
intptr_t fakeInitializeScriptApi(void*) { return scriptApiAnswer; }
void fakeSetScriptApiMessagePort(int64_t) {}

void* lookUpFakeHost(const char* name)
{
    if (std::string_view(name) == "InitializeScriptApi")
        return reinterpret_cast<void*>(&fakeInitializeScriptApi);
    if (std::string_view(name) == "SetScriptApiMessagePort")
        return reinterpret_cast<void*>(&fakeSetScriptApiMessagePort);
    return nullptr;
}

TEST(AppChannelInstallation, HandlerArrivesOnlyWithASuccessfulMessagingSetUp)
{
    // The app's one channel takes its name from the setting when first used.
    setenv(kelvanto::runtime::methodChannelEnvironmentVariable, "test/installation", 1);
    kelvanto::runtime::ManualScheduler scheduler;
    std::vector<std::string> commands;
    HostCallTargets targets;
    targets.menuClicked = [&](const std::string& command, const std::optional<std::string>&) { commands.push_back(command); };
    kelvanto::installMethodChannelWithMessaging(scheduler, std::move(targets));
    MethodChannel host(kelvanto::runtime::configuredMethodChannelName(), ChannelSide::host);
    unsetenv(kelvanto::runtime::methodChannelEnvironmentVariable);
    kelvanto::interop::setSymbolLookupForTesting(&lookUpFakeHost, true);

    scriptApiAnswer = -1;
    kelvanto::initNativeMessaging();
    EXPECT_EQ(callAndWait(host, "menuInvoked", ChannelMap{{"args", "restart"}}).kind, MethodReply::Kind::notImplemented);

    scriptApiAnswer = 0;
    kelvanto::initNativeMessaging();
    EXPECT_EQ(callAndWait(host, "menuInvoked", ChannelMap{{"args", "restart"}}).value, ChannelValue(ChannelMap{}));
    scheduler.frame();
    EXPECT_EQ(commands, (std::vector<std::string>{"restart"}));

    kelvanto::setMethodChannelInstaller({});
    kelvanto::interop::setSymbolLookupForTesting(nullptr, false);
}

}  // namespace
