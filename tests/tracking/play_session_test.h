#pragma once
// The fixture of the play-session tests: the notes holder with its tracking handler on a manual
// wall clock, signed in to the test web service, and a performance judged on a real note highway
// holder with one note of every kind.

#include "state/note_highway_model.h"
#include "state/notes_model.h"
#include "playalong/highway_fixture.h"
#include "support/web_service_test.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kelvanto::testing {

class PlaySessionTest : public WebServiceTest {
protected:
    static constexpr std::int64_t opening = 1'700'000'000;  // Unix seconds when each test starts
    static constexpr const char* sessionPath = "/tracking/play-session";
    static constexpr std::int64_t moderateLevelOfChapter11 = 112;  // a level of the service's content

    void SetUp() override
    {
        WebServiceTest::SetUp();
        signIn(content_ids::drummerEmail);
    }

    static platform::Instant at(double secondsAfterOpening)
    {
        return platform::Instant(
            std::chrono::milliseconds(opening * 1000 + static_cast<std::int64_t>(secondsAfterOpening * 1000)));
    }

    // A stroke reported by the host, arriving `secondsAfterOpening` after the test's start.
    void stroke(int note, double velocity, double secondsAfterOpening)
    {
        using runtime::PortValue;
        clock.set(at(secondsAfterOpening));
        notes.handleNoteOn({PortValue(std::string("AA:BB")), PortValue(int32_t{10}), PortValue(int32_t(note)),
                            PortValue(velocity), PortValue(0.5)});
    }

    // The sessions the service received, in order.
    std::vector<Json> uploads() const
    {
        std::vector<Json> bodies;
        for (const auto& request : service.requestsTo("POST", sessionPath))
            bodies.push_back(request.json());
        return bodies;
    }

    // A performance at 120 bpm (a perfect window of 31.25 ms each side), six drum notes: perfect
    // snare, early kick, late hi-hat pedal, a missed closed hi-hat, a misplayed stroke on no note,
    // and a perfect snare struck so softly that its consistency is 0. The ride is never played.
    std::unique_ptr<NoteHighwayModel> playedSong()
    {
        auto highway = makeHighway(host, {{1.0, 38}, {1.5, 36}, {2.0, 44}, {2.5, 42}, {3.5, 38}, {4.0, 51}});
        highway->checkIfNoteHit(Note{"AA:BB", 38, 96.0, 10.25}, 1.010, nullptr);
        highway->checkIfNoteHit(Note{"AA:BB", 36, 96.0, 10.75}, 1.450, nullptr);
        highway->checkIfNoteHit(Note{"AA:BB", 44, 100.0, 11.25}, 2.050, nullptr);
        const auto hiHat =
            std::find_if(highway->midis().begin(), highway->midis().end(), [](const Midi& midi) { return midi.note == 42; });
        highway->addMissedNote(*hiHat, nullptr, 2.6);
        highway->checkIfNoteHit(Note{"AA:BB", 49, 70.0, 12.5}, 3.0, nullptr);
        highway->checkIfNoteHit(Note{"AA:BB", 38, 5.0, 13.0}, 3.51, nullptr);
        return highway;
    }

    // The service's answer to a session that earned chapter 11's Moderate level 3 rods. (The song
    // above grades too low to earn anything by the service's own rules, which its own tests
    // cover; tests of what the app does with an answer script this one.)
    static ServiceAnswer threeRodsEarned()
    {
        return ServiceAnswer::json(Json::array({{{"courseId", 1},
                                                 {"courseTitle", "First Beats"},
                                                 {"chapterId", 11},
                                                 {"chapterLevel", 1},
                                                 {"chapterTitle", "Quarter Notes"},
                                                 {"difficulty", "Moderate"},
                                                 {"type", "EarnedTensionRods"},
                                                 {"earnedTensionRods", 3},
                                                 {"earnedDrumKeys", 0}}}));
    }

    // The samples of the song above, as the upload carries them.
    static Json expectedSongSamples()
    {
        const auto sample = [](int note, Json time, Json velocity, const char* accuracy, Json streak, Json refNote, Json refTime,
                               double timingAccuracy, Json consistency) {
            const Json refVelocity = refNote.is_null() ? Json(nullptr) : Json(96);
            return Json{{"note", note},
                        {"time", time},
                        {"velocity", velocity},
                        {"timingAccuracyType", accuracy},
                        {"streak", streak},
                        {"refNote", refNote},
                        {"refTime", refTime},
                        {"refVelocity", refVelocity},
                        {"timingAccuracy", timingAccuracy},
                        {"dynamicConsistency", consistency}};
        };
        return Json::array({
            sample(38, 10.25, 96, "Perfect", 0, 38, 1.0, 1.0, 1.0),
            sample(36, 10.75, 96, "Early", 1, 36, 1.5, 0.0, 1.0),
            sample(44, 11.25, 100, "Late", 0, 44, 2.0, 0.0, 1.0),
            sample(42, nullptr, nullptr, "Missed", nullptr, 42, 2.5, 0.0, nullptr),
            sample(49, 12.5, 70, "Misplayed", 0, nullptr, nullptr, 0.0, nullptr),
            sample(38, 13.0, 5, "Perfect", 0, 38, 3.5, 1.0, 0.0),
        });
    }

    platform::ManualWallClock clock{at(0)};
    NotesModel notes{clock};
    ActivityTrackingHandler& tracking = notes.activityTrackingHandler();
    RecordingSongHost host;
};

}  // namespace kelvanto::testing
