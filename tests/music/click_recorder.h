/*
 * Each noteOn call is appended under a mutex together with the calling thread's id. Readers get
 * copies taken under the same mutex, so a test can look at the clicks while another thread is
 * still delivering them.
 */
#pragma once
// Records the metronome's clicks, and the thread each came on, for the tests to read.

#include "Music/Metronome.h"

#include <mutex>
#include <thread>
#include <vector>

namespace kelvanto::testing {

class ClickRecorder : public Metronome::MetronomeListener {
public:
    struct Click {
        int channel;
        int note;
        float velocity;
        std::thread::id thread;
    };

    void noteOn(int channel, int note, float velocity) override
    {
        const std::lock_guard lock(mutex_);
        clicks_.push_back({channel, note, velocity, std::this_thread::get_id()});
    }

    std::vector<Click> clicks() const
    {
        const std::lock_guard lock(mutex_);
        return clicks_;
    }

    std::vector<int> notes() const
    {
        std::vector<int> notes;
        // The loop runs over the copy that clicks() returns. Holding the mutex here as well would
        // lock it twice on one thread, which std::mutex does not allow.
        for (const auto& click : clicks())
            notes.push_back(click.note);
        return notes;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Click> clicks_;
};

}  // namespace kelvanto::testing
