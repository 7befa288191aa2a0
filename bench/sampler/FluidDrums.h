#pragma once
// libfluidsynth with the General MIDI sound font, for two jobs: rendering the drum samples of the
// benchmark's kit (stored as FLAC in memory and decoded, as the app's embedded samples are), and
// playing the same groove itself for comparison.

#include "Synth/KelvantoSamplerSound.h"

#include <memory>
#include <string>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace sampler_bench {

// One fluidsynth instance with the sound font loaded; `effects` switches its reverb on.
class FluidInstance {
public:
    FluidInstance(const std::string& soundFontPath, double sampleRate, int polyphony, bool effects);
    ~FluidInstance();
    FluidInstance(const FluidInstance&) = delete;
    FluidInstance& operator=(const FluidInstance&) = delete;

    bool isReady() const { return ready; }
    _fluid_synth_t* synth() const { return fluidSynth; }
    static constexpr int drumChannel = 9;  // MIDI channel 10

private:
    _fluid_hashtable_t* settings = nullptr;
    _fluid_synth_t* fluidSynth = nullptr;
    bool ready = false;
};

struct DrumKit {
    std::vector<KelvantoSamplerSound::Ptr> sounds;
    size_t flacBytes = 0;
    size_t decodedBytes = 0;
};

// Four velocity layers (1-32, 33-64, 65-96, 97-127) with two variants each for every note, rendered
// dry, tails trimmed at -60 dB, the kit's loudest sample at -1 dBFS, 16-bit stereo FLAC, decoded.
DrumKit makeFlacKit(const std::string& soundFontPath, const std::vector<int>& notes, double sampleRate);

}  // namespace sampler_bench
