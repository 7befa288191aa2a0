#pragma once
// The open play sessions (free play and course songs) and their upload when they end. The notes
// holder owns one handler for the app's life and hands it every stroke; the song's judged notes
// replace a song session's strokes when the song ends. Uploads go to the web service's
// play-session endpoint, and the rewards of a song come back from it.
//
// Nothing is uploaded twice and nothing is lost: a session leaves the list only once its upload
// succeeded, strokes that arrive during an upload stay for the next one, a failed upload keeps the
// session for the next end, and a free-play session is never dropped to make room for another.
// A session belongs to the account that was signed in when it opened: after a sign-out it is
// dropped rather than uploaded into the next account.

#include "models/responses/json_fields.h"
#include "models/responses/tracking_response.h"
#include "runtime/Task.h"
#include "utils/time/wall_clock.h"
#include "services/tracking/free_play_tracker.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

class NoteHighwayModel;
struct NoteHit;

enum class TrackingPlayMode { freePlay, performance, practiceSong, practiceSection, practiceTag };

// "FreePlay", "Performance", "PracticeSong", "PracticeSection", "PracticeTag".
const char* trackingPlayModeName(TrackingPlayMode mode);

// One sample of a session: a stroke in free play, a judged note in a song.
struct TrackingSessionDataRequest {
    std::int64_t note = 0;
    std::optional<double> time{};
    std::optional<std::int64_t> velocity{};
    std::optional<std::string> timingAccuracyType{};  // "Perfect", "Early", "Late", "Missed", "Misplayed"
    std::optional<std::int64_t> streak{};
    std::optional<std::int64_t> refNote{};
    std::optional<double> refTime{};
    std::optional<std::int64_t> refVelocity{};
    std::optional<double> timingAccuracy{};  // 1.0 for "Perfect", else 0.0
    std::optional<double> dynamicConsistency{};

    // A stroke from the host: its note, Unix time in seconds (millisecond resolution) and velocity.
    static TrackingSessionDataRequest stroke(std::int64_t note, double time, std::int64_t velocity);
    // A judged note of a song: the stroke against the song note it matched, or a missed note.
    static TrackingSessionDataRequest judged(const NoteHit& hit);
    // The ten keys, every one present.
    OrderedJson toJson() const;
};

struct SongSessionDetails {
    TrackingPlayMode playMode = TrackingPlayMode::performance;
    std::int64_t chapterPartId = 0;
    std::int64_t totalNotes = 0;
    std::int64_t totalNotesHands = 0;
    std::int64_t totalNotesFeet = 0;
};

// One open session.
struct ActivityTracking {
    std::uint64_t id = 0;  // this run's identity of the session
    std::int64_t start = 0;  // Unix seconds
    std::vector<TrackingSessionDataRequest> samples;
    std::optional<SongSessionDetails> song;  // none for free play
    std::uint64_t accountGeneration = 0;  // the sign-in the session belongs to

    bool isFreePlay() const { return !song.has_value(); }
    // The upload body (TrackingSessionRequest): the twelve keys, every one present.
    OrderedJson toRequest(std::int64_t endTs) const;
};

class ActivityTrackingHandler : public FreePlayTracker, public runtime::TaskOwner {
public:
    // Session starts and ends, and the arrival times of strokes, are read from `clock`.
    explicit ActivityTrackingHandler(const platform::WallClock& clock = platform::systemWallClock());
    ~ActivityTrackingHandler() override { abandonTasks(); }

    void startFreePlayTracking() override;
    void startSongActivityTracking(TrackingPlayMode mode, std::int64_t chapterPartId, std::int64_t totalNotes);
    // A stroke reported by the host, arriving now: added to every open session, in list order.
    void appendRawSample(int note, double velocity);

    // Ends free play: uploads the first session when it is free play with strokes. The rewards of
    // free play are not passed on, so it completes with an empty list.
    runtime::Task<std::vector<TrackingSessionResponse>> endActivityTracking();
    // Ends a song: every open song session is uploaded with the song's judged notes (one sample
    // per entry of the model's note hits, in order) and its hand and foot totals; completes with
    // the rewards, and opens free play. The model is read before this returns, so the caller may
    // reset it at once.
    runtime::Task<std::vector<TrackingSessionResponse>> endActivityTracking(const NoteHighwayModel& highway);

    const std::vector<ActivityTracking>& sessions() const { return sessions_; }

private:
    runtime::Task<std::vector<TrackingSessionResponse>> endSongSessions(std::vector<TrackingSessionDataRequest> songSamples,
                                                                        std::int64_t handNotes, std::int64_t footNotes);
    // Sends the free-play session `id` and then drops the `sent` samples it carried.
    runtime::Task<void> uploadFreePlay(std::uint64_t id, std::size_t sent, OrderedJson request);
    std::int64_t nowSeconds() const;
    ActivityTracking* find(std::uint64_t id);
    void remove(std::uint64_t id);
    // Drops the sessions that belong to an account that has signed out since they opened.
    void dropSessionsOfOtherAccounts();

    const platform::WallClock& clock_;
    std::vector<ActivityTracking> sessions_;
    std::uint64_t nextId_ = 1;
    runtime::Task<void> freePlayUpload_;  // the free-play upload last started
    std::vector<std::uint64_t> songUploadsOut_;  // song sessions whose upload is under way
};

}  // namespace kelvanto
