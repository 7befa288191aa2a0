// The messaging set-up against the fake host, and the routing of every message name.
#include "support/fake_host_exports.h"

#include "services/audio_output_notice.h"
#include "services/kelvanto_interop.h"
#include "services/native_messaging.h"
#include "runtime/Ports.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

using kelvanto::PortPayload;
using kelvanto::runtime::PortMessage;
using kelvanto::runtime::PortValue;

// Sends messages through the router, and once through a real port, and checks which holder
// receives them. A message is a list of values that begins with its name, and the fake holders
// write a line per call into one shared journal, so its order shows both the target and the
// sequence. Holders come from two places: references set by start-up or by the current song, and
// the root, which may be absent. The set-up tests run the start sequence against the fake host,
// which has to be reset and reachable through the symbol lookup first.
void* lookUpInThisProgram(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}

// Goes through std::string explicitly, because a bare character pointer can also convert to bool,
// which is another kind of value a message may carry.
PortValue t(const char* text)
{
    return PortValue(std::string(text));
}

// One recording fake for every holder interface; each records "<holder>.<operation>".
struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& line) { lines.push_back(line); }
};

// Takes a name because two of these exist in the routing tests, one for start-up and one in the
// root, and the journal must tell them apart.
struct FakeSensors : kelvanto::SensorsModelMessages {
    Journal& j;
    std::string name;
    // A copy of the holders passed with the latest update, kept so that a test can check which
    // ones the router chose.
    kelvanto::DeviceUpdateHolders lastHolders;
    FakeSensors(Journal& journal, std::string sensorName)
        : j(journal),
          name(std::move(sensorName))
    {
    }
    void deviceUpdated(const PortPayload&, const kelvanto::DeviceUpdateHolders& h) override
    {
        lastHolders = h;
        j.add(name + ".deviceUpdated");
    }
    void clearAll() override { j.add(name + ".clearAll"); }
    void cleared() override { j.add(name + ".cleared"); }
};
struct FakeNotes : kelvanto::NotesModelMessages {
    Journal& j;
    explicit FakeNotes(Journal& journal)
        : j(journal)
    {
    }
    // The payload arrives without the message name: for {"handleNoteOn", "AA"} the element at 0 is
    // "AA".
    void handleNoteOn(const PortPayload& p) override { j.add("notes.handleNoteOn " + std::get<std::string>(p.at(0))); }
    void updateDevices(const std::vector<std::string>&) override { j.add("notes.updateDevices"); }
};
struct FakeHover : kelvanto::HoverModelMessages {
    Journal& j;
    explicit FakeHover(Journal& journal)
        : j(journal)
    {
    }
    void handleHoverStateChanged(const PortPayload&) override { j.add("hover.handleHoverStateChanged"); }
};
struct FakeStitching : kelvanto::StitchingModelMessages {
    Journal& j;
    explicit FakeStitching(Journal& journal)
        : j(journal)
    {
    }
    void addAudioFile(const std::string& path) override { j.add("stitching.addAudioFile " + path); }
};
struct FakePermission : kelvanto::PermissionModelMessages {
    Journal& j;
    explicit FakePermission(Journal& journal)
        : j(journal)
    {
    }
    void setPermissionGranted(bool granted) override { j.add(std::string("permission ") + (granted ? "true" : "false")); }
};
struct FakeDrumKit : kelvanto::DrumKitModelMessages {
    Journal& j;
    explicit FakeDrumKit(Journal& journal)
        : j(journal)
    {
    }
    // std::to_string writes six decimals, so a progress of 1.0 is recorded as "1.000000".
    void drumKitLoaded(double progress) override { j.add("drumKit.drumKitLoaded " + std::to_string(progress)); }
};
struct FakeBluetooth : kelvanto::BluetoothDevicesModelMessages {
    Journal& j;
    explicit FakeBluetooth(Journal& journal)
        : j(journal)
    {
    }
    void addAll(const PortPayload&) override { j.add("bluetooth.addAll"); }
};
struct FakeHighway : kelvanto::NoteHighwayModelMessages {
    Journal& j;
    explicit FakeHighway(Journal& journal)
        : j(journal)
    {
    }
    void startSendingMidi() override { j.add("highway.startSendingMidi"); }
    void addMidiData(const PortPayload&) override { j.add("highway.addMidiData"); }
    void sentAllMidi() override { j.add("highway.sentAllMidi"); }
    void startSendingTimeSignatures() override { j.add("highway.startSendingTimeSignatures"); }
    void addTimeSignature(const PortPayload&) override { j.add("highway.addTimeSignature"); }
    void notifyObservers() override { j.add("highway.notifyObservers"); }
    // The cast drops the decimals, which turns 120.0 into "120" in the journal.
    void sendBpmTempo(double bpm) override { j.add("highway.sendBpmTempo " + std::to_string(int(bpm))); }
    void resetNotes(double) override { j.add("highway.resetNotes"); }
};
struct FakePlayback : kelvanto::PlaybackModelMessages {
    Journal& j;
    explicit FakePlayback(Journal& journal)
        : j(journal)
    {
    }
    // Records how many values came, not the values themselves.
    void timeUpdated(const std::vector<double>& v) override { j.add("playback.timeUpdated " + std::to_string(v.size())); }
};
struct FakeDuration : kelvanto::DurationModelMessages {
    Journal& j;
    // Starts as null, so a later match shows that the router really passed the highway along.
    kelvanto::NoteHighwayModelMessages* lastHighway = nullptr;
    explicit FakeDuration(Journal& journal)
        : j(journal)
    {
    }
    void timeUpdated(const std::vector<double>& v, kelvanto::NoteHighwayModelMessages* h) override
    {
        lastHighway = h;
        j.add("duration.timeUpdated " + std::to_string(v.size()));
    }
};

// Owns one fake for each holder it offers and hands out pointers to them, which are valid only
// while this root lives.
struct FakeRoot : kelvanto::RootHolders {
    FakeSensors sensors;
    FakeNotes notes;
    FakeHover hover;
    FakeStitching stitching;
    FakePermission permission;
    FakeDrumKit drumKit;
    FakeBluetooth bluetooth;
    explicit FakeRoot(Journal& j)
        : sensors(j, "rootSensors"),
          notes(j),
          hover(j),
          stitching(j),
          permission(j),
          drumKit(j),
          bluetooth(j)
    {
    }
    kelvanto::SensorsModelMessages* sensorsModel() override { return &sensors; }
    kelvanto::BluetoothDevicesModelMessages* bluetoothDevicesModel() override { return &bluetooth; }
    kelvanto::NotesModelMessages* notesModel() override { return &notes; }
    kelvanto::HoverModelMessages* hoverModel() override { return &hover; }
    kelvanto::StitchingModelMessages* stitchingModel() override { return &stitching; }
    kelvanto::PermissionModelMessages* permissionModel() override { return &permission; }
    kelvanto::DrumKitModelMessages* drumKitModel() override { return &drumKit; }
    // No fake stands behind this holder or the next, so the root reports both as absent.
    kelvanto::UserModel* userModel() override { return nullptr; }
    kelvanto::ElectronicDrumKitModel* electronicDrumKitModel() override { return nullptr; }
};

class Routing : public ::testing::Test {
protected:
    // Routes one message with the fixture's references. Passing false for the root imitates the
    // time before the app is on screen.
    void route(PortMessage message, bool withRoot = true)
    {
        kelvanto::routeNativeMessage(message, refs, withRoot ? &root : nullptr);
    }

    // Declared before the fakes because they keep references to it.
    Journal journal;
    FakeRoot root{journal};
    FakeSensors startupSensors{journal, "sensors"};
    FakeHighway highway{journal};
    FakePlayback playback{journal};
    FakeDuration duration{journal};
    // Holds no holders at first; a test sets just those it needs, and the rest count as absent.
    kelvanto::HostMessageReferences refs;
};

TEST_F(Routing, RootHoldersReceiveTheirMessages)
{
    // Ten messages follow but only nine lines are expected, since the unknown name leaves no
    // trace. With no start-up references set, the device messages fall back to the root's sensors.
    route({t("handleNoteOn"), t("AA"), PortValue(int32_t(10)), PortValue(int32_t(38)), PortValue(100.0), PortValue(1.0)});
    route({t("handleHoverStateChanged"), t("AA"), PortValue(int32_t(1)), PortValue(int32_t(12))});
    // The message name and the method it reaches can differ: the path of a stopped recording
    // arrives as addAudioFile.
    route({t("stoppedAudioRecording"), t("/tmp/Recording.wav")});
    route({t("permissionRequested"), PortValue(true)});
    route({t("handleDrumkitLoaded"), PortValue(1.0)});
    route({t("androidDeviceListUpdated"), PortValue(int32_t(1)), t("n"), t("a"), t("connected")});
    route({t("handleAvailableMidiDevicesUpdated"), t("{}")});
    route({t("handleAvailableMidiDevicesEmpty")});
    route({t("handleDevicesEmpty")});
    route({t("noSuchMessage"), PortValue(1.0)});
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{
                  "notes.handleNoteOn AA",
                  "hover.handleHoverStateChanged",
                  "stitching.addAudioFile /tmp/Recording.wav",
                  "permission true",
                  "drumKit.drumKitLoaded 1.000000",
                  "bluetooth.addAll",
                  "rootSensors.deviceUpdated",
                  "rootSensors.clearAll",
                  "rootSensors.cleared",
              }));
}

TEST_F(Routing, MessagesForAbsentHoldersAreDropped)
{
    refs.notesModel = &root.notes;  // set by start-up, but the root is not on screen yet
    // The notes reference alone is not enough: without a root the note is dropped.
    route({t("handleNoteOn"), t("AA")}, false);
    route({t("handleDrumkitLoaded"), PortValue(0.5)}, false);
    // Here the root is present but no song holders are set, and song messages do not fall back to
    // the root.
    route({t("musicTimeUpdated"), PortValue(1.0), PortValue(2.0), PortValue(0.0), PortValue(0.0)});
    route({t("startSendingMidi")});
    route({t("handleAvailableMidiDevicesUpdated"), t("{}")}, false);
    EXPECT_TRUE(journal.lines.empty());
}

TEST_F(Routing, DeviceListsGoToTheStartUpHolderAndNeverAlsoToTheRoot)
{
    FakeDrumKit startupKit{journal};
    refs.sensorsModel = &startupSensors;
    refs.drumKitModel = &startupKit;
    // The root is passed as well, so a single journal line proves that one target is picked and
    // the update is not delivered twice.
    route({t("handleAvailableMidiDevicesUpdated"), t("{}")});
    EXPECT_EQ(journal.lines, std::vector<std::string>{"sensors.deviceUpdated"});
    EXPECT_EQ(startupSensors.lastHolders.drumKitModel, &startupKit);
    EXPECT_EQ(startupSensors.lastHolders.notesModel, &root.notes);  // no start-up notes holder: the root's

    journal.lines.clear();
    // The start-up kit is still referenced, yet the root's sensors are handed the root's own kit:
    // the fallback does not mix in the start-up one.
    refs.sensorsModel = nullptr;
    route({t("handleAvailableMidiDevicesUpdated"), t("{}")});
    EXPECT_EQ(root.sensors.lastHolders.drumKitModel, &root.drumKit);
}

TEST_F(Routing, SongMessagesGoToTheCurrentSongsHolders)
{
    refs.noteHighwayModel = &highway;
    refs.playbackModel = &playback;
    refs.durationModel = &duration;
    route({t("startSendingMidi")});
    route({t("addMidiData"), PortValue(int32_t(0)), PortValue(0.5), PortValue(0.1), PortValue(int32_t(38)),
           PortValue(int32_t(90))});
    route({t("startSendingTimeSignatures")});
    route({t("addedTimeSignature"), PortValue(0.0), PortValue(int32_t(4)), PortValue(int32_t(4))});
    // The end of the time signatures is what makes the highway notify its observers; adding one
    // only records it.
    route({t("timeSignaturesSent")});
    route({t("sendBpmTempo"), PortValue(120.0)});
    route({t("sentAllMidi")});
    // One message yields two journal lines, playback first and then duration, each with all four
    // values.
    route({t("musicTimeUpdated"), PortValue(1.0), PortValue(2.0), PortValue(0.0), PortValue(0.0)});
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{
                  "highway.startSendingMidi",
                  "highway.addMidiData",
                  "highway.startSendingTimeSignatures",
                  "highway.addTimeSignature",
                  "highway.notifyObservers",
                  "highway.sendBpmTempo 120",
                  "highway.sentAllMidi",
                  "playback.timeUpdated 4",
                  "duration.timeUpdated 4",
              }));
    // The duration holder also gets the current highway, which playback does not.
    EXPECT_EQ(duration.lastHighway, &highway);
}

TEST_F(Routing, MalformedMessagesFailAloneWithoutCrashing)
{
    // The song holders are set on purpose, so that an empty journal means the messages were
    // rejected and not that nobody was there to take them.
    refs.playbackModel = &playback;
    refs.durationModel = &duration;
    refs.noteHighwayModel = &highway;
    route({});
    // The name must come first; a known name further back is not looked for.
    route({PortValue(int32_t(5)), t("handleNoteOn")});
    // One value of the wrong type drops the whole message, so neither playback nor duration sees
    // the three good values.
    route({t("musicTimeUpdated"), PortValue(1.0), PortValue(int32_t(2)), PortValue(0.0),
           PortValue(0.0)});  // an integer among doubles
    // These four cover a number in place of a path, a missing path, a text in place of a boolean
    // and a missing tempo.
    route({t("stoppedAudioRecording"), PortValue(1.0)});
    route({t("stoppedAudioRecording")});
    route({t("permissionRequested"), t("yes")});
    route({t("sendBpmTempo")});
    EXPECT_TRUE(journal.lines.empty());

    route({t("handleDevicesEmpty")});  // the next message is still routed
    EXPECT_EQ(journal.lines, std::vector<std::string>{"rootSensors.cleared"});
}

// The report that no audio output opened comes once at start, before or after the app is up;
// the app shows it once either way, and a malformed report is dropped.
TEST_F(Routing, NoAudioOutputIsShownOnceWhetherItCameBeforeOrAfterTheApp)
{
    // The notice is shared by the whole program, so it is reset before each round and again at the
    // end.
    auto& notice = kelvanto::AudioOutputNotice::shared();
    for (const bool reportFirst : {true, false}) {
        SCOPED_TRACE(reportFirst ? "reported before the app was up" : "reported after");
        notice.reset();
        std::vector<std::string> shown;
        // Sent without a root, because the report may come before the app is up.
        const auto report = [&] { route({t("handleAudioOutputUnavailable"), t("no audio device was found")}, false); };
        if (reportFirst)
            report();
        // If the report came first, registering delivers the kept reason; otherwise the callback
        // waits for the report.
        notice.whenUnavailable([&](const std::string& reason) { shown.push_back(reason); });
        if (!reportFirst)
            report();
        // A second report must not reach the callback: the list keeps its one entry, and "again"
        // does not appear.
        route({t("handleAudioOutputUnavailable"), t("again")}, false);
        EXPECT_EQ(shown, std::vector<std::string>{"no audio device was found"});
        // Kept after it was shown: every song start asks.
        EXPECT_TRUE(notice.isUnavailable());
    }
    // Clears what the rounds above left, so that only the malformed report could make the notice
    // unavailable.
    notice.reset();
    bool shownForMalformed = false;
    notice.whenUnavailable([&](const std::string&) { shownForMalformed = true; });
    // An integer stands where the reason text belongs. It must neither reach the callback nor mark
    // the output as unavailable.
    route({t("handleAudioOutputUnavailable"), PortValue(int32_t(1))});
    EXPECT_FALSE(shownForMalformed);
    EXPECT_FALSE(notice.isUnavailable());
    // The callback refers to a local variable of this test, while the notice lives on.
    notice.reset();
}

TEST(NativeMessagingSetUp, RefusedScriptApiEndsTheSetUpBeforeAPortExists)
{
    fake_host::reset();
    kelvanto::interop::setSymbolLookupForTesting(&lookUpInThisProgram, true);
    // Must follow the reset, which restores the answer; the next test relies on that to get past
    // this step.
    fake_host::initializeScriptApiAnswer = -1;
    bool channelInstalled = false;
    kelvanto::setMethodChannelInstaller([&] { channelInstalled = true; });

    kelvanto::initNativeMessaging();

    // A single recorded call shows that the refusal ended the set-up before a port was handed
    // over, and the flag shows that the channel was not installed either.
    ASSERT_EQ(fake_host::calls().size(), 1u);
    EXPECT_EQ(fake_host::calls()[0].name, "InitializeScriptApi");
    EXPECT_FALSE(channelInstalled);
    // The installer captured a local variable by reference, so an empty one replaces it before the
    // test returns.
    kelvanto::setMethodChannelInstaller({});
}

TEST(NativeMessagingSetUp, HandsThePortToTheHostAndDeliversItsMessagesToTheRoot)
{
    fake_host::reset();
    kelvanto::interop::setSymbolLookupForTesting(&lookUpInThisProgram, true);
    bool channelInstalled = false;
    kelvanto::setMethodChannelInstaller([&] { channelInstalled = true; });
    Journal journal;
    FakeRoot root(journal);
    kelvanto::setRootHolders([&] { return &root; });

    kelvanto::initNativeMessaging();

    // The order matters: the script API is initialized first, and only then does the host get the
    // port to send to.
    ASSERT_EQ(fake_host::calls().size(), 2u);
    EXPECT_EQ(fake_host::calls()[0].name, "InitializeScriptApi");
    EXPECT_EQ(fake_host::calls()[1].name, "SetScriptApiMessagePort");
    EXPECT_TRUE(channelInstalled);
    ASSERT_GT(fake_host::lastMessagePort, 0);

    // Posts to the port number the fake host was given, the same way in that a host message takes.
    // Delivery needs the message loop, hence the pumping on the next line.
    kelvanto::runtime::postToPort(fake_host::lastMessagePort, {t("handleNoteOn"), t("AA")});
    EXPECT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return !journal.lines.empty(); }));
    EXPECT_EQ(journal.lines, std::vector<std::string>{"notes.handleNoteOn AA"});

    // Both installed functions refer to locals of this test and are emptied before the root and
    // the journal go away.
    kelvanto::setRootHolders({});
    kelvanto::setMethodChannelInstaller({});
}

}  // namespace
