#pragma once
// DurationModel: the song's position, length and looped section as the host reports them
// ("musicTimeUpdated", every 200 ms while playing), the player's seeks, and the count-in tick.

#include "models/highway/midi.h"
#include "runtime/Observable.h"
#include "runtime/Scheduler.h"
#include "services/host_message_targets.h"
#include "state/song_host.h"
#include "utils/lifetime/alive_token.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

class DurationModel final : public runtime::Observable, public DurationModelMessages {
public:
    // `warmUpAfterLongSeeks`: the host's players need a warm-up after long jumps (Apple platforms
    // only; false on Linux). The scheduler must outlive the holder.
    DurationModel(NoteHighwayMode mode, SongHost& host, runtime::Scheduler& scheduler, bool warmUpAfterLongSeeks = false);

    NoteHighwayMode mode() const { return mode_; }
    double currentTime() const { return currentTime_; }
    double totalTime() const { return totalTime_; }
    const std::optional<double>& sectionStart() const { return sectionStart_; }
    const std::optional<double>& sectionDuration() const { return sectionDuration_; }
    // When the host heard the reported position, in milliseconds of the monotonic clock (the
    // scheduler's, the strokes'): the report's fifth value. None when the report had none (nothing
    // sounded, or a host that does not say) and after a seek of the player's.
    const std::optional<double>& heardAt() const { return heardAt_; }
    bool isSeeking() const { return isSeeking_; }
    // 0 to 4 during the count-in, none outside it.
    const std::optional<int>& countdownTick() const { return countdownTick_; }

    // [position, total, section start, section duration, optionally the moment the position was
    // heard]. A loop that jumped back lets the pass's notes be played again on the given highway
    // holder.
    void timeUpdated(const std::vector<double>& values, NoteHighwayModelMessages* highway) override;
    // Seeks the host; after a jump of more than 30 s the players warm up, when the platform needs it.
    void updateProgress(double seconds);
    // Back to the start, without notifying.
    void reset();
    void updateCountdown(std::optional<int> tick);

    // The position within the loop, "mm:ss".
    std::string currentTimeFormatted() const;
    // "-mm:ss" left of the loop, or of the song without one.
    std::string timeRemainingFormatted() const;

    static constexpr double warmUpJumpSeconds = 30.0;
    static constexpr runtime::Milliseconds warmUpDelay{500};
    static constexpr runtime::Milliseconds warmUpLength{3000};

private:
    NoteHighwayMode mode_;
    SongHost& host_;
    runtime::Scheduler& scheduler_;
    bool warmUpAfterLongSeeks_;
    double currentTime_ = 0.0;
    double totalTime_ = 0.0;
    std::optional<double> sectionStart_;
    std::optional<double> sectionDuration_;
    std::optional<double> heardAt_;
    bool isSeeking_ = false;
    std::optional<int> countdownTick_;
    AliveToken alive_;
};

}  // namespace kelvanto
