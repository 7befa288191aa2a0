/*
 * Holds one failure reason and one waiting callback, and runs the callback as soon as both are
 * present, whichever came first.
 */
#include "services/audio_output_notice.h"

#include <utility>

namespace kelvanto {

AudioOutputNotice& AudioOutputNotice::shared()
{
    static AudioOutputNotice notice;
    return notice;
}

void AudioOutputNotice::reportUnavailable(std::string reason)
{
    reason_ = std::move(reason);
    deliver();
}

void AudioOutputNotice::whenUnavailable(std::function<void(const std::string&)> show)
{
    show_ = std::move(show);
    deliver();
}

void AudioOutputNotice::reset()
{
    reason_.reset();
    show_ = nullptr;
}

void AudioOutputNotice::deliver()
{
    if (!reason_ || !show_)
        return;
    // Emptied before the call, so a later deliver() cannot run the same callback again.
    auto show = std::exchange(show_, nullptr);
    show(*reason_);
}

}  // namespace kelvanto
