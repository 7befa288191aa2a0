#pragma once
// PlaybackModel: the transport of a played song (paused, counting in, playing), its three volumes
// with their mute flags, the practice view toggle, and the end of the song.

#include "models/highway/midi.h"
#include "runtime/Observable.h"
#include "runtime/Scheduler.h"
#include "services/host_message_targets.h"
#include "state/song_host.h"
#include "utils/lifetime/alive_token.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kelvanto {

class AssetBundle;
class DurationModel;
class NoteHighwayModel;

enum class PlaybackType { paused, countdown, playing };

// Its index is the host's volume type.
enum class VolumeType { vocalTrack, instrumentalTrack, metronome };

class PlaybackModel final : public runtime::Observable, public PlaybackModelMessages {
public:
    // Creating the holder sends nothing to the host. The scheduler must outlive the holder.
    PlaybackModel(NoteHighwayMode mode, SongHost& host, runtime::Scheduler& scheduler);

    NoteHighwayMode mode() const { return mode_; }
    PlaybackType state() const { return state_; }
    bool sectionView() const { return sectionView_; }
    bool isFinished() const { return isFinished_; }
    double volume(VolumeType type) const { return volumes_[index(type)]; }
    bool isMuted(VolumeType type) const { return muted_[index(type)]; }
    double vocalVolume() const { return volume(VolumeType::vocalTrack); }
    double instrumentalVolume() const { return volume(VolumeType::instrumentalTrack); }
    double metronomeVolume() const { return volume(VolumeType::metronome); }
    bool isMetronomeMuted() const { return isMuted(VolumeType::metronome); }

    // Starts the count-in: the pass's notes may be played again.
    void playPressed(NoteHighwayModel& highway);
    void pausePressed();
    // The count-in is over: the host plays the song.
    void startPlaying();
    // Pause (and set the host where the screen is) or play. In performance, playing again closes
    // the pause dialog through the closer the screen set. Ignored once a performance finished.
    void togglePressed(DurationModel& duration, NoteHighwayModel& highway);
    void setPauseDialogCloser(std::function<void()> closer) { closePauseDialog_ = std::move(closer); }
    void loopPressed();

    // The end of the song: a report at or past the total (of a song with a length) pauses; a
    // performance is then finished, once; practice rewinds 50 ms later.
    void timeUpdated(const std::vector<double>& values) override;

    void updateVolume(VolumeType type, double value);
    void muteVolume(VolumeType type, bool muted);
    // The menu's metronome toggle: flips the mute and tells the host; nothing once a performance
    // finished.
    void toggleMetronome();
    // Sends the three gains as the holder holds them, so the host starts as the sliders show.
    void sendAllGains();

    // Back to paused and unfinished, without notifying; the host pauses only if it was playing.
    void reset();

    // The sliders' thumb "learn/slider-thumb.png" at the asset scale (3 above a pixel ratio of
    // 2.5, 2 above 1.5, else 1); loaded again only when that scale changes. Does not notify.
    void setupImage(double devicePixelRatio, AssetBundle& bundle);
    void setupImage(double devicePixelRatio);
    const juce::Image& sliderThumbImage() const { return sliderThumbImage_; }
    const std::optional<double>& sliderThumbScale() const { return sliderThumbScale_; }

    static constexpr runtime::Milliseconds rewindDelay{50};

private:
    static size_t index(VolumeType type) { return static_cast<size_t>(type); }
    void sendGain(VolumeType type);

    NoteHighwayMode mode_;
    SongHost& host_;
    runtime::Scheduler& scheduler_;
    PlaybackType state_ = PlaybackType::paused;
    bool sectionView_ = false;
    bool isFinished_ = false;
    std::array<double, 3> volumes_{0.5, 0.5, 0.5};
    std::array<bool, 3> muted_{false, false, true};
    std::function<void()> closePauseDialog_;
    juce::Image sliderThumbImage_;
    std::optional<double> sliderThumbScale_;
    AliveToken alive_;
};

}  // namespace kelvanto
