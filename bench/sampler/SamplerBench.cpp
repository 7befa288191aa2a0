// sampler_bench: renders one dense drum groove (a standard MIDI file written here) through
// KelvantoSynth with a kit of decoded FLAC samples, and the same notes through libfluidsynth with
// the General MIDI sound font, at the same rate and block size, and prints seconds of audio
// rendered per second of CPU for each and their ratio; then the same groove on a 48 kHz device,
// and the one-off preparation of the kit for that rate. Goals, printed beside the figures: at least
// 50 s of audio per CPU second, faster than libfluidsynth, and at 48 kHz at most 1.5 times the
// cost of 44.1 kHz.
#include "DrumGroove.h"
#include "FluidDrums.h"
#include "goals.h"

#include "Synth/KelvantoSynth.h"

#include <benchmark/benchmark.h>
#include <fluidsynth.h>

#include <cstdio>
#include <ctime>
#include <map>

using namespace sampler_bench;

namespace {

constexpr double sampleRate = 44100.0;
constexpr double commonDeviceRate = 48000.0;  // what many Linux devices run at; the sounds are resampled

using kelvanto::bench::Bound;
using kelvanto::bench::Goal;
const Goal realTimeGoal{"KelvantoSynth at 44.1 kHz", Bound::atLeast, 50.0, "s of audio per CPU second"};
const Goal againstFluidGoal{"KelvantoSynth's speed over libfluidsynth's", Bound::above, 1.0, "times"};
// A 48 kHz device renders 9 % more frames; everything beyond that should stay small.
const Goal deviceRateGoal{"CPU per second of audio at 48 kHz over the same at 44.1 kHz", Bound::atMost, 1.5, "times"};
constexpr int blockSize = 256;
constexpr int bars = 48;
constexpr double tailSeconds = 4.0;  // rendered after the last stroke so that every sample ends
constexpr float reverbMix = 0.25f;
const std::string soundFontPath = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

struct Workload {
    double outputRate = sampleRate;
    std::vector<TimedNote> notes;
    juce::int64 totalFrames = 0;
    DrumKit kit;
    size_t midiFileBytes = 0;

    double audioSeconds() const { return static_cast<double>(totalFrames) / outputRate; }
};

// The groove's notes at the output rate, and the kit (44.1 kHz samples whatever the output rate).
const Workload& workload(double outputRate = sampleRate)
{
    static const DrumKit kit = makeFlacKit(soundFontPath, grooveDrumNotes(), sampleRate);
    static std::map<double, Workload> made;
    auto& w = made[outputRate];
    if (w.notes.empty()) {
        const auto midiFile = writeGrooveMidiFile(bars);
        w.outputRate = outputRate;
        w.midiFileBytes = midiFile.getSize();
        w.notes = readNotes(midiFile, outputRate);
        w.totalFrames = (w.notes.empty() ? 0 : w.notes.back().frame) + static_cast<juce::int64>(tailSeconds * outputRate);
        w.kit = kit;
    }
    return w;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Figures {
    double audioSeconds = 0.0;
    double cpuSeconds = 0.0;
    double voiceBlocks = 0.0;  // sum over blocks of busy voices
    int blocks = 0;
    int peakVoices = 0;

    double realtimeFactor() const { return cpuSeconds > 0.0 ? audioSeconds / cpuSeconds : 0.0; }
    double averageVoices() const { return blocks > 0 ? voiceBlocks / blocks : 0.0; }
    void countVoices(int busy)
    {
        voiceBlocks += busy;
        ++blocks;
        peakVoices = std::max(peakVoices, busy);
    }
};
std::map<std::string, Figures> figures;

// Calls `render(startFrame, notesBegin, notesEnd)` for every block with the notes that fall in it.
template <typename RenderBlock> void forEachBlock(const Workload& w, RenderBlock&& render)
{
    size_t next = 0;
    for (juce::int64 start = 0; start < w.totalFrames; start += blockSize) {
        const size_t first = next;
        while (next < w.notes.size() && w.notes[next].frame < start + blockSize)
            ++next;
        render(start, first, next);
    }
}

int busyVoices(const KelvantoSynth& synth)
{
    int busy = 0;
    for (int i = 0; i < synth.getNumVoices(); ++i)
        busy += synth.getVoice(i)->isVoiceActive() ? 1 : 0;
    return busy;
}

std::unique_ptr<KelvantoSynth> makeKelvantoSynth(const Workload& w)
{
    auto synth = std::make_unique<KelvantoSynth>();
    synth->initialize();
    synth->prepareToPlay(w.outputRate);
    synth->setReverbDryWet(reverbMix);
    for (const auto& sound : w.kit.sounds)
        synth->handleSamplerSoundLoaded(sound.get());
    return synth;
}

void renderKelvanto(KelvantoSynth& synth, const Workload& w, Figures* voiceCounts)
{
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    forEachBlock(w, [&](juce::int64 start, size_t first, size_t end) {
        midi.clear();
        for (size_t i = first; i < end; ++i)
            midi.addEvent(juce::MidiMessage::noteOn(10, w.notes[i].note, static_cast<juce::uint8>(w.notes[i].velocity)),
                          static_cast<int>(w.notes[i].frame - start));
        synth.processBlock(block, midi);
        if (voiceCounts != nullptr)
            voiceCounts->countVoices(busyVoices(synth));
    });
    benchmark::DoNotOptimize(block.getReadPointer(0));
}

void renderFluid(FluidInstance& fluid, const Workload& w, Figures* voiceCounts)
{
    std::vector<float> left(blockSize), right(blockSize);
    forEachBlock(w, [&](juce::int64, size_t first, size_t end) {
        for (size_t i = first; i < end; ++i)
            fluid_synth_noteon(fluid.synth(), FluidInstance::drumChannel, w.notes[i].note, w.notes[i].velocity);
        fluid_synth_write_float(fluid.synth(), blockSize, left.data(), 0, 1, right.data(), 0, 1);
        if (voiceCounts != nullptr)
            voiceCounts->countVoices(fluid_synth_get_active_voice_count(fluid.synth()));
    });
    benchmark::DoNotOptimize(left.data());
}

void reportRate(benchmark::State& state, const Figures& f)
{
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(f.realtimeFactor());
    state.counters["busy_voices_avg"] = benchmark::Counter(f.averageVoices());
    state.counters["busy_voices_peak"] = benchmark::Counter(f.peakVoices);
}

void renderThroughKelvantoSynth(benchmark::State& state, double outputRate, const std::string& name)
{
    const auto& w = workload(outputRate);
    if (w.kit.sounds.empty()) {
        state.SkipWithError(("no kit: cannot render samples from " + soundFontPath).c_str());
        return;
    }
    auto& f = figures[name];
    {
        auto synth = makeKelvantoSynth(w);
        renderKelvanto(*synth, w, &f);  // an untimed pass that counts busy voices
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto synth = makeKelvantoSynth(w);
        state.ResumeTiming();
        const double cpuBefore = threadCpuSeconds();
        renderKelvanto(*synth, w, nullptr);
        f.cpuSeconds += threadCpuSeconds() - cpuBefore;
        f.audioSeconds += w.audioSeconds();
    }
    reportRate(state, f);
}

void BM_KelvantoSynth(benchmark::State& state)
{
    renderThroughKelvantoSynth(state, sampleRate, "KelvantoSynth");
}

// Not compared with libfluidsynth: what a 48 kHz device costs, where every sound plays a copy
// resampled once for the device's rate.
void BM_KelvantoSynthOn48kHzDevice(benchmark::State& state)
{
    renderThroughKelvantoSynth(state, commonDeviceRate, "KelvantoSynth at 48 kHz");
}

// The one-time cost of a 48 kHz device: every sound of the kit resampled when the device starts
// (on the thread that starts it, never the audio thread).
void BM_PrepareKitFor48kHzDevice(benchmark::State& state)
{
    const auto& w = workload();
    if (w.kit.sounds.empty()) {
        state.SkipWithError(("no kit: cannot render samples from " + soundFontPath).c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto synth = makeKelvantoSynth(w);  // loaded at 44.1 kHz: no copies yet
        state.ResumeTiming();
        synth->prepareToPlay(commonDeviceRate);
    }
}

void BM_FluidSynth(benchmark::State& state)
{
    const auto& w = workload();
    // libfluidsynth's voices are mono and its stereo drum samples take two each, so twice our voice
    // count lets it sound as many strokes as our 128 stereo voices do.
    FluidInstance fluid(soundFontPath, sampleRate, 2 * KelvantoSynth::voiceCount, true);
    if (!fluid.isReady()) {
        state.SkipWithError(("libfluidsynth cannot load " + soundFontPath).c_str());
        return;
    }
    auto& f = figures["libfluidsynth"];
    renderFluid(fluid, w, &f);
    for (auto _ : state) {
        state.PauseTiming();
        fluid_synth_system_reset(fluid.synth());
        state.ResumeTiming();
        const double cpuBefore = threadCpuSeconds();
        renderFluid(fluid, w, nullptr);
        f.cpuSeconds += threadCpuSeconds() - cpuBefore;
        f.audioSeconds += w.audioSeconds();
    }
    reportRate(state, f);
}

BENCHMARK(BM_KelvantoSynth)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FluidSynth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KelvantoSynthOn48kHzDevice)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrepareKitFor48kHzDevice)->Unit(benchmark::kMillisecond)->Iterations(3);

void printSummary()
{
    const auto& w = workload();
    std::printf("\nGroove: %d bars at 180 bpm, %zu note-ons (MIDI file of %zu bytes), %.1f s of audio, "
                "%.0f Hz, %d-frame blocks, reverb on in both, one thread each\n",
                bars, w.notes.size(), w.midiFileBytes, w.audioSeconds(), sampleRate, blockSize);
    std::printf("Kit: %zu samples rendered from %s, stored as 16-bit FLAC (%.1f MB) and decoded (%.1f MB held)\n",
                w.kit.sounds.size(), soundFontPath.c_str(), static_cast<double>(w.kit.flacBytes) / 1e6,
                static_cast<double>(w.kit.decodedBytes) / 1e6);
    for (const auto& [name, f] : figures)
        std::printf("%-40s %8.1f s of audio per CPU second   busy voices: %.1f on average, %d at most\n", name.c_str(),
                    f.realtimeFactor(), f.averageVoices(), f.peakVoices);
    std::printf("(KelvantoSynth: %d stereo voices; libfluidsynth: %d mono voices, two per stereo drum sample)\n",
                KelvantoSynth::voiceCount, 2 * KelvantoSynth::voiceCount);
    // Every goal is given only a figure that was measured; an unmeasured one fails the verdict.
    auto& goals = kelvanto::bench::goals();
    const auto ours = figures.find("KelvantoSynth");
    const auto theirs = figures.find("libfluidsynth");
    const auto at48kHz = figures.find("KelvantoSynth at 48 kHz");
    const auto measured = [&](auto found) { return found != figures.end() && found->second.realtimeFactor() > 0.0; };
    if (measured(ours))
        goals.measured(realTimeGoal, ours->second.realtimeFactor());
    if (measured(ours) && measured(theirs))
        goals.measured(againstFluidGoal, ours->second.realtimeFactor() / theirs->second.realtimeFactor());
    // CPU per second of audio at 48 kHz over the same at 44.1 kHz.
    if (measured(ours) && measured(at48kHz))
        goals.measured(deviceRateGoal, ours->second.realtimeFactor() / at48kHz->second.realtimeFactor());
    goals.print();
}

}  // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    kelvanto::bench::goals().declare({realTimeGoal, againstFluidGoal, deviceRateGoal});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
