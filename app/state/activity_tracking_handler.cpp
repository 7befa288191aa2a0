/*
 * Gathers strokes into a list of open sessions and turns a session into an upload body when play
 * ends. Ending free play sends the strokes so far and then cuts them from the front of the
 * session; ending a song swaps in the judged notes, sends the song sessions one after another and
 * asks for free play again. Starting or ending a session first drops those of an earlier sign-in.
 * The list can change whenever an upload is awaited, so sessions are found again by id afterwards
 * and no pointer is kept across a co_await.
 */
#include "state/activity_tracking_handler.h"

#include "models/highway/note_hit.h"
#include "state/note_highway_model.h"
#include "services/api/activity_api_service.h"
#include "services/database/sync_database_service.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace kelvanto {

const char* trackingPlayModeName(TrackingPlayMode mode)
{
    switch (mode) {
    case TrackingPlayMode::freePlay:
        return "FreePlay";
    case TrackingPlayMode::performance:
        return "Performance";
    case TrackingPlayMode::practiceSong:
        return "PracticeSong";
    case TrackingPlayMode::practiceSection:
        return "PracticeSection";
    case TrackingPlayMode::practiceTag:
        return "PracticeTag";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return "FreePlay";
}

TrackingSessionDataRequest TrackingSessionDataRequest::stroke(std::int64_t note, double time, std::int64_t velocity)
{
    // The seven fields that are not set here stay empty, and toJson writes them as null.
    TrackingSessionDataRequest sample;
    sample.note = note;
    sample.time = time;
    sample.velocity = velocity;
    return sample;
}

OrderedJson TrackingSessionDataRequest::toJson() const
{
    return OrderedJson{{"note", note},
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

TrackingSessionDataRequest TrackingSessionDataRequest::judged(const NoteHit& hit)
{
    TrackingSessionDataRequest sample;
    sample.note = hit.playedNote;
    sample.time = hit.noteTime;
    // A hit without a velocity keeps the field empty, so it is sent as null and not as a stroke of
    // velocity 0.
    if (hit.velocity)
        sample.velocity = *hit.velocity;
    sample.timingAccuracyType = timingAccuracyName(hit.accuracy);
    if (hit.streak)
        sample.streak = *hit.streak;
    // The reference fields and the consistency are filled only when the hit has a song note to
    // compare with; otherwise all four stay null.
    if (hit.midi) {
        sample.refNote = hit.midi->note;
        sample.refTime = hit.midi->start;
        sample.refVelocity = hit.midi->velocity;
        sample.dynamicConsistency = hit.consistency;
    }
    sample.timingAccuracy = hit.accuracy == TimingAccuracy::perfect ? 1.0 : 0.0;
    return sample;
}

OrderedJson ActivityTracking::toRequest(std::int64_t endTs) const
{
    OrderedJson data = OrderedJson::array();
    for (const auto& sample : samples)
        data.push_back(sample.toJson());
    // Takes a pointer to a member of SongSessionDetails, so one lambda serves the four song keys
    // and gives null for each of them in free play.
    const auto songValue = [this](auto member) { return song ? OrderedJson((*song).*member) : OrderedJson(nullptr); };
    return OrderedJson{{"startTs", start},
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

ActivityTrackingHandler::ActivityTrackingHandler(const platform::WallClock& clock)
    : clock_(clock)
{
}

std::int64_t ActivityTrackingHandler::nowSeconds() const
{
    // Fractions of a second are cut off, not rounded: a time of 1700000000.9 gives 1700000000.
    return std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
}

ActivityTracking* ActivityTrackingHandler::find(std::uint64_t id)
{
    const auto found = std::find_if(sessions_.begin(), sessions_.end(), [id](const ActivityTracking& s) { return s.id == id; });
    // The pointer refers into the vector, so adding or removing a session can make it invalid.
    return found == sessions_.end() ? nullptr : &*found;
}

void ActivityTrackingHandler::remove(std::uint64_t id)
{
    std::erase_if(sessions_, [id](const ActivityTracking& s) { return s.id == id; });
}

void ActivityTrackingHandler::dropSessionsOfOtherAccounts()
{
    // A session stamped with generation 3 is erased once this returns 4. Erasing moves the later
    // sessions, so callers run this before they take a reference into the list.
    const auto current = SyncDatabaseService::queueGeneration();
    std::erase_if(sessions_, [current](const ActivityTracking& session) {
        if (session.accountGeneration == current)
            return false;
        juce::Logger::writeToLog("play session of an account that signed out dropped, with " +
                                 juce::String(session.samples.size()) + " samples");
        return true;
    });
}

void ActivityTrackingHandler::startFreePlayTracking()
{
    dropSessionsOfOtherAccounts();
    // An open song session also counts, so free play is added only to an empty list. Together with
    // songs being appended at the back, this means there is at most one free-play session and it
    // is at the front, where endActivityTracking looks for it.
    if (!sessions_.empty())
        return;
    sessions_.push_back(ActivityTracking{nextId_++, nowSeconds(), {}, std::nullopt, SyncDatabaseService::queueGeneration()});
}

void ActivityTrackingHandler::startSongActivityTracking(TrackingPlayMode mode, std::int64_t chapterPartId,
                                                        std::int64_t totalNotes)
{
    dropSessionsOfOtherAccounts();
    // Appended even while free play is open, so the two run side by side. The hand and foot totals
    // start at 0 and are filled in when the song ends.
    sessions_.push_back(ActivityTracking{nextId_++,
                                         nowSeconds(),
                                         {},
                                         SongSessionDetails{mode, chapterPartId, totalNotes, 0, 0},
                                         SyncDatabaseService::queueGeneration()});
}

void ActivityTrackingHandler::appendRawSample(int note, double velocity)
{
    // The clock counts milliseconds, so 1700000000123 becomes 1700000000.123 seconds.
    const double arrival = static_cast<double>(clock_.now().time_since_epoch().count()) / 1000.0;
    const auto sample = TrackingSessionDataRequest::stroke(note, arrival, static_cast<std::int64_t>(std::trunc(velocity)));
    // With no session open the stroke is not kept. Song sessions collect strokes too, but
    // endSongSessions replaces them.
    for (auto& session : sessions_)
        session.samples.push_back(sample);
}

runtime::Task<std::vector<TrackingSessionResponse>> ActivityTrackingHandler::endActivityTracking()
{
    // One free-play upload at a time: an end that comes while one is out (the window losing the
    // focus and then being minimised) waits for it, so that it sends only the strokes that upload
    // lacks. That upload's failure is its own caller's to hear.
    while (freePlayUpload_.isValid() && !freePlayUpload_.isDone()) {
        // A copy of the task, because freePlayUpload_ may be given a newer upload while this one
        // is awaited. The loop then checks the member again, since another waiting end may have
        // resumed first and started its own upload.
        const runtime::Task<void> underWay = freePlayUpload_;
        try {
            co_await underWay;
        } catch (const std::exception&) {
        }
    }
    dropSessionsOfOtherAccounts();
    if (sessions_.empty() || !sessions_.front().isFreePlay())
        co_return std::vector<TrackingSessionResponse>{};
    // This reference is used only up to the building of the request, before the next suspension.
    ActivityTracking& session = sessions_.front();
    const auto id = session.id;
    // A session without strokes is closed without an upload.
    if (session.samples.empty()) {
        remove(id);
        co_return std::vector<TrackingSessionResponse>{};
    }
    // A free-play session starts at its first stroke.
    if (const auto firstTime = session.samples.front().time)
        session.start = static_cast<std::int64_t>(std::trunc(*firstTime));
    // The count is taken together with the body, so it matches the samples in the request even if
    // more strokes arrive before the answer.
    const runtime::Task<void> upload = uploadFreePlay(id, session.samples.size(), session.toRequest(nowSeconds()));
    // Stored before the wait, so that an end arriving meanwhile finds this upload and waits for
    // it.
    freePlayUpload_ = upload;
    co_await upload;
    co_return std::vector<TrackingSessionResponse>{};
}

runtime::Task<void> ActivityTrackingHandler::uploadFreePlay(std::uint64_t id, std::size_t sent, OrderedJson request)
{
    // An exception leaves here, before the erase, so the session keeps its strokes.
    co_await ActivityApiService::sendTrackingSession(std::move(request));

    // Strokes that arrived during the upload stay for the next one.
    if (ActivityTracking* uploaded = find(id)) {
        // New strokes are appended at the back, so the first `sent` samples are the uploaded ones.
        // If 40 were sent and 3 arrived since, 40 of the 43 are erased and 3 remain; the next end
        // then moves the session's start to the first of those.
        uploaded->samples.erase(uploaded->samples.begin(), uploaded->samples.begin() + static_cast<std::ptrdiff_t>(sent));
        if (uploaded->samples.empty())
            remove(id);
    }
}

// An ordinary function and not a coroutine: the samples are copied here, and only the resulting
// values go into the task.
runtime::Task<std::vector<TrackingSessionResponse>> ActivityTrackingHandler::endActivityTracking(const NoteHighwayModel& highway)
{
    std::vector<TrackingSessionDataRequest> samples;
    samples.reserve(highway.noteHits().size());
    std::int64_t handNotes = 0;
    std::int64_t footNotes = 0;
    for (const NoteHit& hit : highway.noteHits()) {
        samples.push_back(TrackingSessionDataRequest::judged(hit));
        // Only strokes graded for dynamics count, and a consistency of 0 counts nowhere.
        if (hit.consistency && *hit.consistency != 0.0)
            ++(hit.isFootNote() ? footNotes : handNotes);
    }
    return endSongSessions(std::move(samples), handNotes, footNotes);
}

runtime::Task<std::vector<TrackingSessionResponse>>
ActivityTrackingHandler::endSongSessions(std::vector<TrackingSessionDataRequest> songSamples, std::int64_t handNotes,
                                         std::int64_t footNotes)
{
    dropSessionsOfOtherAccounts();
    std::vector<std::uint64_t> songs;
    // The ids are collected first because sessions_ can change during each upload. A song opened
    // in the meantime is not in this list and waits for its own end.
    for (const auto& session : sessions_)
        if (!session.isFreePlay())
            songs.push_back(session.id);

    std::vector<TrackingSessionResponse> rewards;
    for (const auto id : songs) {
        ActivityTracking* session = find(id);
        // A session whose upload another end already started goes up with that one only.
        if (session == nullptr || std::find(songUploadsOut_.begin(), songUploadsOut_.end(), id) != songUploadsOut_.end())
            continue;
        // Copied and not moved, since each open song session receives the same judged notes.
        session->samples = songSamples;
        session->song->totalNotesHands = handNotes;
        session->song->totalNotesFeet = footNotes;
        OrderedJson request = session->toRequest(nowSeconds());
        // Marked before the wait, so that a second end running meanwhile skips this session.
        songUploadsOut_.push_back(id);
        std::vector<TrackingSessionResponse> answer;
        try {
            answer = co_await ActivityApiService::sendTrackingSession(std::move(request));
        } catch (...) {
            // The mark is removed so that a later end can try again. The session itself stays in
            // the list, and the rethrow ends the loop before the remaining songs are sent.
            std::erase(songUploadsOut_, id);
            throw;
        }
        std::erase(songUploadsOut_, id);
        // Gone from the list as soon as it is uploaded, so a later failure cannot send it again.
        remove(id);
        rewards.insert(rewards.end(), answer.begin(), answer.end());
    }
    // Does nothing when a free-play session stayed open beside the song; that one simply
    // continues.
    startFreePlayTracking();
    co_return rewards;
}

}  // namespace kelvanto
