#include "FluidDrumRenderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kelvanto::samples {

namespace {

constexpr int drumChannel = 9;  // MIDI channel 10
constexpr int drumBank = 128;
constexpr int framesPerBlock = 64;  // FluidSynth's own block size
constexpr int warmUpNote = 36;
// The pitch wheel's centre and its reach: the font's default bend range of two semitones.
constexpr int pitchWheelCentre = 8192;
constexpr double pitchWheelRangeCents = 200.0;

}  // namespace

FluidDrumRenderer::FluidDrumRenderer(const std::string& soundFontPath)
{
    // Warnings about the font's minor flaws would only clutter the build's output.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);

    settings = new_fluid_settings();
    if (settings == nullptr)
        throw std::runtime_error("cannot create FluidSynth settings");
    fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
    fluid_settings_setnum(settings, "synth.gain", 1.0);  // float output: the level is set per kit later
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.polyphony", 64);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);

    synth = new_fluid_synth(settings);
    if (synth == nullptr) {
        delete_fluid_settings(settings);
        throw std::runtime_error("cannot create a FluidSynth synthesiser");
    }
    soundFontId = fluid_synth_sfload(synth, soundFontPath.c_str(), 0);
    if (soundFontId == FLUID_FAILED) {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        throw std::runtime_error("cannot load the sound font " + soundFontPath);
    }
    // The very first stroke of a new synthesiser differs slightly from every later one; spend it
    // here so that no stroke depends on what ran before it.
    renderStroke(0, warmUpNote, 100, 0.1);
}

FluidDrumRenderer::~FluidDrumRenderer()
{
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}

StereoAudio FluidDrumRenderer::renderStroke(int program, int note, int velocity, double maxSeconds, int detuneCents)
{
    // A full reset leaves no voice, controller or filter state behind from the previous stroke.
    fluid_synth_system_reset(synth);
    if (fluid_synth_program_select(synth, drumChannel, soundFontId, drumBank, program) != FLUID_OK)
        throw std::runtime_error("the sound font has no drum program " + std::to_string(program));
    if (detuneCents != 0) {
        const double bend = std::clamp(detuneCents / pitchWheelRangeCents, -1.0, 1.0) * pitchWheelCentre;
        fluid_synth_pitch_bend(synth, drumChannel, std::clamp(pitchWheelCentre + static_cast<int>(std::lround(bend)), 0, 16383));
    }
    fluid_synth_noteon(synth, drumChannel, note, velocity);

    const auto maxFrames = static_cast<std::size_t>(maxSeconds * sampleRate);
    StereoAudio audio;
    audio.left.reserve(maxFrames);
    audio.right.reserve(maxFrames);
    float left[framesPerBlock];
    float right[framesPerBlock];
    while (audio.frames() < maxFrames) {
        fluid_synth_write_float(synth, framesPerBlock, left, 0, 1, right, 0, 1);
        audio.left.insert(audio.left.end(), left, left + framesPerBlock);
        audio.right.insert(audio.right.end(), right, right + framesPerBlock);
        if (fluid_synth_get_active_voice_count(synth) == 0)
            break;
    }
    // Voices switched off here are freed only by the next rendered block.
    fluid_synth_all_sounds_off(synth, -1);
    fluid_synth_write_float(synth, framesPerBlock, left, 0, 1, right, 0, 1);
    return audio;
}

}  // namespace kelvanto::samples
