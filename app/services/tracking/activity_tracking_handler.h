#pragma once
// The open play sessions (free play and course songs) and their upload when they end. The notes
// holder owns one handler for the app's life and hands it every stroke; the song's judged notes
// replace a song session's strokes when the song ends.
//
// Nothing is uploaded twice and nothing is lost: a session leaves the list only once its upload
// succeeded, strokes that arrive during an upload stay for the next one, a failed upload keeps the
// session for the next end, and a free-play session is never dropped to make room for another.
// A session belongs to the account that was signed in when it opened: after a sign-out it is
// dropped rather than uploaded into the next account.

#include "models/responses/json_fields.h"
#include "runtime/Task.h"
#include "services/tracking/free_play_tracker.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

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
    // The ten keys, every one present.
    Json toJson() const;
    // Played with a foot: the matched song note, or without one the played note, is 36 or 44.
    bool isFootNote() const;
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
    std::uint64_t id = 0;                     // this run's identity of the session
    std::int64_t start = 0;                   // Unix seconds
    std::vector<TrackingSessionDataRequest> samples;
    std::optional<SongSessionDetails> song;   // none for free play
    std::uint64_t accountGeneration = 0;      // the sign-in the session belongs to

    bool isFreePlay() const { return !song.has_value(); }
    // The upload body (TrackingSessionRequest): the twelve keys, every one present.
    Json toRequest(std::int64_t endTs) const;
};

class ActivityTrackingHandler : public FreePlayTracker, public runtime::TaskOwner {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // Sends one session's request; completes with the rewards of the answer (TrackingSessionResponse bodies).
    using Uploader = std::function<runtime::Task<std::vector<Json>>(Json session)>;

    explicit ActivityTrackingHandler(Uploader upload, Clock clock = std::chrono::system_clock::now);
    ~ActivityTrackingHandler() override { abandonTasks(); }

    void startFreePlayTracking() override;
    void startSongActivityTracking(TrackingPlayMode mode, std::int64_t chapterPartId, std::int64_t totalNotes);
    // A stroke reported by the host, added to every open session.
    void appendRawSample(std::int64_t note, double time, std::int64_t velocity);

    // Ends free play: uploads the first session when it is free play with strokes. The rewards of
    // free play are not passed on, so it completes with an empty list.
    runtime::Task<std::vector<Json>> endActivityTracking();
    // Ends a song: every open song session is uploaded with these samples (one per judged note of
    // the song, in order) and its totals; completes with the rewards, and opens free play.
    runtime::Task<std::vector<Json>> endActivityTracking(std::vector<TrackingSessionDataRequest> songSamples);

    const std::vector<ActivityTracking>& sessions() const { return sessions_; }

private:
    std::int64_t nowSeconds() const;
    ActivityTracking* find(std::uint64_t id);
    void remove(std::uint64_t id);
    // Drops the sessions that belong to an account that has signed out since they opened.
    void dropSessionsOfOtherAccounts();

    Uploader upload_;
    Clock clock_;
    std::vector<ActivityTracking> sessions_;
    std::uint64_t nextId_ = 1;
};

}  // namespace kelvanto
