// The electronic kit assignment on the seeded Standard kit: the host notes of each zone, strikes
// counted, wrong strikes, the pause between zones, notes the app played itself, completion, and
// the parts seeded from a device's stored assignments.
#include "state/state_test_support.h"

#include "models/classes/assignment_step_content.h"

#include <gmock/gmock.h>

namespace kelvanto::testing {
namespace {

using ::testing::ElementsAre;

constexpr const char* kitId = "Roland TD-1";

// Each test starts with the parts set up from whatever is stored for kitId and with an emptied
// host recorder. Strikes enter through strike(), the manual clock passes the pauses between zones,
// and the outcome is read from the host's recorded calls and from the model's own part records.
class ElectronicDrumKitModelTest : public ModelsTest {
protected:
    void SetUp() override
    {
        ModelsTest::SetUp();
        drumKit = awaitTask(DrumKitModel::create());
        seed();
    }

    // Runs once from SetUp and again from storeRows(), because stored rows reach the part records
    // when the parts are set up. The recorder is emptied last, so calls made during the setup
    // never show up in a test's expected signals.
    void seed()
    {
        awaitTask(model.setupDrumKits(*drumKit, kitId));
        fake_host::reset();
    }

    // Hands out a reference into the kit's own items, which selectDrumKit() then receives. A
    // missing name throws, so the test ends with that name instead of reading a wrong part.
    const DrumKitItem& partNamed(const std::string& name) const
    {
        for (const auto& item : drumKit->drumKitItems())
            if (item.soundName == name)
                return item;
        throw std::logic_error("the seed kit has no part " + name);
    }

    // The reference is to the model's live record, so a test can take it once and read it again
    // after each strike to see the new state.
    const AssignmentDrumKit& recordOf(const std::string& name) const
    {
        for (const auto& part : model.parts())
            if (part->item.soundName == name)
                return *part;
        throw std::logic_error("no record for " + name);
    }

    // "started <note>" and "stopped", in the order the host was told.
    static std::vector<std::string> hostSignals()
    {
        std::vector<std::string> signals;
        for (const auto& call : fake_host::calls()) {
            if (call.name == "sendAssignmentStarted")
                signals.push_back("started " + std::to_string(call.ints.at(0)));
            else if (call.name == "sendAssignmentStopped")
                signals.push_back("stopped");
        }
        return signals;
    }

    // The device defaults to the kit the model was set up for. Only a test about other sources of
    // notes needs to pass a device of its own.
    void strike(int midiNote, const std::string& device = kitId) { model.hitNote(Note{device, midiNote, 100.0, 1.0}); }

    // The part must be selected first, as startAssignment() takes no part itself. Together the two
    // calls leave "stopped" and then "started" with the first zone's note, which is why expected
    // signals begin with that pair.
    void begin(const std::string& partName)
    {
        model.selectDrumKit(partNamed(partName));
        model.startAssignment();
    }

    // Stores the rows under kitId, the same name seed() sets the model up with; rows under another
    // name would not be found.
    void storeRows(const std::vector<std::pair<AssignmentStepType, std::int64_t>>& rows)
    {
        ZoneNotes zoneNotes;
        for (const auto& [step, note] : rows)
            zoneNotes.emplace_back(step, note);
        awaitTask(AssignmentDatabaseService::insertAssignments(zoneNotes, kitId));
        seed();
    }

    // Declared before the model that is set up with it, so the model is destroyed first.
    std::shared_ptr<DrumKitModel> drumKit;
    ElectronicDrumKitModel model;
};

// The five zones take 2, 2, 1, 2 and 2 strikes, nine in all. Each zone is struck with a note of
// its own, which differs from the note the host is told, so any note can be assigned.
TEST_F(ElectronicDrumKitModelTest, HiHatTellsTheHostEachZoneAndStopsAfterTheNinthStrike)
{
    begin("HiHat");
    EXPECT_THAT(hostSignals(), ElementsAre("stopped", "started 46"));
    const auto& record = recordOf("HiHat");
    EXPECT_EQ(record.hitArea(), (HitArea{0, 6, 64, 40.5}));

    const int zoneNotes[] = {60, 61, 62, 63, 64};
    const int strikes[] = {2, 2, 1, 2, 2};
    std::vector<std::string> expected = {"stopped", "started 46"};
    // Both open zones share 46, the pedal is 44 and both closed zones share 42. There are only
    // four entries because no zone follows the fifth, hence the checks for zone < 4.
    const char* nextSignal[] = {"started 46", "started 44", "started 42", "started 42"};
    for (int zone = 0; zone < 5; ++zone) {
        for (int i = 0; i < strikes[zone]; ++i)
            strike(zoneNotes[zone]);
        if (zone < 4)
            expected.push_back(nextSignal[zone]);
        // Compared before the clock moves: the next zone's note goes out with the last strike of
        // the current one, while the count of tries returns to 0 by the end of the pause.
        EXPECT_EQ(hostSignals(), expected) << "at once after zone " << zone;
        if (zone < 4) {
            manual.advance(ElectronicDrumKitModel::stepPause);
            EXPECT_EQ(record.tries, 0);
        }
        if (zone == 3) {
            EXPECT_EQ(record.hitArea(), (HitArea{0, 11.8, 64, 46.3})) << "the closed hi-hat's area";
        }
    }

    EXPECT_FALSE(record.isCompleted);
    // Stopping one millisecond short and then adding it pins the delay: the ninth strike alone
    // does not complete the part, the end of the pause does.
    manual.advance(ElectronicDrumKitModel::stepPause - runtime::Milliseconds(1));
    EXPECT_EQ(hostSignals(), expected);
    manual.advance(runtime::Milliseconds(1));
    expected.push_back("stopped");
    EXPECT_EQ(hostSignals(), expected);
    EXPECT_TRUE(record.isCompleted);
    EXPECT_FALSE(record.step.has_value());
    EXPECT_EQ(record.notes.size(), 5u);
    EXPECT_EQ(model.completed(), 1);
}

// The first strike sets the note that the later ones must repeat. With 70, 70, 71 the third
// differs, so errorTry is 2, counted from zero, and tries stays at the two strikes that matched.
TEST_F(ElectronicDrumKitModelTest, WrongThirdSnareStrikeIsAnErrorUntilReset)
{
    begin("Snare");
    EXPECT_THAT(hostSignals(), ElementsAre("stopped", "started 38"));
    int notified = 0;
    const auto subscription = model.addListener([&] { ++notified; });

    strike(70);
    strike(70);
    strike(71);
    const auto& record = recordOf("Snare");
    EXPECT_EQ(record.errorTry, 2);
    EXPECT_EQ(record.tries, 2);
    EXPECT_EQ(notified, 3);

    strike(70);
    EXPECT_EQ(record.tries, 2) << "ignored while in error";
    EXPECT_EQ(notified, 3) << "and not notified";

    // Reset drops the error and the note but keeps the snare as the current step, so the part can
    // be struck again without a new begin(). Using 72 afterwards shows that the earlier 70 no
    // longer binds.
    model.reset();
    EXPECT_FALSE(record.errorTry.has_value());
    EXPECT_EQ(record.notes.size(), 0u);
    EXPECT_EQ(record.step, AssignmentStepType::snare);
    EXPECT_EQ(hostSignals().back(), "stopped");

    for (int i = 0; i < 4; ++i)
        strike(72);
    manual.advance(ElectronicDrumKitModel::stepPause);
    EXPECT_TRUE(record.isCompleted);
    EXPECT_EQ(record.notes.find(AssignmentStepType::snare), 72);
}

// The step moves on with a zone's last strike, but its tries stay counted until the pause ends. A
// strike inside the pause is therefore held against the next zone's total with the old count.
TEST_F(ElectronicDrumKitModelTest, StrikeDuringThePauseCountsOnlyWhenTheNextZoneNeedsMoreStrikes)
{
    begin("HiHat");
    const auto& record = recordOf("HiHat");
    strike(60);
    strike(60);
    strike(65);  // the open zone is done: the pause runs and this strike is measured against 2 strikes
    EXPECT_EQ(record.notes.size(), 1u);
    EXPECT_EQ(record.step, AssignmentStepType::openHiHatInner);
    // Lets the pause run out, so that the two strikes of 61 start from zero tries.
    manual.advance(ElectronicDrumKitModel::stepPause);

    strike(61);
    strike(61);
    manual.advance(ElectronicDrumKitModel::stepPause);
    strike(62);  // the pedal takes one strike; the closed zone after it takes two
    ASSERT_EQ(record.step, AssignmentStepType::closedHiHatOuter);
    // No time has passed since the pedal strike, so its one try still counts. This strike makes
    // two, which fills the outer closed zone with a single 63 and moves on to the inner one.
    strike(63);
    EXPECT_EQ(record.notes.find(AssignmentStepType::closedHiHatOuter), 63);
    EXPECT_EQ(record.step, AssignmentStepType::closedHiHatInner);
    EXPECT_EQ(hostSignals().back(), "started 42");
}

TEST_F(ElectronicDrumKitModelTest, NotesPlayedByTheAppNeitherCountNorErr)
{
    begin("Kick");
    int notified = 0;
    const auto subscription = model.addListener([&] { ++notified; });
    strike(36);
    // Coming from the kit itself, 99 would be a wrong strike after 36. From the app's own device
    // it leaves the count, the error and the listeners untouched.
    strike(99, Note::manualDeviceId);
    const auto& record = recordOf("Kick");
    EXPECT_EQ(record.tries, 1);
    EXPECT_FALSE(record.errorTry.has_value());
    EXPECT_EQ(notified, 1);
}

TEST_F(ElectronicDrumKitModelTest, EveryPartAssignedCompletesTheKitWithSixteenZones)
{
    const char* partNames[] = {"Crash 1", "HiHat", "Snare", "Kick", "Hi Tom", "Low Tom", "Low Floor Tom", "Ride"};
    int note = 60;
    for (const auto* name : partNames) {
        begin(name);
        for (auto step : assignment_step::chain(itemType(partNamed(name)))) {
            for (int i = 0; i < assignment_step::totalTries(step); ++i)
                strike(note);
            // Without this the next zone's first strike would fall into the pause and could be
            // ignored. The note rises per zone, not per strike, because all strikes of one zone
            // must agree.
            manual.advance(ElectronicDrumKitModel::stepPause);
            ++note;
        }
        model.clearSelectedPart();
    }

    EXPECT_EQ(model.completed(), ElectronicDrumKitModel::allParts);
    const auto zones = model.assignments();
    // Five zones come from the hi-hat, three each from Crash 1 and Ride, and five from the other
    // five parts. The set below is needed because a size of 16 alone would also accept a zone
    // listed twice.
    ASSERT_EQ(zones.size(), 16u);
    std::set<AssignmentStepType> distinct;
    for (const auto& [step, zoneNote] : zones)
        distinct.insert(step);
    EXPECT_EQ(distinct.size(), 16u);
}

TEST_F(ElectronicDrumKitModelTest, StoredPartCountsAsAssignedOnlyWhenEveryZoneIsStored)
{
    // The hi-hat gets one zone of five, the snare its only one, and the ride two of three without
    // its first. That gap must not drop the notes behind it.
    storeRows({{AssignmentStepType::openHiHatOuter, 80},
               {AssignmentStepType::snare, 81},
               {AssignmentStepType::rideInner, 82},
               {AssignmentStepType::rideCenter, 83}});

    EXPECT_FALSE(recordOf("HiHat").isCompleted) << "left after its first zone";
    EXPECT_EQ(recordOf("HiHat").notes.find(AssignmentStepType::openHiHatOuter), 80);
    EXPECT_TRUE(recordOf("Snare").isCompleted);
    EXPECT_FALSE(recordOf("Ride").isCompleted);
    EXPECT_EQ(recordOf("Ride").notes.size(), 2u) << "later zones keep their notes";
    EXPECT_EQ(model.completed(), 1);
    EXPECT_EQ(recordOf("HiHat").standItem->soundName, "HiHat Stand Placeholder");
}

TEST_F(ElectronicDrumKitModelTest, ReassigningOnePartKeepsTheOtherStoredZones)
{
    std::vector<std::pair<AssignmentStepType, std::int64_t>> everyZone;
    // The cast relies on the sixteen steps having the values 0 to 15, so each zone gets a note
    // that tells it apart, from 40 to 55.
    for (int zone = 0; zone < 16; ++zone)
        everyZone.emplace_back(static_cast<AssignmentStepType>(zone), 40 + zone);
    storeRows(everyZone);
    EXPECT_EQ(model.completed(), 8);

    begin("Snare");
    for (int i = 0; i < 4; ++i)
        strike(90);
    manual.advance(ElectronicDrumKitModel::stepPause);

    const auto zones = model.assignments();
    ASSERT_EQ(zones.size(), 16u);
    // assignmentPartId() gives back the number the stored note was built from: a zone with id 5,
    // unless it is the snare, must still hold 45.
    for (const auto& [step, zoneNote] : zones)
        EXPECT_EQ(zoneNote, step == AssignmentStepType::snare ? 90 : 40 + assignmentPartId(step));
}

TEST(AssignmentSteps, NamesStrikesNotesAndInstructions)
{
    using namespace assignment_step;
    EXPECT_EQ(description(AssignmentStepType::pedalHiHat), "Step on the HiHat Foot Pedal and hold it down.");
    EXPECT_EQ(description(AssignmentStepType::rideCenter), "Strike the highlighted area on the Ride Cymbal two times.");
    EXPECT_EQ(description(AssignmentStepType::lowFloorTom),
              "Strike the Low Floor Tom Drum four times to complete the assignment.");
    // Strikes are summed over the whole chain, for the hi-hat 2 + 2 + 1 + 2 + 2 = 9. Without a
    // part the chain is empty, so a caller can loop over it unchecked.
    const struct {
        std::optional<DrumKitItemType> part;
        size_t zones;
        int strikes;
    } chains[] = {{DrumKitItemType::hiHat, 5, 9},
                  {DrumKitItemType::ride, 3, 6},
                  {DrumKitItemType::crash1, 3, 6},
                  {DrumKitItemType::kick, 1, 4},
                  {std::nullopt, 0, 0}};
    for (const auto& c : chains) {
        const auto steps = chain(c.part);
        int strikes = 0;
        for (auto step : steps)
            strikes += totalTries(step);
        EXPECT_EQ(steps.size(), c.zones);
        EXPECT_EQ(strikes, c.strikes);
    }
    EXPECT_EQ(note(AssignmentStepType::rideCenter), 53);
}

}  // namespace
}  // namespace kelvanto::testing
