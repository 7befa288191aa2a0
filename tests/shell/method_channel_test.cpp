// The method channel itself, and both of its ends: the program's (song menu state, pairing, menu
// commands) and the app library's (its calls and its handler for the program's calls).
#include "ShellMethodChannel.h"

#include "runtime/ManualScheduler.h"
#include "runtime/MethodChannel.h"
#include "services/kelvanto_interop.h"
#include "services/kelvanto_method_channel.h"
#include "services/native_messaging.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <thread>

namespace {

using kelvanto::HostCallTargets;
using kelvanto::KelvantoMethodChannel;
using kelvanto::MethodChannelError;
using kelvanto::runtime::ChannelBytes;
using kelvanto::runtime::ChannelMap;
using kelvanto::runtime::ChannelSide;
using kelvanto::runtime::ChannelValue;
using kelvanto::runtime::MethodCall;
using kelvanto::runtime::MethodChannel;
using kelvanto::runtime::MethodReply;
using kelvanto::runtime::ReplySender;
using kelvanto::runtime::Task;
using kelvanto::testing::pumpMessagesUntil;

// A channel name of each test's own, so ends left by one test never answer another.
std::string uniqueChannelName()
{
    // The name is the same however often one test asks for it, so both ends can call this
    // separately and still meet: for example "test/ShellEnd/MenuCommandsReachTheApp". For a
    // parameterised test the names include the parameter's, so the two directions do not share a
    // channel either. It needs a running test, which fixture members have, since they are built
    // after the test has become current.
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    return std::string("test/") + test->test_suite_name() + "/" + test->name();
}

// Calls `method` on `caller` and pumps messages until the reply is in.
MethodReply callAndWait(MethodChannel& caller, const std::string& method, ChannelValue arguments = {})
{
    // Replies are delivered by the message loop, so the caller has to pump rather than block. If
    // none comes, the expectation fails here and the returned error makes the caller's own checks
    // fail as well, without an empty optional being read.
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
    // A third end on the caller's own side, under the same name. It answers with an error, so a
    // call delivered to the wrong side would spoil the echo below.
    MethodChannel sameSide(uniqueChannelName(), callerSide);
    sameSide.setMethodCallHandler([](const MethodCall&, const ReplySender& reply) { reply(MethodReply::error("wrong side")); });
    handler.setMethodCallHandler([](const MethodCall& call, const ReplySender& reply) {
        if (call.method == "echo")
            reply(MethodReply::success(call.arguments));
        else
            reply(MethodReply::notImplemented());
    });

    // One value of each kind the test cares about, with the awkward ones included: text outside
    // ASCII, the byte values 0 and 255, and a null inside a nested map. Comparing the whole map
    // shows that nothing was dropped or changed type in either direction.
    const ChannelValue arguments = ChannelMap{{"text", "é"},
                                              {"flag", true},
                                              {"number", 7},
                                              {"real", 0.5},
                                              {"bytes", ChannelBytes{0, 255}},
                                              {"nested", ChannelMap{{"none", nullptr}}}};
    const auto echoed = callAndWait(caller, "echo", arguments);
    EXPECT_TRUE(echoed.isSuccess());
    EXPECT_EQ(echoed.value, arguments) << echoed.value.describe();

    EXPECT_EQ(callAndWait(caller, "unknown").kind, MethodReply::Kind::notImplemented);
}

INSTANTIATE_TEST_SUITE_P(Sides, MethodChannelBothWays, testing::Values(ChannelSide::app, ChannelSide::host),
                         [](const auto& generated) {
                             // The test is named after the direction of the call, because the
                             // parameter is the caller's side.
                             return generated.param == ChannelSide::app ? "AppCallsHost" : "HostCallsApp";
                         });

TEST(MethodChannel, CallWithoutAHandlerIsNotImplemented)
{
    MethodChannel caller(uniqueChannelName(), ChannelSide::app);
    {
        // This end has a handler and is then destroyed at the end of the block. The call must be
        // answered as not implemented rather than reach the old handler or wait without an answer.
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
        // The sender is copied into the thread, because it is used after the handler has returned.
        // The method name is copied for the same reason.
        workers.emplace_back([reply, method = call.method] {
            reply(MethodReply::success(method));
            reply(MethodReply::success("second reply is ignored"));
        });
    });
    std::vector<std::string> replies;
    for (const char* method : {"one", "two", "three"})
        caller.invokeMethod(method, {}, [&](const MethodReply& r) {
            // The replies are sent from worker threads, yet the callback has to run on the message
            // thread. That is what lets it change the vector without a lock.
            EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
            replies.push_back(*r.value.text());
        });

    ASSERT_TRUE(pumpMessagesUntil([&] { return replies.size() == 3; }));
    // Three replies are already in. The extra time lets a second reply from any worker show
    // itself, so the count of three below means something.
    kelvanto::testing::pumpMessagesFor(50);
    // A thread that is still joinable when its vector is destroyed would end the whole program.
    for (auto& worker : workers)
        worker.join();
    // The calls must arrive in the order they were made. The replies come from racing threads, so
    // only their number is checked.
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
        // The block may end only after the handler holds the sender. Otherwise the caller would be
        // gone before its call arrived, and the late reply would not be tested.
        ASSERT_TRUE(pumpMessagesUntil([&] { return pending.has_value(); }));
    }
    (*pending)(MethodReply::success());
    // A dropped reply leaves no trace to wait for, so the test gives it time to arrive and then
    // checks that it did not.
    kelvanto::testing::pumpMessagesFor(50);
    EXPECT_FALSE(replied);
}

TEST(MethodChannelName, EnvironmentOverridesSettingsFileOverridesDefault)
{
    const juce::File config = juce::File::createTempFile("config");
    ASSERT_TRUE(config.getChildFile("Kelvanto").createDirectory());
    // Copied into a string before the variable is changed, since the text getenv points to may not
    // survive setenv. An empty text stands for an unset variable, and the end of the test unsets
    // it again in that case.
    const std::string oldConfigHome = std::getenv("XDG_CONFIG_HOME") != nullptr ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
    // A value inherited from the surrounding environment would win over every file tried below.
    unsetenv(kelvanto::runtime::methodChannelEnvironmentVariable);

    // No settings file exists yet, so the built-in name applies. The steps that follow add one
    // source at a time, and each result must come from the strongest source that can be read.
    EXPECT_EQ(kelvanto::runtime::configuredMethodChannelName(), kelvanto::runtime::defaultMethodChannelName);
    config.getChildFile("Kelvanto/settings.json").replaceWithText("{not json");
    EXPECT_EQ(kelvanto::runtime::configuredMethodChannelName(), kelvanto::runtime::defaultMethodChannelName);
    // Nested a hundred thousand levels deep: refused as a whole rather than parsed into a crash.
    config.getChildFile("Kelvanto/settings.json")
        .replaceWithText(R"({"methodChannel": "from/deep/file", "x": )" + juce::String::repeatedString("[", 100000) +
                         juce::String::repeatedString("]", 100000) + "}");
    // The deep file starts with a well-formed name. A reader that kept what it had before giving
    // up would answer "from/deep/file" here.
    EXPECT_EQ(kelvanto::runtime::configuredMethodChannelName(), kelvanto::runtime::defaultMethodChannelName);
    config.getChildFile("Kelvanto/settings.json").replaceWithText(R"({"methodChannel": "from/file"})");
    EXPECT_EQ(kelvanto::runtime::configuredMethodChannelName(), "from/file");
    // The file still says "from/file", so this shows the environment winning over a readable
    // setting, not merely filling a gap.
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
    // The shell is given this menu and changes it when calls arrive, so the tests read the result
    // directly from here. The menu, the downloader and the counters are declared before the shell,
    // whose callbacks use them, and so outlive it.
    SongMenu songMenu;
    BinaryDownloader downloader;
    int pairingWindowsOpened = 0;
    int menuChanges = 0;
    ShellMethodChannel shell{uniqueChannelName(),
                             {songMenu, downloader, [this] { ++pairingWindowsOpened; }, [this] { ++menuChanges; }}};
    MethodChannel app{uniqueChannelName(), ChannelSide::app};
};

TEST_F(ShellEnd, SongStateCallsAnswerTrueAndUpdateTheMenu)
{
    // The order matters: a practice song is started and then paused, and the checks below look at
    // the menu of a paused song. Two calls have to give two change notices.
    for (const char* method : {"startPracticeMode", "pausedSong"}) {
        const auto reply = callAndWait(app, method);
        EXPECT_TRUE(reply.isSuccess()) << method;
        EXPECT_EQ(reply.value, ChannelValue(true)) << method;
    }
    EXPECT_EQ(menuChanges, 2);
    // Both calls show in the menu: practice mode enables the tempo settings, and the pause turns
    // the pause item into "Resume".
    EXPECT_TRUE(songMenu.isEnabled(SongMenuItem::openTempoSettings));
    EXPECT_EQ(songMenu.pausePlayTitle(), "Resume");

    EXPECT_EQ(callAndWait(app, "stopPlayingSong").value, ChannelValue(true));
    EXPECT_FALSE(songMenu.songActive());
}

TEST_F(ShellEnd, PairingWindowOpensAfterTheAnswer)
{
    const auto reply = callAndWait(app, "openMacMidiWindow");
    EXPECT_EQ(reply.value, ChannelValue(true));
    // The answer can arrive before the window is opened, so the counter is waited for rather than
    // read straight after the reply.
    EXPECT_TRUE(pumpMessagesUntil([&] { return pairingWindowsOpened == 1; }));
}

TEST_F(ShellEnd, MethodsItDoesNotHandleAreNotImplemented)
{
    // "menuInvoked" is among them because that call goes the other way: the program sends it and
    // the app handles it.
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
    // A command without a value leaves the "value" key out of the map altogether; it is not sent
    // as a null. The second comparison below depends on that.
    shell.sendMenuInvoked({"stop", std::nullopt});
    ASSERT_TRUE(pumpMessagesUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[0], ChannelValue(ChannelMap{{"args", "drum key"}, {"value", "k"}}));
    EXPECT_EQ(received[1], ChannelValue(ChannelMap{{"args", "stop"}}));
}

// ---- the app library's end ----

// Waits until the program has answered the call.
template <typename T> const Task<T>& answered(const Task<T>& task)
{
    // Gives back the caller's own task, not a copy. A task made inside the call lives until the
    // end of that full expression, so its result has to be read there, as in
    // answered(call()).result().
    EXPECT_TRUE(pumpMessagesUntil([&] { return task.isDone(); })) << "no answer";
    return task;
}

// The reason the call failed; nothing when it succeeded.
template <typename T> std::optional<MethodChannelError::Reason> failureReason(const Task<T>& task)
{
    // Only the channel's own errors become a reason. An error of another type passes through and
    // fails the test, so it cannot be mistaken for an expected failure.
    try {
        answered(task).result();
        return std::nullopt;
    } catch (const MethodChannelError& error) {
        return error.reason();
    }
}

// The fixture pairs the app library's channel with a bare host end, so a test can play the
// program: send it calls, or choose what its calls are answered with. Until a test gives the host
// a handler, each call the app makes comes back as not implemented, and some tests rely on that.
class AppEnd : public testing::Test {
protected:
    // Comparing the optional value keeps a command sent without a value apart from one sent with
    // an empty text.
    struct MenuClick {
        std::string command;
        std::optional<std::string> value;
        bool operator==(const MenuClick&) const = default;
    };

    void SetUp() override
    {
        // The pairing target is left unset, as these tests do not send that call. The callbacks
        // write to members of the fixture, which is why they are installed once it is fully built.
        HostCallTargets targets;
        targets.menuClicked = [this](const std::string& command, const std::optional<std::string>& value) {
            clicks.push_back({command, value});
        };
        targets.audioStitchCompleted = [this](const std::string& path) { stitchedPaths.push_back(path); };
        targets.bluetoothActivated = [this] { ++bluetoothActivations; };
        appChannel.installHandler(std::move(targets));
    }

    // Answers every call of the app with `answer`, recording the calls.
    void answerWith(const MethodReply& answer)
    {
        // A later call replaces the earlier answer, so one test can go through several. The
        // recorded calls are not cleared in between, and their indexes keep counting across
        // answers.
        host.setMethodCallHandler([this, answer](const MethodCall& call, const ReplySender& reply) {
            received.push_back(call);
            reply(answer);
        });
    }

    // Frames happen only when a test calls frame(), which makes "after the next frame" something
    // that can be checked. The scheduler is put in place before the channel is created and removed
    // after the channel is gone.
    kelvanto::runtime::ManualScheduler scheduler;
    kelvanto::runtime::ScopedTaskScheduler useScheduler{scheduler};
    KelvantoMethodChannel appChannel{uniqueChannelName()};
    MethodChannel host{uniqueChannelName(), ChannelSide::host};
    std::vector<MethodCall> received;
    std::vector<MenuClick> clicks;
    std::vector<std::string> stitchedPaths;
    int bluetoothActivations = 0;
};

TEST_F(AppEnd, MenuCommandRunsAfterTheNextFrameOnceTheProgramHasItsAnswer)
{
    const auto reply = callAndWait(host, "menuInvoked", ChannelMap{{"args", "stop"}});
    EXPECT_EQ(reply.value, ChannelValue(ChannelMap{}));
    // The program already has its answer, yet the command has not run: it waits for a frame, and
    // none has been given.
    EXPECT_TRUE(clicks.empty());

    callAndWait(host, "menuInvoked", ChannelMap{{"args", "drum key"}, {"value", "k"}});
    // One frame runs both waiting commands, in the order they came.
    scheduler.frame();
    EXPECT_EQ(clicks, (std::vector<MenuClick>{{"stop", std::nullopt}, {"drum key", "k"}}));
}

TEST_F(AppEnd, MalformedMenuCommandFailsOnlyItself)
{
    // The three faults are a command that is not text, a value that is not text, and arguments
    // that are not a map. Each call is still answered with the usual empty map, so the program
    // cannot tell from the answer that the command was dropped.
    for (const ChannelValue& arguments : {ChannelValue(ChannelMap{{"args", 3}}),
                                          ChannelValue(ChannelMap{{"args", "stop"}, {"value", true}}), ChannelValue("stop")})
        EXPECT_EQ(callAndWait(host, "menuInvoked", arguments).value, ChannelValue(ChannelMap{})) << arguments;
    // A good command sent after the bad ones must still run, and it must be the only one recorded.
    callAndWait(host, "menuInvoked", ChannelMap{{"args", "restart"}});
    scheduler.frame();
    EXPECT_EQ(clicks, (std::vector<MenuClick>{{"restart", std::nullopt}}));
}

TEST_F(AppEnd, OtherHostCallsReachTheirHoldersOrAreStillAnswered)
{
    // No Bluetooth devices holder yet: nothing happens, but the call is answered.
    EXPECT_EQ(callAndWait(host, "updatedNumberOfSensorsFound", ChannelMap{{"number", 2}}).value, ChannelValue(ChannelMap{}));
    // An empty path is passed on as it is; the channel does not treat it as missing.
    EXPECT_EQ(callAndWait(host, "audioStitchComplete", ChannelMap{{"path", ""}}).value, ChannelValue(ChannelMap{}));
    EXPECT_EQ(callAndWait(host, "bluetoothActivated").value, ChannelValue(ChannelMap{}));
    EXPECT_EQ(stitchedPaths, (std::vector<std::string>{""}));
    EXPECT_EQ(bluetoothActivations, 1);

    // Unlike a malformed menu command, wrong arguments here are reported to the program as an
    // error: first a number sent as text, then a path left out.
    EXPECT_EQ(callAndWait(host, "updatedNumberOfSensorsFound", ChannelMap{{"number", "2"}}).kind, MethodReply::Kind::error);
    EXPECT_EQ(callAndWait(host, "audioStitchComplete", ChannelMap{}).kind, MethodReply::Kind::error);
}

TEST_F(AppEnd, UnknownHostCallIsNotImplemented)
{
    // This is a call the app makes to the program, so the app's own handler does not know it.
    const auto reply = callAndWait(host, "pausedSong");
    EXPECT_EQ(reply.kind, MethodReply::Kind::notImplemented);
    EXPECT_EQ(reply.errorMessage, "notImplemented");
}

TEST_F(AppEnd, CallsSendTheirMethodAndArguments)
{
    answerWith(MethodReply::success(true));
    // All eight calls are started before any answer is waited for. A braced list is evaluated from
    // left to right, so the host must receive them in exactly this order.
    const std::vector<Task<void>> calls{
        appChannel.openMacMidiWindow(),
        appChannel.startPracticeMode(),
        appChannel.startPerformanceMode(),
        appChannel.pausedSong(),
        appChannel.resumedSong(),
        appChannel.stopPlayingSong(),
        appChannel.sharePressed("/tmp/video.mp4"),
        appChannel.recordingStopped("a.wav", "v.mp4", 1),
    };
    for (const auto& call : calls)
        EXPECT_EQ(failureReason(call), std::nullopt);

    // The names sent are part of the agreement between the two ends and do not always match the
    // C++ methods: sharePressed goes out as "sharedPressed" and adds a platform entry. Empty
    // braces mean that a call carries no arguments.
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
    // Stops the test on a mismatch, because the loop below indexes both lists.
    ASSERT_EQ(received.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(received[i].method, expected[i].first);
        EXPECT_EQ(received[i].arguments, expected[i].second);
    }
}

TEST_F(AppEnd, ValuedCallsCheckTheTypeOfTheAnswer)
{
    using Reason = MethodChannelError::Reason;
    // The same bytes answer both calls. They are what a download expects, while saving a file
    // expects a truth value and so fails with a type error.
    answerWith(MethodReply::success(ChannelBytes{1, 2, 3}));
    EXPECT_EQ(answered(appChannel.downloadBinaryFileOnApple("https://example.test/f", "{}")).result(), (ChannelBytes{1, 2, 3}));
    EXPECT_EQ(failureReason(appChannel.saveFile("/tmp/v.mp4")), Reason::typeError);
    EXPECT_EQ(received[0].arguments, ChannelValue(ChannelMap{{"url", "https://example.test/f"}, {"headers", "{}"}}));
    EXPECT_EQ(received[1].method, "saveVideo");
    EXPECT_EQ(received[1].arguments, ChannelValue(ChannelMap{{"path", "/tmp/v.mp4"}}));

    // A null answer is a successful reply of the wrong type. That is how a failed download reaches
    // the app: as a type error, not as a platform error.
    answerWith(MethodReply::success());  // the program answers nothing when a download fails
    EXPECT_EQ(failureReason(appChannel.downloadBinaryFileOnApple("https://example.test/f", "{}")), Reason::typeError);
    EXPECT_EQ(failureReason(appChannel.saveFile("/tmp/v.mp4")), Reason::typeError);

    answerWith(MethodReply::success(true));
    EXPECT_TRUE(answered(appChannel.saveFile("/tmp/v.mp4")).result());

    // An error reply gives a different reason from a wrong type, so callers can tell a failure in
    // the program from an unexpected answer.
    answerWith(MethodReply::error("disk", "full"));
    EXPECT_EQ(failureReason(appChannel.saveFile("/tmp/v.mp4")), Reason::platformError);
}

TEST_F(AppEnd, ActivateBluetoothCountsAnythingButFalseAsActivated)
{
    EXPECT_TRUE(answered(appChannel.activateBluetooth()).result());  // the program does not handle it

    answerWith(MethodReply::success(false));
    EXPECT_FALSE(answered(appChannel.activateBluetooth()).result());
    // A text is not a truth value, yet it counts as activated, where saveFile would report a type
    // error.
    answerWith(MethodReply::success("yes"));
    EXPECT_TRUE(answered(appChannel.activateBluetooth()).result());
}

TEST_F(AppEnd, RecordingStoppedSwallowsOnlyPlatformErrors)
{
    using Reason = MethodChannelError::Reason;
    // The host has no handler yet, and that failure is passed on. Only an error the program itself
    // answers with is swallowed below.
    EXPECT_EQ(failureReason(appChannel.recordingStopped("a", "v", 0)), Reason::notImplemented);

    answerWith(MethodReply::error("merge", "failed"));
    EXPECT_EQ(failureReason(appChannel.recordingStopped("a", "v", 0)), std::nullopt);
    // The same error answer still fails another call, so the swallowing belongs to
    // recordingStopped and not to the channel.
    EXPECT_EQ(failureReason(appChannel.pausedSong()), Reason::platformError);
}

TEST_F(AppEnd, CallToAnEndThatGoesAwayIsAbandoned)
{
    std::optional<ReplySender> pending;
    host.setMethodCallHandler([&](const MethodCall&, const ReplySender& reply) { pending = reply; });
    Task<void> call;
    {
        // A second app end on the fixture's channel name. Its task is kept outside the block, so
        // it can be looked at after the end it was made on has been destroyed.
        KelvantoMethodChannel shortLived(uniqueChannelName());
        call = shortLived.pausedSong();
        // Waits until the host holds the call, so that the end goes away while the call is still
        // open.
        ASSERT_TRUE(pumpMessagesUntil([&] { return pending.has_value(); }));
    }
    (*pending)(MethodReply::success());
    // The task must finish even though its end is gone; a caller waiting on it would otherwise
    // hang. The host's late success must not count as its result.
    ASSERT_TRUE(pumpMessagesUntil([&] { return call.isDone(); }));
    // Caught by hand, because failureReason looks only for channel errors and this one is a
    // runtime error of the kind "abandoned".
    try {
        call.result();
        FAIL() << "a call whose end went away completed";
    } catch (const kelvanto::runtime::Error& error) {
        EXPECT_EQ(error.kind(), kelvanto::runtime::ErrorKind::abandoned);
    }
}

// ---- both ends together ----

TEST(BothEnds, AppSongCallsDriveTheProgramsMenu)
{
    kelvanto::runtime::ManualScheduler scheduler;
    kelvanto::runtime::ScopedTaskScheduler useScheduler(scheduler);
    SongMenu songMenu;
    BinaryDownloader downloader;
    ShellMethodChannel shell(uniqueChannelName(), {songMenu, downloader, {}, {}});
    KelvantoMethodChannel app(uniqueChannelName());
    std::vector<std::string> commands;
    HostCallTargets targets;
    targets.menuClicked = [&](const std::string& c, const std::optional<std::string>&) { commands.push_back(c); };
    int pairingExplanations = 0;
    targets.pairingExplanationRequested = [&] { ++pairingExplanations; };
    app.installHandler(std::move(targets));

    // Each call is waited for before the menu is read, since the menu changes only when the call
    // reaches the program.
    EXPECT_EQ(failureReason(app.startPerformanceMode()), std::nullopt);
    EXPECT_EQ(failureReason(app.pausedSong()), std::nullopt);
    EXPECT_TRUE(songMenu.songActive());
    EXPECT_FALSE(songMenu.isEnabled(SongMenuItem::nextSection));
    EXPECT_EQ(songMenu.pausePlayTitle(), "Resume");

    shell.sendMenuInvoked(*invocationForAction(MenuAction::pausePlay));
    ASSERT_TRUE(pumpMessagesUntil([&] {
        // The command arrives through the message loop but runs on a frame. A frame is given on
        // every round because the round in which the call arrives is not known beforehand.
        scheduler.frame();
        return !commands.empty();
    }));
    EXPECT_EQ(commands, (std::vector<std::string>{"pause play"}));

    // No Bluetooth settings tool: the program asks the app to explain pairing in its own dialog.
    shell.sendPairingExplanation();
    // No frame is given in this wait, so the pairing request has to reach its target from the
    // message loop alone, unlike a menu command.
    ASSERT_TRUE(pumpMessagesUntil([&] { return pairingExplanations == 1; }));

    // A download the program refuses (not an address) reaches the app as a failure.
    EXPECT_EQ(failureReason(app.downloadBinaryFileOnApple("not an address", "{}")), MethodChannelError::Reason::typeError);
    // A call the program does not handle.
    EXPECT_EQ(failureReason(app.saveFile("/tmp/v.mp4")), MethodChannelError::Reason::notImplemented);
}

// ---- installation with the native messaging set-up ----

intptr_t scriptApiAnswer = 0;
// Stands for the host's initialisation function and gives back whatever the test has set: -1 for a
// set-up that fails, 0 for one that succeeds.
intptr_t fakeInitializeScriptApi(void*)
{
    return scriptApiAnswer;
}
// Does nothing, but it has to exist so that the lookup below can find both functions.
void fakeSetScriptApiMessagePort(int64_t)
{
}

// Takes the place of the search for symbols in the host program. The names are compared by
// content, as the caller's pointer is its own, and any other name counts as missing.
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
    kelvanto::runtime::ManualScheduler scheduler;
    kelvanto::runtime::ScopedTaskScheduler useScheduler(scheduler);
    // The app's one channel takes its name from the setting when first used.
    setenv(kelvanto::runtime::methodChannelEnvironmentVariable, "test/installation", 1);
    std::vector<std::string> commands;
    HostCallTargets targets;
    targets.menuClicked = [&](const std::string& command, const std::optional<std::string>&) { commands.push_back(command); };
    kelvanto::installMethodChannelWithMessaging(std::move(targets));
    // Created while the variable is still set, so this end also takes the name "test/installation"
    // and meets the app's channel.
    MethodChannel host(kelvanto::runtime::configuredMethodChannelName(), ChannelSide::host);
    unsetenv(kelvanto::runtime::methodChannelEnvironmentVariable);
    kelvanto::interop::setSymbolLookupForTesting(&lookUpFakeHost, true);

    scriptApiAnswer = -1;
    kelvanto::initNativeMessaging();
    // Registering the targets was not enough: after a failed set-up the app's channel still has no
    // handler.
    EXPECT_EQ(callAndWait(host, "menuInvoked", ChannelMap{{"args", "restart"}}).kind, MethodReply::Kind::notImplemented);

    scriptApiAnswer = 0;
    // The set-up can be run again after a failure, and this time it installs the handler. The
    // refused command was not kept, so the list below holds "restart" once.
    kelvanto::initNativeMessaging();
    EXPECT_EQ(callAndWait(host, "menuInvoked", ChannelMap{{"args", "restart"}}).value, ChannelValue(ChannelMap{}));
    scheduler.frame();
    EXPECT_EQ(commands, (std::vector<std::string>{"restart"}));

    // The installer and the symbol lookup belong to the whole process, so both are put back for
    // the tests that run after this one.
    kelvanto::setMethodChannelInstaller({});
    kelvanto::interop::setSymbolLookupForTesting(nullptr, false);
}

}  // namespace
