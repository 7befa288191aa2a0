// The drum kit store: the pads document and the kit picture's parts of the selected kit, the
// per-kit settings, and the import of the web service's kits.
#include "store_fixtures.h"
#include "store_test_support.h"

#include "services/database/drum_kit_database_service.h"
#include "services/database/library_database_service.h"

#include <gmock/gmock.h>

#include <map>
#include <optional>

namespace kelvanto::testing {
namespace {

using Service = DrumKitDatabaseService;

// The built-in kit's pads: pads 1-9 play one sound each (pad 3's half-open and open hi-hat are
// left out), the stand placeholders of pads 10-13 are left out.
constexpr const char* seedPadsDocument =
    R"([{"id":1,"pitch":0.0,"yaw":-25.0,"type":"Foot","cc_pitch":4.0,"name":"HiHat Pedal","note_normal":44,"color":"#FF00FE90","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":0,"use_ride_gesture":0},)"
    R"({"id":2,"pitch":0.0,"yaw":0.0,"type":"Foot","cc_pitch":0.0,"name":"Kick","note_normal":36,"color":"#FFFF027C","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":0,"use_ride_gesture":0},)"
    R"({"id":3,"pitch":15.0,"yaw":-50.0,"type":"HandRow1","cc_pitch":0.0,"name":"HiHat","note_normal":42,"color":"#FF00FE90","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":0,"use_ride_gesture":0},)"
    R"({"id":4,"pitch":0.0,"yaw":0.0,"type":"HandRow1","cc_pitch":0.0,"name":"Snare","note_normal":38,"color":"#FF6B86F5","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":0,"use_ride_gesture":0},)"
    R"({"id":5,"pitch":-5.0,"yaw":50.0,"type":"HandRow1","cc_pitch":0.0,"name":"Low Floor Tom","note_normal":41,"color":"#FF7330F3","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":0,"use_ride_gesture":0},)"
    R"({"id":6,"pitch":65.0,"yaw":-30.0,"type":"HandRow2","cc_pitch":0.0,"name":"Crash 1","note_normal":49,"color":"#FF00FFFD","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":0,"use_ride_gesture":0},)"
    R"({"id":7,"pitch":45.0,"yaw":0.0,"type":"HandRow2","cc_pitch":0.0,"name":"Hi Tom","note_normal":50,"color":"#FF007E7E","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":0,"use_ride_gesture":0},)"
    R"({"id":8,"pitch":45.0,"yaw":30.0,"type":"HandRow2","cc_pitch":0.0,"name":"Low Tom","note_normal":45,"color":"#FFFF7933","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":0,"use_ride_gesture":0},)"
    R"({"id":9,"pitch":55.0,"yaw":60.0,"type":"HandRow2","cc_pitch":0.0,"name":"Ride","note_normal":51,"color":"#FF0033F3","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":0,"use_ride_gesture":0}])";

// The tests import kits and libraries or change settings through the services, then compare what
// the selected kit yields: a pads document for playing and a list of picture parts. Both follow
// the user's selected kit and fall back to kit 1 without one, so tests of another kit must import
// it and then select it. Row counts and direct SQL on the shared database check what the documents
// do not show.
class DrumKitStoreTest : public SeededStoreTest {
protected:
    // Stores the Jazz library and kit as the web service would and gives the kit's local id.
    std::int64_t importJazzKit()
    {
        // The library has to be stored first: the kit's pads refer to its sounds, and a pad naming
        // a sound that is not stored fails on a foreign key.
        awaitResult(LibraryDatabaseService::updateLibrariesIfNeeded(Json::array({jazzLibraryJson()})));
        const auto kits = awaitResult(Service::insertDrumKits({DrumKitResponse::fromJson(jazzKitJson())}));
        // This is the id the database gave the kit, not the web id 22, and it is the one that
        // selectDrumKit and the settings calls take.
        return *kits.front().id;
    }

    nlohmann::ordered_json selectedPads(bool adjustedJazzKit = false)
    {
        // The ordered JSON type keeps the keys as they stand in the text. The plain type would
        // sort them by name, and the check for the last key would mean nothing.
        return nlohmann::ordered_json::parse(awaitResult(Service::getSelectedDrumKit(adjustedJazzKit)));
    }
};

TEST_F(DrumKitStoreTest, SeedKitGivesTheBuiltInPadsDocumentWithoutAUser)
{
    // The comparison is on the raw text, so key order, pad order and number format such as 0.0 are
    // all part of what is checked.
    EXPECT_EQ(awaitResult(Service::getSelectedDrumKit()), seedPadsDocument);

    // Selecting a kit first makes sure there is a user row for the UPDATE to clear; otherwise this
    // would repeat the case without a user.
    selectDrumKit(1);
    database->execute("UPDATE users SET selected_drum_kit_id = NULL");
    EXPECT_EQ(awaitResult(Service::getSelectedDrumKit()), seedPadsDocument) << "a user without a kit plays kit 1";
}

TEST_F(DrumKitStoreTest, SeedKitPictureHasOnePartPerPadAndSound)
{
    const auto items = awaitResult(Service::getDrumKitItems());
    std::vector<std::int64_t> padIds;
    for (const auto& item : items)
        padIds.push_back(item.padId);
    // Thirteen pads give 15 parts, because pad 3 appears once for each of its three hi-hat sounds.
    // Pads 10 to 13 are in the picture although the pads document omits them.
    EXPECT_THAT(padIds, ::testing::ElementsAre(1, 2, 3, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13));

    EXPECT_EQ(items[0],
              (DrumKitItem{.padId = 1,
                           .soundName = "HiHat Pedal",
                           .padType = "Foot",
                           .x = 0.048,
                           .y = 0.278,
                           .midiNote = 44,
                           .imageFile = "SampleLibraries/Standard/HiHat_Pedal/image.png",
                           .zIndex = 0}));
    // Index 3 is the second of pad 3's three parts. Its note 146 never reaches the pads document,
    // which has just 42 for that pad.
    EXPECT_EQ(items[3].midiNote, 146) << "the picture keeps the hi-hat's own notes";
    EXPECT_EQ(items[14].soundName, "Crash 1 Stand Placeholder");
}

// The twist gestures add the alternative note to their pad; handedness mirrors every yaw.
TEST_F(DrumKitStoreTest, GesturesAndHandednessShapeThePadsDocument)
{
    using Type = DrumKitSettingType;
    // The settings listed are the ones switched on, noteLeftByPad names the pads that must then
    // carry "note_left" with its value, and a pad missing from it must not have the key.
    struct Case {
        std::map<Type, bool> settings;
        std::map<std::int64_t, std::int64_t> noteLeftByPad;
        bool leftHanded;
    };
    const Case cases[] = {
        {{}, {}, false},
        {{{Type::hiHatGesture, true}}, {{3, 46}}, false},
        {{{Type::rideGesture, true}}, {{9, 53}}, false},
        {{{Type::snareGesture, true}}, {{4, 37}}, false},
        {{{Type::handedness, true}}, {}, true},
        {{{Type::hiHatGesture, true}, {Type::rideGesture, true}, {Type::snareGesture, true}, {Type::handedness, true}},
         {{3, 46}, {9, 53}, {4, 37}},
         true},
    };
    const auto storedPads = nlohmann::ordered_json::parse(seedPadsDocument);
    // Settings stay stored on kit 1 between cases, and the second update names just the case's
    // own. Without the reset, the ride case would still carry the hi-hat gesture's 46 on pad 3.
    for (const auto& testCase : cases) {
        // Every setting off first, then the case's settings on.
        awaitResult(Service::updateDrumKitSetting(
            {{Type::handedness, false}, {Type::hiHatGesture, false}, {Type::rideGesture, false}, {Type::snareGesture, false}},
            {1}));
        awaitResult(Service::updateDrumKitSetting(testCase.settings, {1}));

        const auto pads = selectedPads();
        ASSERT_EQ(pads.size(), storedPads.size());
        for (std::size_t index = 0; index < pads.size(); ++index) {
            const auto& pad = pads[index];
            const auto id = pad["id"].get<std::int64_t>();
            // The case number comes from pointer subtraction, which works because testCase is a
            // reference into the array and not a copy.
            SCOPED_TRACE("pad " + std::to_string(id) + " of settings case " + std::to_string(&testCase - cases));
            const auto expectedNoteLeft = testCase.noteLeftByPad.find(id);
            if (expectedNoteLeft == testCase.noteLeftByPad.end())
                EXPECT_FALSE(pad.contains("note_left"));
            else
                EXPECT_EQ(pad["note_left"], expectedNoteLeft->second);
            EXPECT_FALSE(pad.contains("note_right"));
            const double storedYaw = storedPads[index]["yaw"];
            // Pad 3's yaw of -50 becomes 50 for a left-handed kit. A yaw of 0 becomes -0.0, which
            // still compares equal to 0.0.
            EXPECT_EQ(pad["yaw"].get<double>(), testCase.leftHanded ? -storedYaw : storedYaw);
            EXPECT_EQ(pad["left_handed"], testCase.leftHanded ? 1 : 0);
            // Looking for the key is enough, since every setting a case lists is set to true.
            EXPECT_EQ(pad["use_hi_hat_gesture"], testCase.settings.contains(Type::hiHatGesture) ? 1 : 0);
        }
        // Cases that expect no such note are skipped, because the search below would find no pad
        // and its result could not be dereferenced.
        if (!testCase.noteLeftByPad.empty()) {
            // "note_left" is the last key, after the kit's flags.
            const auto& pad = *std::find_if(pads.begin(), pads.end(), [](const auto& p) { return p.contains("note_left"); });
            EXPECT_EQ(std::prev(pad.end()).key(), "note_left") << "keys in order";
        }
    }
}

TEST_F(DrumKitStoreTest, SettingsChangeOnlyTheListedKits)
{
    // A second kit is needed to show that an update for kit 1 leaves other kits alone.
    const auto jazzKit = importJazzKit();
    awaitResult(Service::updateDrumKitSetting({{DrumKitSettingType::handedness, true}}, {1}));

    const auto kits = awaitResult(Service::getDrumKits());
    ASSERT_EQ(kits.size(), 2u);
    EXPECT_EQ(kits[0].leftHanded, 1);
    EXPECT_EQ(kits[1].id, jazzKit);
    EXPECT_EQ(kits[1].leftHanded, 0);
    EXPECT_EQ(kits[1].useSnareGesture, 1) << "the imported setting stays";

    awaitResult(Service::updateDrumKitSetting({{DrumKitSettingType::snareGesture, false}}, {1, jazzKit}));
    // Kit 1 already had this flag at 0, so the Jazz kit's change from 1 to 0 is what brings the
    // count to 2.
    EXPECT_EQ(count("drum_kits WHERE use_snare_gesture = 0"), 2);
    awaitResult(Service::updateDrumKitSetting({}, {1}));  // nothing to change is no failure
}

// Some songs need the Jazz kit with its high floor tom as 41, its second crash left out, and
// the picture moved right without pads 109 and 110.
TEST_F(DrumKitStoreTest, AdjustedJazzKitShiftsNotesAndPicture)
{
    selectDrumKit(importJazzKit());

    const auto notesOf = [](const nlohmann::ordered_json& pads) {
        std::vector<std::pair<std::int64_t, std::int64_t>> notes;
        for (const auto& pad : pads)
            notes.emplace_back(pad["id"], pad["note_normal"]);
        return notes;
    };
    using Notes = std::vector<std::pair<std::int64_t, std::int64_t>>;
    EXPECT_EQ(notesOf(selectedPads()), (Notes{{108, 38}, {109, 49}, {110, 43}, {111, 57}}));
    // Pad 110 goes from 43 to 41 and pad 111, the crash on 57, drops out. The same call without
    // the flag still gives four pads, so the adjustment is made while reading and is not stored.
    EXPECT_EQ(notesOf(selectedPads(true)), (Notes{{108, 38}, {109, 49}, {110, 41}}));
    EXPECT_EQ(selectedPads()[0]["note_left"], 37) << "the imported snare gesture";

    const auto plain = awaitResult(Service::getDrumKitItems());
    const auto adjusted = awaitResult(Service::getDrumKitItems(true));
    ASSERT_EQ(plain.size(), 4u);
    // The picture loses different pads than the document does: it drops 109 and 110 but keeps 111,
    // which the document leaves out.
    ASSERT_EQ(adjusted.size(), 2u);
    EXPECT_EQ(adjusted[0].padId, 108);
    // Only x moves, by 0.08. The sum is a floating-point result, hence the comparison with
    // tolerance, while y must match exactly.
    EXPECT_DOUBLE_EQ(adjusted[0].x, plain[0].x + 0.08);
    EXPECT_EQ(adjusted[0].y, plain[0].y);
    EXPECT_EQ(adjusted[1].padId, 111);
    EXPECT_EQ(plain[2].midiNote, 43);
}

TEST_F(DrumKitStoreTest, PadWithTwoSoundsGivesTwoObjectsWithItsId)
{
    awaitResult(LibraryDatabaseService::updateLibrariesIfNeeded(Json::array({jazzLibraryJson()})));
    // One pad with three sounds: two become objects of their own and the third is filtered out by
    // its note. Both objects carry id 500, so the id alone does not identify an entry of the
    // document.
    const auto kits = awaitResult(Service::insertDrumKits(
        {DrumKitResponse::fromJson(drumKitJson(30, 7, "Layered", 2, {padJson(500, {201, 203, 205}, 2)}))}));
    selectDrumKit(*kits.front().id);

    const auto pads = selectedPads();
    ASSERT_EQ(pads.size(), 2u) << "the open hi-hat (46) of the pad is left out";
    EXPECT_EQ(pads[0]["id"], 500);
    EXPECT_EQ(pads[1]["id"], 500);
    EXPECT_EQ(pads[0]["note_normal"], 38);
    EXPECT_EQ(pads[1]["note_normal"], 49);
}

TEST_F(DrumKitStoreTest, KitWithoutPlayablePadsGivesAnEmptyDocument)
{
    // The pads themselves stay and only their links to sounds go. Both reads then give an empty
    // result, not a failure.
    database->execute("DELETE FROM pad_sounds");
    EXPECT_EQ(awaitResult(Service::getSelectedDrumKit()), "[]");
    EXPECT_TRUE(awaitResult(Service::getDrumKitItems()).empty());
}

TEST_F(DrumKitStoreTest, BackendIdAndReverbOfTheSelectedKit)
{
    // No user has been selected yet, so 11 is the backend id of the fallback, kit 1.
    EXPECT_EQ(awaitResult(Service::getSelectedDrumKitBackendId()), 11);
    EXPECT_EQ(awaitResult(Service::getReverbWetDryValue()), 0.15);

    selectDrumKit(importJazzKit());
    EXPECT_EQ(awaitResult(Service::getSelectedDrumKitBackendId()), 22);
    EXPECT_EQ(awaitResult(Service::getReverbWetDryValue()), 0.15);

    // The user row goes first because it still selects the Jazz kit, which would answer 22. With
    // no user the lookup falls back to kit 1, and once that is deleted too there is nothing to
    // give.
    database->execute("DELETE FROM users");
    database->execute("DELETE FROM drum_kits WHERE id = 1");
    EXPECT_THAT(awaitFailure(Service::getSelectedDrumKitBackendId()), ::testing::HasSubstr("not stored"));
}

TEST_F(DrumKitStoreTest, ImportUpdatesKitsByPresetInPlaceAndAddsNewOnes)
{
    // Kit 1 is selected before the import so that the later count can tell an update in place from
    // a delete and insert that loses the selection.
    selectDrumKit(1);
    awaitResult(LibraryDatabaseService::updateLibrariesIfNeeded(Json::array({jazzLibraryJson()})));
    // This is preset 1 with a new web id, 41, and only pads 2 and 4, so it must match the stored
    // kit by preset and shrink its nine playable pads to two.
    auto standard = drumKitJson(41, 1, "Standard (account)", 1, {padJson(2, {1}, 1, "Foot"), padJson(4, {2}, 1)});
    standard["leftHanded"] = true;

    const auto kits =
        awaitResult(Service::insertDrumKits({DrumKitResponse::fromJson(jazzKitJson()), DrumKitResponse::fromJson(standard)}));

    ASSERT_EQ(kits.size(), 2u);
    // The results follow the order of the request, Jazz first, whereas getDrumKits lists kit 1
    // first; hence the swapped pair in the comparison below.
    EXPECT_EQ(kits[0].name, "Jazz");
    EXPECT_GT(*kits[0].id, 1);
    EXPECT_EQ(kits[1].id, 1) << "the stored preset 1 keeps its id";
    EXPECT_EQ(kits[1].backendId, 41);
    EXPECT_EQ(kits[1].leftHanded, 1);
    EXPECT_EQ(awaitResult(Service::getDrumKits()), (std::vector<DrumKit>{kits[1], kits[0]}));
    EXPECT_EQ(count("users WHERE selected_drum_kit_id = 1"), 1) << "the user's selection still stands";

    // Pads the kit no longer has are gone with their sounds.
    EXPECT_EQ(count("pads WHERE drum_kit_id = 1"), 2);
    // One sound for each of the two remaining pads. The join limits the count to kit 1, as the
    // Jazz kit's sounds are in the same table.
    EXPECT_EQ(count("pad_sounds JOIN pads ON pads.id = pad_sounds.pad_id WHERE drum_kit_id = 1"), 2);
    const auto pads = selectedPads();
    ASSERT_EQ(pads.size(), 2u);
    // The built-in pad 4 had a yaw of 0.0, so this shows that a pad kept by the import takes the
    // received values as well.
    EXPECT_EQ(pads[1]["yaw"], -10.0);
}

TEST_F(DrumKitStoreTest, ReimportDoesNotPileUpRows)
{
    const std::vector<DrumKitResponse> kits = {DrumKitResponse::fromJson(jazzKitJson())};
    awaitResult(LibraryDatabaseService::updateLibrariesIfNeeded(Json::array({jazzLibraryJson()})));
    const auto first = awaitResult(Service::insertDrumKits(kits));
    // Counted after the first import, so a difference can come only from the second one, including
    // child rows left behind by pads that were written again.
    const auto before = rowCounts(*database);
    const auto second = awaitResult(Service::insertDrumKits(kits));

    EXPECT_EQ(first.front().id, second.front().id);
    EXPECT_EQ(rowCounts(*database), before);
}

TEST_F(DrumKitStoreTest, OneKitInAListIsStored)
{
    awaitResult(LibraryDatabaseService::updateLibrariesIfNeeded(Json::array({jazzLibraryJson()})));
    awaitResult(Service::insertDrumKits({DrumKitResponse::fromJson(jazzKitJson())}));
    EXPECT_EQ(count("drum_kits"), 2);
    // The Jazz kit's local id is not kept here, so its four pads are found by excluding kit 1.
    EXPECT_EQ(count("pads WHERE drum_kit_id <> 1"), 4);
}

// Each kit is written whole or not at all; the others are still stored and the first failure
// is reported.
TEST_F(DrumKitStoreTest, KitThatCannotBeStoredLeavesNoPartOfIt)
{
    awaitResult(LibraryDatabaseService::updateLibrariesIfNeeded(Json::array({jazzLibraryJson()})));
    // The first pad is valid and the second names sound 9999, which is not stored. The kit is
    // preset 1, so a partial write would damage the built-in kit.
    auto broken = drumKitJson(50, 1, "Standard renamed", 1, {padJson(1, {1}, 1), padJson(2, {9999}, 1)});
    // Taken after the library import, so the library's own rows do not count as a difference.
    const auto before = rowCounts(*database);

    // The broken kit comes first, so finding the Jazz kit afterwards proves that the import went
    // on past the failure.
    const auto failure =
        awaitFailure(Service::insertDrumKits({DrumKitResponse::fromJson(broken), DrumKitResponse::fromJson(jazzKitJson())}));

    EXPECT_THAT(failure, ::testing::HasSubstr("FOREIGN KEY"));
    // The old name and backend id show that the change to the kit's own row was undone too, not
    // just its pads.
    EXPECT_EQ(count("drum_kits WHERE id = 1 AND name = 'Standard' AND backend_id = 11"), 1);
    EXPECT_EQ(count("pads WHERE drum_kit_id = 1"), before.at("pads"));
    EXPECT_EQ(count("pad_sounds"), before.at("pad_sounds") + 4) << "only the Jazz kit's pad sounds were added";
    EXPECT_EQ(count("drum_kits WHERE name = 'Jazz'"), 1);
}

}  // namespace
}  // namespace kelvanto::testing
