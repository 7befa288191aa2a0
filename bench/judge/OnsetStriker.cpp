#include "OnsetStriker.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

namespace kelvanto::bench {
namespace {

// Clicks are at least a sixteenth note apart; the ring of an MP3 click dies well within this.
constexpr double refractorySeconds = 0.03;

}  // namespace

double monotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1'000'000.0;
}

OnsetStriker::OnsetStriker(double sampleRate, float threshold, std::function<void(size_t)> strike)
    : sampleRate_(sampleRate), threshold_(threshold), strike_(std::move(strike))
{
}

OnsetStriker::~OnsetStriker() { stop(); }

std::string OnsetStriker::start()
{
    jack_status_t status{};
    client_ = jack_client_open("judge-ear", JackNoStartServer, &status);
    if (client_ == nullptr)
        return "cannot open a JACK client (status " + std::to_string(static_cast<int>(status)) + ")";
    input_ = jack_port_register(client_, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, &OnsetStriker::process, this);
    running_ = true;
    striker_ = std::thread([this] { strikeLoop(); });
    if (jack_activate(client_) != 0)
        return "cannot activate the JACK client";

    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    int connected = 0;
    const std::string own = jack_get_client_name(client_);
    for (int i = 0; ports != nullptr && ports[i] != nullptr; ++i) {
        const std::string name = ports[i];
        if (name.rfind("system:", 0) == 0 || name.rfind(own + ":", 0) == 0)
            continue;
        if (jack_connect(client_, ports[i], jack_port_name(input_)) == 0)
            ++connected;
    }
    jack_free(ports);
    return connected > 0 ? "" : "found no output port of the engine to listen to";
}

void OnsetStriker::stop()
{
    if (client_ != nullptr) {
        jack_deactivate(client_);
        jack_client_close(client_);
        client_ = nullptr;
    }
    running_ = false;
    if (striker_.joinable())
        striker_.join();
}

int OnsetStriker::process(jack_nframes_t frames, void* self)
{
    static_cast<OnsetStriker*>(self)->listen(frames);
    return 0;
}

void OnsetStriker::listen(jack_nframes_t frames)
{
    // The nominal time of the block's first sample: now, less the time run since the cycle began.
    const double cycleStart = monotonicMilliseconds() - 1000.0 * jack_frames_since_cycle_start(client_) / sampleRate_;
    const auto* samples = static_cast<const float*>(jack_port_get_buffer(input_, frames));
    const auto refractory = static_cast<long long>(refractorySeconds * sampleRate_);
    for (jack_nframes_t i = 0; i < frames; ++i, ++samplesSinceOnset_) {
        if (std::abs(samples[i]) < threshold_ || samplesSinceOnset_ < refractory)
            continue;
        samplesSinceOnset_ = 0;
        const int index = onsetCount_.load(std::memory_order_relaxed);
        if (static_cast<size_t>(index) >= onsets_.size())
            continue;
        onsets_[static_cast<size_t>(index)] = cycleStart + 1000.0 * i / sampleRate_;
        onsetCount_.store(index + 1, std::memory_order_release);
    }
}

void OnsetStriker::strikeLoop()
{
    size_t next = 0;
    while (running_) {
        if (static_cast<int>(next) >= onsetCount_.load(std::memory_order_acquire)) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            continue;
        }
        const double at = onsets_[next];
        // Sleep most of the way, then spin: a stroke leaves within a few microseconds of its moment.
        while (running_ && monotonicMilliseconds() < at - 1.0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        while (running_ && monotonicMilliseconds() < at) {
        }
        strikeTimes_.push_back(monotonicMilliseconds());
        strike_(next);
        ++next;
    }
}

}  // namespace kelvanto::bench
