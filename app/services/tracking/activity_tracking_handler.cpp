/*
 * Keeps the list of open play sessions, adds host strokes to them and turns each into a JSON
 * request when it ends. Free play is opened only while the list is empty and songs are appended,
 * so a free-play session can only be the first element. Starting or ending a session first drops
 * those of an earlier account. Uploads suspend the coroutines, and the list may change meanwhile,
 * so sessions are found again by id afterwards instead of through a kept pointer or reference.
 */
#include "services/tracking/activity_tracking_handler.h"

#include "services/database/sync_database_service.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace kelvanto {

namespace {

constexpr std::int64_t kickNote = 36;
constexpr std::int64_t pedalHiHatNote = 44;

// An absent value becomes an explicit null, so the key stays in the request; a present 0 is still
// sent as 0.
template <typename T>
Json orNull(const std::optional<T>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

}  // namespace

const char* trackingPlayModeName(TrackingPlayMode mode)
{
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added mode. The return after the switch covers values outside the enum.
    switch (mode) {
    case TrackingPlayMode::freePlay: return "FreePlay";
    case TrackingPlayMode::performance: return "Performance";
    case TrackingPlayMode::practiceSong: return "PracticeSong";
    case TrackingPlayMode::practiceSection: return "PracticeSection";
    case TrackingPlayMode::practiceTag: return "PracticeTag";
    }
    return "FreePlay";
}

TrackingSessionDataRequest TrackingSessionDataRequest::stroke(std::int64_t note, double time, std::int64_t velocity)
{
    // The fields not set here stay empty and are sent as null, since a raw stroke has not been
    // matched to a song note.
    TrackingSessionDataRequest sample;
    sample.note = note;
    sample.time = time;
    sample.velocity = velocity;
    return sample;
}

Json TrackingSessionDataRequest::toJson() const
{
    return Json{{"note", note},
                {"time", orNull(time)},
                {"velocity", orNull(velocity)},
                {"timingAccuracyType", orNull(timingAccuracyType)},
                {"streak", orNull(streak)},
                {"refNote", orNull(refNote)},
                {"refTime", orNull(refTime)},
                {"refVelocity", orNull(refVelocity)},
                {"timingAccuracy", orNull(timingAccuracy)},
                {"dynamicConsistency", orNull(dynamicConsistency)}};
}

bool TrackingSessionDataRequest::isFootNote() const
{
    // The matched song note wins over the played one: a stroke on 38 matched to reference note 36
    // counts as foot, and a stroke on 36 matched to 38 does not.
    const auto played = refNote.value_or(note);
    return played == kickNote || played == pedalHiHatNote;
}

Json ActivityTracking::toRequest(std::int64_t endTs) const
{
    Json data = Json::array();
    for (const auto& sample : samples)
        data.push_back(sample.toJson());
    // Reads one field of the song details through a member pointer, or gives null for free play,
    // which has no chapter part or totals.
    const auto songValue = [this](auto member) { return song ? Json((*song).*member) : Json(nullptr); };
    return Json{{"startTs", start},
                {"endTs", endTs},
                {"playMode", trackingPlayModeName(song ? song->playMode : TrackingPlayMode::freePlay)},
                {"chapterPartId", songValue(&SongSessionDetails::chapterPartId)},
                {"sectionNote", nullptr},
                {"sectionVelocity", nullptr},
                {"tagId", nullptr},
                {"totalNotes", songValue(&SongSessionDetails::totalNotes)},
                {"totalNotesHands", songValue(&SongSessionDetails::totalNotesHands)},
                {"totalNotesFeet", songValue(&SongSessionDetails::totalNotesFeet)},
                {"sections", nullptr},
                {"data", data}};
}

ActivityTrackingHandler::ActivityTrackingHandler(Uploader upload, Clock clock) : upload_(std::move(upload)), clock_(std::move(clock)) {}

std::int64_t ActivityTrackingHandler::nowSeconds() const
{
    // The cast drops the fraction: 1000.9 seconds becomes 1000.
    return std::chrono::duration_cast<std::chrono::seconds>(clock_().time_since_epoch()).count();
}

// The pointer is valid only until the list next changes, because adding or erasing a session can
// move the elements. Look it up again after every co_await.
ActivityTracking* ActivityTrackingHandler::find(std::uint64_t id)
{
    const auto found = std::find_if(sessions_.begin(), sessions_.end(), [id](const ActivityTracking& s) { return s.id == id; });
    return found == sessions_.end() ? nullptr : &*found;
}

void ActivityTrackingHandler::remove(std::uint64_t id)
{
    std::erase_if(sessions_, [id](const ActivityTracking& s) { return s.id == id; });
}

void ActivityTrackingHandler::dropSessionsOfOtherAccounts()
{
    // Each session stores the queue generation current when it opened; a different value now means
    // the account has changed since.
    const auto current = SyncDatabaseService::queueGeneration();
    std::erase_if(sessions_, [current](const ActivityTracking& session) {
        if (session.accountGeneration == current)
            return false;
        juce::Logger::writeToLog("play session of an account that signed out dropped, with " + juce::String(session.samples.size())
                                 + " samples");
        return true;
    });
}

void ActivityTrackingHandler::startFreePlayTracking()
{
    dropSessionsOfOtherAccounts();
    // Any open session blocks a new one, a song included. This is what keeps free play at the
    // front of the list.
    if (!sessions_.empty())
        return;
    sessions_.push_back(ActivityTracking{nextId_++, nowSeconds(), {}, std::nullopt, SyncDatabaseService::queueGeneration()});
}

void ActivityTrackingHandler::startSongActivityTracking(TrackingPlayMode mode, std::int64_t chapterPartId, std::int64_t totalNotes)
{
    dropSessionsOfOtherAccounts();
    // The hand and foot totals stay 0 until the song ends, when they are counted from the judged
    // notes.
    sessions_.push_back(ActivityTracking{nextId_++, nowSeconds(), {}, SongSessionDetails{mode, chapterPartId, totalNotes, 0, 0},
                                         SyncDatabaseService::queueGeneration()});
}

void ActivityTrackingHandler::appendRawSample(std::int64_t note, double time, std::int64_t velocity)
{
    // While a song is open beside free play, both receive the stroke. The song's copies are
    // replaced when it ends; the free-play session keeps its own.
    for (auto& session : sessions_)
        session.samples.push_back(TrackingSessionDataRequest::stroke(note, time, velocity));
}

runtime::Task<std::vector<Json>> ActivityTrackingHandler::endActivityTracking()
{
    dropSessionsOfOtherAccounts();
    if (sessions_.empty() || !sessions_.front().isFreePlay())
        co_return std::vector<Json>{};
    ActivityTracking& session = sessions_.front();
    const auto id = session.id;
    // A session without strokes is closed without a request.
    if (session.samples.empty()) {
        remove(id);
        co_return std::vector<Json>{};
    }
    // A free-play session starts at its first stroke.
    if (const auto firstTime = session.samples.front().time)
        session.start = static_cast<std::int64_t>(std::trunc(*firstTime));
    // The count is taken before the upload suspends, as it marks which strokes the request
    // contains.
    const auto sent = session.samples.size();
    const Json request = session.toRequest(nowSeconds());

    // If the upload throws, the lines below do not run, so the session keeps all its strokes for
    // the next end.
    co_await upload_(request);

    // Strokes that arrived during the upload stay for the next one.
    if (ActivityTracking* uploaded = find(id)) {
        // Only the strokes that were sent are erased: with 5 sent and 7 now present, the last 2
        // remain, and the next end takes its start time from the first of them.
        uploaded->samples.erase(uploaded->samples.begin(), uploaded->samples.begin() + static_cast<std::ptrdiff_t>(sent));
        if (uploaded->samples.empty())
            remove(id);
    }
    co_return std::vector<Json>{};
}

runtime::Task<std::vector<Json>> ActivityTrackingHandler::endActivityTracking(std::vector<TrackingSessionDataRequest> songSamples)
{
    dropSessionsOfOtherAccounts();
    // Ids are collected first because the loop below removes sessions and waits between them,
    // which would invalidate iterators into the list.
    std::vector<std::uint64_t> songs;
    for (const auto& session : sessions_)
        if (!session.isFreePlay())
            songs.push_back(session.id);

    // Notes whose dynamic consistency is absent or 0.0 are not counted. With non-zero values on
    // 36, 38 and 44 and 0.0 on 42, the totals are 2 feet and 1 hand.
    std::int64_t hands = 0;
    std::int64_t feet = 0;
    for (const auto& sample : songSamples)
        if (sample.dynamicConsistency && *sample.dynamicConsistency != 0.0)
            ++(sample.isFootNote() ? feet : hands);

    std::vector<Json> rewards;
    for (const auto id : songs) {
        ActivityTracking* session = find(id);
        // The session may have been removed while an earlier one was uploading.
        if (session == nullptr)
            continue;
        // Samples and totals must be in place before the request is built, because the request is
        // a copy of the session at that moment.
        session->samples = songSamples;
        session->song->totalNotesHands = hands;
        session->song->totalNotesFeet = feet;
        const Json request = session->toRequest(nowSeconds());
        const std::vector<Json> answer = co_await upload_(request);
        // Gone from the list as soon as it is uploaded, so a later failure cannot send it again.
        remove(id);
        rewards.insert(rewards.end(), answer.begin(), answer.end());
    }
    // Does nothing when a free-play session stayed open behind the song, so its strokes are kept.
    startFreePlayTracking();
    co_return rewards;
}

}  // namespace kelvanto
