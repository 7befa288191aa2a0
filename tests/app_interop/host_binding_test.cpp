// The app library's bindings against recording fakes of the host's exports.
#include "support/fake_host_exports.h"

#include "services/kelvanto_interop.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

namespace interop = kelvanto::interop;

// Calls the app's bindings to the host while symbol lookup leads into the test program itself,
// where recording fakes of the host's exports stand. Each test then reads back what crossed:
// names, texts, buffers, lengths and numbers. The fakes are emptied and the lookup is set before
// each test, and some tests empty the record again between steps so that counts and positions
// start afresh. The last test swaps the lookup for one that finds nothing, and then for none, to
// show that the bindings then do nothing.
void* lookUpInThisProgram(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}
void* lookUpNothing(const char*)
{
    return nullptr;
}

class HostBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_host::reset();
        interop::setSymbolLookupForTesting(&lookUpInThisProgram, true);
    }

    // Meant for steps that make one call after a reset. The reference points into the fake's
    // record, so don't keep it across the next reset.
    const fake_host::Call& onlyCall()
    {
        EXPECT_EQ(fake_host::calls().size(), 1u);
        return fake_host::calls().front();
    }
};

TEST_F(HostBinding, TextsCrossAsTheirUtf8BytesWhateverTheirContent)
{
    struct Case {
        const char* what;
        std::string text;
    };
    // The last text holds sequences of two, three and four bytes, so a conversion to another
    // encoding would change what is recorded.
    const std::vector<Case> cases{
        {"empty text is a single NUL", ""},
        {"ASCII JSON", "[{\"id\":1,\"pitch\":0.5}]"},
        {"letters outside ASCII keep their UTF-8 bytes", "Caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\xa5\x81"},
    };
    for (const auto& c : cases) {
        // Emptied for each text, so that the count of five below covers one round.
        fake_host::reset();
        interop::setupDrumKit(c.text);
        interop::loadInstruments(c.text);
        interop::sendDrumKitAssignment(c.text);
        interop::connectToBluetoothSensor(c.text);
        interop::disconnectToBluetoothSensor(c.text);
        ASSERT_EQ(fake_host::calls().size(), 5u) << c.what;
        for (const auto& call : fake_host::calls())
            EXPECT_EQ(call.texts, std::vector<std::string>{c.text}) << c.what << " via " << call.name;
    }

    fake_host::reset();
    interop::setupDrumKitWithDevice("{pads}", "AA:BB");
    EXPECT_EQ(onlyCall().texts, (std::vector<std::string>{"{pads}", "AA:BB"}));
}

TEST_F(HostBinding, ByteArraysCrossWithTheirExactLength)
{
    const interop::Bytes midi{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    interop::sendMidiFile(midi);
    // The length is passed explicitly because the data contains NUL bytes; without it the expected
    // string would end after "MThd", at 4 bytes instead of 10.
    EXPECT_EQ(onlyCall().buffers, std::vector<std::string>{std::string("MThd\0\0\0\x06\0\x01", 10)});
    EXPECT_EQ(onlyCall().lengths, std::vector<int32_t>{10});

    fake_host::reset();
    const interop::Bytes main{0xff, 0xfb, 0, 0x90};
    // An absent first file still takes its place in the call, with length 0, so the main file
    // stays second: {0, 4}.
    interop::sendMusicFiles(std::nullopt, main);
    EXPECT_EQ(onlyCall().lengths, (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(onlyCall().buffers[1], std::string("\xff\xfb\0\x90", 4));

    fake_host::reset();
    interop::sendMusicFiles(interop::Bytes{1, 2, 3}, main);
    EXPECT_EQ(onlyCall().lengths, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(onlyCall().buffers[0], std::string("\x01\x02\x03", 3));

    fake_host::reset();
    interop::sendMidiFile({});
    EXPECT_EQ(onlyCall().lengths, std::vector<int32_t>{0});
}

TEST_F(HostBinding, NumbersKeepTheirTypesAndBooleansBecomeOneOrZero)
{
    // The track crosses as an integer, 2 for the metronome, and the volume separately as a double.
    interop::setVolume(kelvanto::contract::VolumeTrack::metronome, 0.5);
    interop::setSongSection(12.5, 4.25);
    interop::setSensorPlacement(true, "AA");
    interop::setSensorPlacement(false, "BB");
    interop::playNote(38);
    interop::setReverbDryWet(0.15);

    const auto& calls = fake_host::calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].ints, std::vector<int32_t>{2});
    EXPECT_EQ(calls[0].doubles, std::vector<double>{0.5});
    EXPECT_EQ(calls[1].doubles, (std::vector<double>{12.5, 4.25}));
    EXPECT_EQ(calls[2].ints, std::vector<int32_t>{1});
    EXPECT_EQ(calls[2].texts, std::vector<std::string>{"AA"});
    EXPECT_EQ(calls[3].ints, std::vector<int32_t>{0});
    EXPECT_EQ(calls[4].ints, std::vector<int32_t>{38});
    EXPECT_EQ(calls[5].doubles, std::vector<double>{0.15});
}

TEST_F(HostBinding, PermissionIsGrantedOnlyForAnAnswerOfExactlyOne)
{
    // The values 2 and -1 tell a comparison with one from a mere test for non-zero.
    const std::vector<std::pair<int32_t, bool>> answers{{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& [answer, granted] : answers) {
        fake_host::permissionAnswer = answer;
        EXPECT_EQ(interop::bluetoothPermissionsGranted(), granted) << "host answered " << answer;
    }
}

// Calls each of the 31 bindings once with plain arguments. A binding added here also changes the
// count expected by the test below.
void callEveryBinding()
{
    interop::bluetoothPermissionsGranted();
    interop::requestAndroidPermissions();
    interop::requestSensors();
    interop::stopRequestingDevices();
    interop::performHandshake();
    interop::setupDrumKit("[]");
    interop::setupDrumKitWithDevice("[]", "AA");
    interop::setReverbDryWet(0.1);
    interop::sendMidiFile({1, 2});
    interop::sendMusicFiles(interop::Bytes{1}, {2});
    interop::playSong();
    interop::pauseSong();
    interop::stopSong();
    interop::warmup();
    interop::endWarmup();
    interop::sendAssignmentStarted(38);
    interop::sendAssignmentStopped();
    interop::sendDrumKitAssignment("[]");
    interop::setSongPosition(1.0);
    interop::setSongSection(0, 0);
    interop::setVolume(kelvanto::contract::VolumeTrack::instrumentals, 1.0);
    interop::setPlaybackSpeed(0.5);
    interop::setSensorPlacement(true, "AA");
    interop::prepareRecording();
    interop::startRecording();
    interop::stopRecording();
    interop::playNote(36);
    interop::loadInstruments("[]");
    interop::startBluetoothDiscovery();
    interop::connectToBluetoothSensor("id");
    interop::disconnectToBluetoothSensor("id");
}

TEST_F(HostBinding, EveryBindingReachesItsExport)
{
    callEveryBinding();
    EXPECT_EQ(fake_host::calls().size(), 31u);
}

TEST_F(HostBinding, MissingHostOrMissingExportsMakeEveryBindingANoOp)
{
    // Replaces the lookup from SetUp: it can be called, but finds no export.
    interop::setSymbolLookupForTesting(&lookUpNothing, true);
    callEveryBinding();
    EXPECT_FALSE(interop::bluetoothPermissionsGranted());

    // Now there is no lookup function at all. The record is not emptied between the rounds, so the
    // final check covers both.
    interop::setSymbolLookupForTesting(nullptr, false);
    callEveryBinding();
    EXPECT_FALSE(interop::bluetoothPermissionsGranted());
    EXPECT_TRUE(fake_host::calls().empty());
}

}  // namespace
