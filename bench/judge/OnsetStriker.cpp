/*
 * Turns clicks into strokes, at most one per note: the striker thread polls the ear for onsets in
 * order, asks the caller for each one's note, waits for its moment and strikes. The stroke records
 * belong to that thread until stop() has joined it, so they carry no lock.
 */
#include "OnsetStriker.h"

#include <chrono>

namespace kelvanto::bench {

OnsetStriker::OnsetStriker(float threshold, std::function<std::optional<size_t>(double)> noteHeardAt,
                           std::function<void(size_t)> strike)
    : ear_(threshold),
      noteHeardAt_(std::move(noteHeardAt)),
      strike_(std::move(strike))
{
}

OnsetStriker::~OnsetStriker()
{
    stop();
}

std::string OnsetStriker::start()
{
    // Set before the thread exists; otherwise the loop could read false and end at once.
    running_ = true;
    striker_ = std::thread([this] { strikeLoop(); });
    return ear_.start("judge-ear");
}

void OnsetStriker::stop()
{
    ear_.stop();
    running_ = false;
    if (striker_.joinable())
        striker_.join();
}

void OnsetStriker::strikeLoop()
{
    int next = 0;
    while (running_) {
        if (next >= ear_.onsetsHeard()) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            continue;
        }
        const double at = ear_.onsetAt(next++);
        const auto note = noteHeardAt_(at);
        // A note past the end of struck_ has not been struck yet, so the size check also guards
        // the lookup.
        if (!note.has_value() || (*note < struck_.size() && struck_[*note])) {
            ++unpaired_;
            continue;
        }
        if (*note >= struck_.size())
            struck_.resize(*note + 1, false);
        struck_[*note] = true;
        // Sleep most of the way, then spin: a stroke leaves within a few microseconds of its moment.
        while (running_ && monotonicMilliseconds() < at - 1.0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        while (running_ && monotonicMilliseconds() < at) {}
        strokes_.push_back({*note, monotonicMilliseconds(), at});
        strike_(*note);
    }
}

}  // namespace kelvanto::bench
