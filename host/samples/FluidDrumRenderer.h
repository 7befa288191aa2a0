#pragma once
// Renders single drum strokes from a General MIDI sound font with FluidSynth, offline: no audio
// driver, no reverb or chorus, 44100 Hz, 32-bit float stereo. The same stroke always renders to the
// same samples, whatever was rendered before it.

#include <fluidsynth.h>

#include <string>
#include <vector>

namespace kelvanto::samples {

struct StereoAudio {
    std::vector<float> left;
    std::vector<float> right;

    std::size_t frames() const { return left.size(); }
};

class FluidDrumRenderer {
public:
    static constexpr int sampleRate = 44100;

    // Loads the font; throws std::runtime_error when it cannot be read.
    explicit FluidDrumRenderer(const std::string& soundFontPath);
    ~FluidDrumRenderer();

    FluidDrumRenderer(const FluidDrumRenderer&) = delete;
    FluidDrumRenderer& operator=(const FluidDrumRenderer&) = delete;

    // One stroke of `note` from program `program` of the drum bank, until the font's voices have
    // ended or `maxSeconds` have been rendered, `detuneCents` (within a whole tone) off its pitch.
    StereoAudio renderStroke(int program, int note, int velocity, double maxSeconds, int detuneCents = 0);

private:
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int soundFontId = -1;
};

}  // namespace kelvanto::samples
