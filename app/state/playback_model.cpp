/*
 * Moves the transport between paused, countdown and playing, and passes the changes to the host
 * and the listeners. A play press only begins the countdown; the host plays once startPlaying is
 * called, and timeUpdated pauses it at the end. Volume and mute are kept per track and reach the
 * host as one gain. After a finished performance, togglePressed and toggleMetronome do nothing
 * until reset.
 */
#include "state/playback_model.h"

#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "services/analytics/analytics_controller.h"
#include "utils/images/asset_bundle.h"
#include "utils/platform/media_query_extension.h"

namespace kelvanto {

PlaybackModel::PlaybackModel(NoteHighwayMode mode, SongHost& host, runtime::Scheduler& scheduler)
    : mode_(mode),
      host_(host),
      scheduler_(scheduler)
{
}

void PlaybackModel::playPressed(NoteHighwayModel& highway)
{
    // Also sets the pass start to infinity, so no note is declared missed until a new pass start
    // is set.
    highway.resetNotes();
    state_ = PlaybackType::countdown;
    sectionView_ = false;
    notifyListeners();
    host_.resumedSong();
}

void PlaybackModel::pausePressed()
{
    state_ = PlaybackType::paused;
    host_.pauseSong();
    notifyListeners();
    host_.pausedSong();
}

void PlaybackModel::startPlaying()
{
    state_ = PlaybackType::playing;
    host_.playSong();
    notifyListeners();
}

void PlaybackModel::togglePressed(DurationModel& duration, NoteHighwayModel& highway)
{
    if (isFinished_)
        return;
    // The countdown counts as running, so a press during it cancels the start.
    if (state_ == PlaybackType::playing || state_ == PlaybackType::countdown) {
        pausePressed();
        duration.updateProgress(duration.currentTime());
        return;
    }
    playPressed(highway);
    if (mode_ == NoteHighwayMode::performance && closePauseDialog_)
        closePauseDialog_();
}

void PlaybackModel::loopPressed()
{
    sectionView_ = !sectionView_;
    notifyListeners();
}

void PlaybackModel::timeUpdated(const std::vector<double>& values)
{
    if (values.size() < 2)
        return;
    const double position = values[0];
    // With a total of 180, a report of 179.9 changes nothing and one of 180 ends the song.
    const double total = values[1];
    // A song without a length yet (nothing loaded) has not ended; a finished performance ends once.
    if (!(total > 0.0) || position < total || isFinished_)
        return;
    state_ = PlaybackType::paused;
    host_.pauseSong();
    // The program's menu offers "Resume" from now on, as after any other pause.
    host_.pausedSong();
    if (mode_ == NoteHighwayMode::performance) {
        isFinished_ = true;
        notifyListeners();
        return;
    }
    // In practice mode listeners are told only after the rewind, so one notification covers both
    // the pause and the new position.
    scheduler_.postAfter(rewindDelay, alive_.guard([this] {
        host_.setSongPosition(0.0);
        notifyListeners();
    }));
}

namespace {

contract::VolumeTrack trackOf(VolumeType type)
{
    switch (type) {
    case VolumeType::vocalTrack:
        return contract::VolumeTrack::vocals;
    case VolumeType::instrumentalTrack:
        return contract::VolumeTrack::instrumentals;
    case VolumeType::metronome:
        return contract::VolumeTrack::metronome;
    }
    return contract::VolumeTrack::metronome;
}

}  // namespace

void PlaybackModel::sendGain(VolumeType type)
{
    const size_t i = index(type);
    // The stored volume is doubled, so the initial 0.5 is sent as 1.0. Muting sends 0 but keeps
    // the volume for when the track is unmuted.
    host_.setVolume(trackOf(type), muted_[i] ? 0.0 : volumes_[i] * 2.0);
}

void PlaybackModel::updateVolume(VolumeType type, double value)
{
    // Changing the volume does not unmute: a muted track still sends 0, and the new value is heard
    // once the mute is lifted.
    volumes_[index(type)] = value;
    sendGain(type);
    auto& events = analytics::AnalyticsController::instance();
    switch (type) {
    case VolumeType::vocalTrack:
        events.vocalVolumeChanged();
        break;
    case VolumeType::instrumentalTrack:
        events.instrumentalVolumeChanged();
        break;
    case VolumeType::metronome:
        events.metronomeVolumeChanged();
        break;
    }
    notifyListeners();
}

void PlaybackModel::muteVolume(VolumeType type, bool muted)
{
    muted_[index(type)] = muted;
    sendGain(type);
    notifyListeners();
}

void PlaybackModel::toggleMetronome()
{
    // A finished performance plays nothing more; its results are on screen.
    if (isFinished_)
        return;
    muteVolume(VolumeType::metronome, !isMetronomeMuted());
}

void PlaybackModel::sendAllGains()
{
    for (VolumeType type : {VolumeType::vocalTrack, VolumeType::instrumentalTrack, VolumeType::metronome})
        sendGain(type);
}

void PlaybackModel::reset()
{
    // Read before state_ is overwritten. During a countdown the host has not been told to play
    // yet, so it needs no pause.
    const bool wasPlaying = state_ == PlaybackType::playing;
    isFinished_ = false;
    state_ = PlaybackType::paused;
    if (wasPlaying)
        host_.pauseSong();
}

void PlaybackModel::setupImage(double devicePixelRatio)
{
    setupImage(devicePixelRatio, AssetBundle::shared());
}

void PlaybackModel::setupImage(double devicePixelRatio, AssetBundle& bundle)
{
    // The limits are exclusive: a pixel ratio of exactly 2.5 gives 2, and exactly 1.5 gives 1.
    const double scale = devicePixelRatio > 2.5 ? 3.0 : devicePixelRatio > 1.5 ? 2.0 : 1.0;
    // Before the first load the optional is empty and equals no scale, so the first call loads the
    // image.
    if (sliderThumbScale_ == scale)
        return;
    sliderThumbScale_ = scale;
    sliderThumbImage_ =
        bundle.getImage("assets/images/learn/" + MediaQueryExtension::scaleFolder(devicePixelRatio) + "slider-thumb.png",
                        static_cast<float>(scale));
}

}  // namespace kelvanto
