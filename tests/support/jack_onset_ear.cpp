/*
 * Turns what the other JACK clients play into time stamps, through one input port joined to their
 * outputs. JACK calls process() each cycle, which passes the block to listen(); that first lets
 * record() keep a copy and then scans the samples for onsets. Entries are written before their
 * counter is stored with release order, so a reader that loads the counter first sees them
 * complete. Buffers are sized in start() and never grow on JACK's thread.
 */
#include "support/jack_onset_ear.h"

#include "support/jack_client_name_lock.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace kelvanto::testing {

namespace {

// The input port's buffer is JACK's shared memory, written by the client listened to in its own
// process callback; the JACK server, in another process, runs that callback before ours in each
// cycle. The thread sanitizer cannot see an order made across processes, so the samples are read
// without its instrumentation.
__attribute__((no_sanitize("thread"))) float sampleOfSharedBuffer(const float* samples, jack_nframes_t index)
{
    return samples[index];
}

}  // namespace

double monotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1'000'000.0;
}

JackOnsetEar::JackOnsetEar(float threshold, double refractorySeconds)
    : threshold_(threshold),
      refractorySeconds_(refractorySeconds)
{
}

JackOnsetEar::~JackOnsetEar()
{
    stop();
}

std::string JackOnsetEar::start(const char* clientName)
{
    jack_status_t status{};
    {
        const JackClientNameLock lock;
        // JackNoStartServer makes the open fail when no server runs, instead of launching one.
        client_ = jack_client_open(clientName, JackNoStartServer, &status);
    }
    if (client_ == nullptr)
        return "cannot open a JACK client (status " + std::to_string(static_cast<int>(status)) + ")";
    sampleRate_ = jack_get_sample_rate(client_);
    if (recordingSeconds_ > 0.0) {
        // For 2 s at 48000 Hz with 256-frame blocks this gives 96000 samples and 2 * 96000 / 256 +
        // 16 = 766 block entries. Without a recording length both vectors stay empty, and record()
        // returns at once.
        const auto frames = static_cast<size_t>(recordingSeconds_ * sampleRate_);
        samples_.assign(frames, 0.0f);
        // A block per cycle at the server's block size, and room for shorter ones.
        blocks_.assign(2 * frames / std::max<jack_nframes_t>(1, jack_get_buffer_size(client_)) + 16, HeardBlock{});
    }
    input_ = jack_port_register(client_, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    // The callbacks are set and the buffers filled before jack_activate(), since process() may run
    // as soon as the client is active.
    jack_set_process_callback(client_, &JackOnsetEar::process, this);
    jack_set_xrun_callback(client_, &JackOnsetEar::xrun, this);
    if (input_ == nullptr || jack_activate(client_) != 0)
        return "cannot activate the JACK client";

    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    int connected = 0;
    // The server may have altered the requested name to keep it unique, so the client's actual
    // name is used to skip its own ports.
    const std::string own = jack_get_client_name(client_);
    for (int i = 0; ports != nullptr && ports[i] != nullptr; ++i) {
        const std::string name = ports[i];
        if (name.rfind("system:", 0) == 0 || name.rfind(own + ":", 0) == 0)
            continue;
        // Only ports that exist at this moment are joined; several into one input are summed by
        // JACK.
        if (jack_connect(client_, ports[i], jack_port_name(input_)) == 0)
            ++connected;
    }
    jack_free(ports);
    return connected > 0 ? "" : "found no output port of another client to listen to";
}

void JackOnsetEar::stop()
{
    if (client_ == nullptr)
        return;
    // No callback runs after deactivation. The counters and recordings are left in place, so they
    // can still be read.
    jack_deactivate(client_);
    jack_client_close(client_);
    client_ = nullptr;
}

int JackOnsetEar::process(jack_nframes_t frames, void* self)
{
    static_cast<JackOnsetEar*>(self)->listen(frames);
    return 0;
}

int JackOnsetEar::xrun(void* self)
{
    auto& ear = *static_cast<JackOnsetEar*>(self);
    const int index = ear.xruns_.load(std::memory_order_relaxed);
    if (static_cast<size_t>(index) < ear.xrunTimes_.size())
        ear.xrunTimes_[static_cast<size_t>(index)] = monotonicMilliseconds();
    // The count goes on past the capacity of the array; only the times beyond it are lost.
    ear.xruns_.store(index + 1, std::memory_order_release);
    return 0;
}

void JackOnsetEar::listen(jack_nframes_t frames)
{
    // The nominal time of the block's first sample: now, less the time run since the cycle began.
    const double sinceCycleStart = 1000.0 * jack_frames_since_cycle_start(client_) / sampleRate_;
    const double cycleStart = monotonicMilliseconds() - sinceCycleStart;
    const auto* samples = static_cast<const float*>(jack_port_get_buffer(input_, frames));
    record(samples, frames, cycleStart, sinceCycleStart);
    // With 0.03 s at 44100 Hz this is 1323 samples. The running distance carries over from block
    // to block and starts at a huge value, so the first sound is not held back.
    const auto refractory = static_cast<long long>(refractorySeconds_ * sampleRate_);
    for (jack_nframes_t i = 0; i < frames; ++i, ++samplesSinceOnset_) {
        if (std::abs(sampleOfSharedBuffer(samples, i)) < threshold_ || samplesSinceOnset_ < refractory)
            continue;
        // Restarts the distance even when the onset array is full. A sound still loud once the
        // refractory time has passed counts as a new onset.
        samplesSinceOnset_ = 0;
        const int index = count_.load(std::memory_order_relaxed);
        if (static_cast<size_t>(index) >= onsets_.size())
            continue;
        onsets_[static_cast<size_t>(index)] = cycleStart + 1000.0 * i / sampleRate_;
        count_.store(index + 1, std::memory_order_release);
    }
}

void JackOnsetEar::record(const float* samples, jack_nframes_t frames, double cycleStart, double reachedEarMs)
{
    const int block = recordedBlocks_.load(std::memory_order_relaxed);
    // A block is kept whole or not at all.
    if (static_cast<size_t>(block) >= blocks_.size() || static_cast<size_t>(recordedFrames_) + frames > samples_.size())
        return;
    for (jack_nframes_t i = 0; i < frames; ++i)
        samples_[static_cast<size_t>(recordedFrames_) + i] = sampleOfSharedBuffer(samples, i);
    blocks_[static_cast<size_t>(block)] = {recordedFrames_, static_cast<int>(frames), cycleStart, reachedEarMs};
    recordedFrames_ += frames;
    recordedBlocks_.store(block + 1, std::memory_order_release);
}

}  // namespace kelvanto::testing
