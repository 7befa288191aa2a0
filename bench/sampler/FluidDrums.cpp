/*
 * Wraps a libfluidsynth synth and uses it to build the drum kit in memory. makeFlacKit first
 * renders every note at eight velocities while tracking the loudest peak, then scales each sample,
 * encodes it to FLAC and decodes it into a sampler sound. The passes cannot be merged, because the
 * shared gain is known only after the last stroke. If the synth is not ready, the kit comes back
 * with no sounds.
 */
#include "FluidDrums.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>

namespace sampler_bench {

FluidInstance::FluidInstance(const std::string& soundFontPath, double sampleRate, int polyphony, bool effects)
{
    // A null handler silences a level. Handlers are global to the process, so this also affects
    // other instances.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
    fluid_settings_setint(settings, "synth.polyphony", polyphony);
    fluid_settings_setint(settings, "synth.reverb.active", effects ? 1 : 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    // One core keeps rendering on the calling thread, whose CPU clock is the one the benchmark
    // reads.
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluidSynth = new_fluid_synth(settings);
    ready = fluidSynth != nullptr && fluid_synth_sfload(fluidSynth, soundFontPath.c_str(), 1) != FLUID_FAILED;
}

FluidInstance::~FluidInstance()
{
    // The synth refers to its settings, so it has to be deleted before them.
    if (fluidSynth != nullptr)
        delete_fluid_synth(fluidSynth);
    if (settings != nullptr)
        delete_fluid_settings(settings);
}

namespace {

struct LayerStroke {
    int velocityMin;
    int velocityMax;
    int strokeVelocity;
};

// Two strokes inside each of the four layers.
constexpr LayerStroke layerStrokes[] = {
    {1, 32, 12}, {1, 32, 26}, {33, 64, 42}, {33, 64, 58}, {65, 96, 74}, {65, 96, 90}, {97, 127, 106}, {97, 127, 124},
};

constexpr double longestSampleSeconds = 4.0;
constexpr float tailThreshold = 0.001f;  // -60 dB below the sample's peak
constexpr float kitPeak = 0.891f;  // -1 dBFS

juce::AudioBuffer<float> renderStroke(FluidInstance& fluid, int note, int velocity, double sampleRate)
{
    const int maxFrames = static_cast<int>(longestSampleSeconds * sampleRate);
    juce::AudioBuffer<float> audio(2, maxFrames);
    fluid_synth_noteon(fluid.synth(), FluidInstance::drumChannel, note, velocity);
    fluid_synth_write_float(fluid.synth(), maxFrames, audio.getWritePointer(0), 0, 1, audio.getWritePointer(1), 0, 1);
    fluid_synth_all_sounds_off(fluid.synth(), FluidInstance::drumChannel);
    // Renders and discards 4096 frames so that what is left of this stroke does not leak into the
    // start of the next one.
    std::vector<float> flush(4096 * 2);
    fluid_synth_write_float(fluid.synth(), 4096, flush.data(), 0, 2, flush.data(), 1, 2);

    // The cut is relative to this stroke's own peak: with a peak of 0.5, trailing frames go while
    // both channels are below 0.0005. At least 64 frames remain. A silent stroke has a limit of 0,
    // which no sample is below, so it keeps its full length.
    const float peak = audio.getMagnitude(0, maxFrames);
    int length = maxFrames;
    while (length > 64 &&
           std::max(std::abs(audio.getSample(0, length - 1)), std::abs(audio.getSample(1, length - 1))) < peak * tailThreshold)
        --length;
    audio.setSize(2, length, true);
    return audio;
}

juce::MemoryBlock encodeFlac(const juce::AudioBuffer<float>& audio, double sampleRate)
{
    juce::MemoryBlock bytes;
    juce::FlacAudioFormat flac;
    auto* stream = new juce::MemoryOutputStream(bytes, false);
    std::unique_ptr<juce::AudioFormatWriter> writer(flac.createWriterFor(stream, sampleRate, 2, 16, {}, 5));
    // The writer owns the stream only once it has been created, so on failure the stream is
    // deleted here.
    if (writer == nullptr) {
        delete stream;
        return {};
    }
    writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
    writer.reset();  // flushes the stream into `bytes`
    return bytes;
}

}  // namespace

DrumKit makeFlacKit(const std::string& soundFontPath, const std::vector<int>& notes, double sampleRate)
{
    DrumKit kit;
    FluidInstance fluid(soundFontPath, sampleRate, 256, false);
    if (!fluid.isReady())
        return kit;

    struct Rendered {
        int note;
        LayerStroke layer;
        juce::AudioBuffer<float> audio;
    };
    // Holds all the audio until the gain is known, with the note and layer each sample needs
    // later.
    std::vector<Rendered> rendered;
    float loudest = 0.0f;
    for (int note : notes)
        for (const auto& layer : layerStrokes) {
            rendered.push_back({note, layer, renderStroke(fluid, note, layer.strokeVelocity, sampleRate)});
            loudest = std::max(loudest, rendered.back().audio.getMagnitude(0, rendered.back().audio.getNumSamples()));
        }

    // The font renders quietly: one gain for the whole kit keeps the steps between layers and drums.
    const float kitGain = loudest > 0.0f ? kitPeak / loudest : 1.0f;
    juce::FlacAudioFormat flac;
    int variant = 0;
    for (auto& sample : rendered) {
        sample.audio.applyGain(kitGain);
        const auto bytes = encodeFlac(sample.audio, sampleRate);
        // Counted before decoding, so a sample that cannot be read back still adds to this total
        // but not to the sounds.
        kit.flacBytes += bytes.getSize();
        // The input stream does not copy `bytes`, which therefore has to outlive the reader;
        // declaring it first ensures that.
        std::unique_ptr<juce::AudioFormatReader> reader(flac.createReaderFor(new juce::MemoryInputStream(bytes, false), true));
        if (reader == nullptr)
            continue;
        // The counter runs across the whole kit, so ids stay unique: if all eight strokes of note
        // 36 decode, note 38 starts at bench_38_8.
        const auto id = "bench_" + juce::String(sample.note) + "_" + juce::String(variant++);
        kit.sounds.emplace_back(
            new KelvantoSamplerSound(id, *reader, sample.note, sample.layer.velocityMin, sample.layer.velocityMax, 20.0, id));
        kit.decodedBytes += kit.sounds.back()->getFrames().bytes();
    }
    return kit;
}

}  // namespace sampler_bench
