#pragma once
// What the sample build step renders: the instruments of the "Jazz" and "Standard" kits and the two
// metronome clicks, each mapped to a General MIDI drum sound, in the order the resources are embedded.

#include <array>
#include <string>
#include <vector>

namespace kelvanto::samples {

// How the running number of a sample appears in its file name.
enum class Numbering {
    plain,  // 1, 2, ... 16
    twoDigits,  // 01, 02, ... 20
    floorTomPair,  // "Hi_Floor_Tom_7-Tom03_07": the number plain, then again with two digits
};

// How the rendered General MIDI sound is shaped afterwards.
enum class Articulation {
    asRendered,
    halfOpenHiHat,  // an open hi-hat whose sizzle is damped early, as a half-closed pedal does
};

struct Instrument {
    std::string folder;  // the library folder, e.g. "Hi_Floor_Tom"
    std::string fileStem;  // the file name before its running number, e.g. "Tom03"
    std::array<int, 4> samplesPerLayer;  // softest, soft, medium, hard
    std::string softestLayerWord;  // "xsft" or "xsoft"
    Numbering numbering;
    int generalMidiNote;
    Articulation articulation = Articulation::asRendered;
};

struct Kit {
    std::string name;  // "Jazz"
    std::string fileNamePrefix;  // what every file name of the kit starts with
    std::vector<int> drumPresets;  // programs of the font's drum bank, the kit's main preset first
    std::vector<Instrument> instruments;
};

// One resource to make. Drum samples belong to a kit and an instrument; clicks to neither.
struct SampleJob {
    std::string originalFilename;
    std::string resourceName;
    int kitIndex = -1;
    int instrumentIndex = -1;
    int layer = 0;  // 0 softest .. 3 hard
    int variant = 0;  // position inside its layer
    int velocity = 127;  // the MIDI velocity the font renders the stroke at
    int detuneCents = 0;  // pitch offset of the stroke, so that the variants of a layer differ
    int generalMidiNote = 0;
    Articulation articulation = Articulation::asRendered;
    bool isClick = false;
    bool isAccentedClick = false;
};

// The lowest and highest MIDI velocity of each layer.
inline constexpr std::array<std::array<int, 2>, 4> layerVelocityRanges{{{1, 32}, {33, 64}, {65, 96}, {97, 127}}};

// The two kits, "Jazz" first.
const std::vector<Kit>& builtInKits();

// Every resource in embedding order: the "Jazz" samples, the "Standard" samples, then the accented
// click ("metronome_high.flac") and the normal click ("metronome.flac").
std::vector<SampleJob> makeSampleJobs();

// The resource name of a file: "." and spaces become "_", every other character that is not a
// letter, digit or "_" is dropped.
std::string resourceNameForFile(const std::string& fileName);

// The velocity a layer's variant is rendered at: the top of the layer, then a few steps below it.
// The font's timbre follows the velocity; the level is evened out within the layer afterwards.
int velocityForVariant(int layer, int variant);

// The pitch offset of a layer's variant: none for the first, then alternately up and down by a
// few cents more each time, as a drum sounds slightly different from stroke to stroke.
int detuneCentsForVariant(int variant);

}  // namespace kelvanto::samples
