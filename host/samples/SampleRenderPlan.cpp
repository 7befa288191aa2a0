/*
 * Turns two fixed instrument tables into the flat list of render jobs that the sample build works
 * through. builtInKits holds the tables, and makeSampleJobs walks them kit by kit, instrument by
 * instrument and layer by layer, giving each sample its file name, resource name, velocity and
 * detune. Jobs refer back to their kit and instrument by index, so the table order fixes both
 * those indices and the embedding order. Nothing is rendered here.
 */
#include "SampleRenderPlan.h"

#include <cstdio>

namespace kelvanto::samples {

namespace {

// General MIDI percussion notes.
constexpr int kick = 36;
constexpr int snare = 38;
constexpr int electricSnare = 40;  // brighter and harder than 38: the nearest General MIDI rimshot
constexpr int lowFloorTom = 41;
constexpr int closedHiHat = 42;
constexpr int highFloorTom = 43;
constexpr int pedalHiHat = 44;
constexpr int lowTom = 45;
constexpr int openHiHat = 46;
constexpr int crashCymbal1 = 49;
constexpr int highTom = 50;
constexpr int rideCymbal = 51;
constexpr int chineseCymbal = 52;
constexpr int rideBell = 53;
constexpr int crashCymbal2 = 57;
constexpr int highWoodBlock = 76;
constexpr int lowWoodBlock = 77;

// The font's drum bank programs.
constexpr int standardPrograms[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr int jazzPrograms[] = {32, 33, 34, 35, 36};

// Variants inside a layer step down from its top velocity by this much ...
constexpr int variantVelocityStep = 3;
// ... and move away from the first variant's pitch by this much more each.
constexpr int variantDetuneStepCents = 8;

// The first program, 32, is the reference that the build compares the other four with before using
// them as variants.
Kit makeJazzKit()
{
    Kit kit{"Jazz", "Jazz_", {std::begin(jazzPrograms), std::end(jazzPrograms)}, {}};
    // The folder name doubles as the file stem, so the first kick becomes
    // "Jazz_Kick_Kick_1_[xsft].flac".
    const auto add = [&kit](const char* folder, int perLayer, int note) {
        kit.instruments.push_back({folder, folder, {perLayer, perLayer, perLayer, perLayer}, "xsft", Numbering::plain, note});
    };
    add("Crash_2", 2, crashCymbal2);
    add("Crash_Ride", 4, crashCymbal1);
    add("HiHat", 4, closedHiHat);
    add("HiHat_Open", 4, openHiHat);
    add("Hi_Floor_Tom", 4, highFloorTom);
    add("Hi_Tom", 4, highTom);
    add("Kick", 4, kick);
    add("Pedal_HH", 4, pedalHiHat);
    add("Ride", 4, rideCymbal);
    add("Ride_Bel", 4, rideBell);
    add("Rimshot", 4, electricSnare);
    add("Snare", 4, snare);
    return kit;
}

Kit makeStandardKit()
{
    Kit kit{"Standard", "SampleLibraries_Standard_", {std::begin(standardPrograms), std::end(standardPrograms)}, {}};
    auto& list = kit.instruments;
    list.push_back({"China", "ChinaR", {2, 2, 2, 2}, "xsft", Numbering::twoDigits, chineseCymbal});
    list.push_back({"Crash_1", "Crash_1", {2, 2, 2, 2}, "xsft", Numbering::plain, crashCymbal1});
    list.push_back({"Crash_2", "Crash_2", {2, 2, 2, 2}, "xsft", Numbering::plain, crashCymbal2});
    list.push_back({"HiHat", "Hihat", {5, 5, 5, 5}, "xsft", Numbering::twoDigits, closedHiHat});
    list.push_back({"HiHat_Open", "Hihat_Open", {5, 5, 5, 5}, "xsft", Numbering::twoDigits, openHiHat});
    // Uses the same note as the open hi-hat; only the articulation, which damps the stroke after
    // rendering, sets the two apart.
    list.push_back(
        {"HiHat_Semi_Open", "Hihat_Semi", {5, 5, 5, 5}, "xsft", Numbering::twoDigits, openHiHat, Articulation::halfOpenHiHat});
    list.push_back({"Hi_Floor_Tom", "Hi_Floor_Tom", {3, 5, 5, 5}, "xsft", Numbering::floorTomPair, highFloorTom});
    list.push_back({"Hi_Tom", "Tom01", {2, 5, 5, 5}, "xsft", Numbering::twoDigits, highTom});
    list.push_back({"Kick", "Kick", {4, 4, 5, 5}, "xsoft", Numbering::twoDigits, kick});
    list.push_back({"Low_Floor_Tom", "Tom03", {3, 5, 5, 5}, "xsft", Numbering::twoDigits, lowFloorTom});
    list.push_back({"Low_Tom", "Tom02", {2, 4, 5, 5}, "xsft", Numbering::twoDigits, lowTom});
    // Three empty layers yield no jobs, so the single hard stroke still gets number 01.
    list.push_back({"Pedal_HH", "Hihat_Foot", {0, 0, 0, 1}, "xsft", Numbering::twoDigits, pedalHiHat});
    list.push_back({"Ride", "Ride_Bow", {4, 4, 4, 4}, "xsft", Numbering::twoDigits, rideCymbal});
    list.push_back({"Ride_Bell", "Ride_Bell", {4, 4, 4, 4}, "xsft", Numbering::twoDigits, rideBell});
    list.push_back({"Rimshot", "Rimshot", {5, 5, 5, 5}, "xsoft", Numbering::twoDigits, electricSnare});
    list.push_back({"Snare", "Snare", {5, 5, 5, 5}, "xsoft", Numbering::twoDigits, snare});
    return kit;
}

// Pads to at least two digits: 7 gives "07", while 100 would keep all three.
std::string twoDigitNumber(int number)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%02d", number);
    return text;
}

// For the seventh Hi_Floor_Tom of the Standard kit this gives
// "SampleLibraries_Standard_Hi_Floor_Tom_Hi_Floor_Tom_7-Tom03_07_[soft].flac". A new Numbering
// value needs its own case, since otherwise the number drops out and samples of one layer share a
// name.
std::string fileNameFor(const Kit& kit, const Instrument& instrument, int runningNumber, const std::string& layerWord)
{
    std::string numbered;
    switch (instrument.numbering) {
    case Numbering::plain:
        numbered = instrument.fileStem + "_" + std::to_string(runningNumber);
        break;
    case Numbering::twoDigits:
        numbered = instrument.fileStem + "_" + twoDigitNumber(runningNumber);
        break;
    case Numbering::floorTomPair:
        numbered = instrument.fileStem + "_" + std::to_string(runningNumber) + "-Tom03_" + twoDigitNumber(runningNumber);
        break;
    }
    return kit.fileNamePrefix + instrument.folder + "_" + numbered + "_[" + layerWord + "].flac";
}

// Kit and instrument indices stay at -1, so check isClick before indexing with them. The build
// scales clicks to a fixed peak, so the velocity here shapes their timbre rather than their final
// level.
SampleJob makeClick(const char* fileName, int note, bool accented)
{
    SampleJob job;
    job.originalFilename = fileName;
    job.resourceName = resourceNameForFile(fileName);
    job.generalMidiNote = note;
    job.velocity = accented ? 127 : 100;
    job.isClick = true;
    job.isAccentedClick = accented;
    return job;
}

}  // namespace

// Built on the first call and shared from then on, so references into it stay valid while the jobs
// are processed.
const std::vector<Kit>& builtInKits()
{
    static const std::vector<Kit> kits{makeJazzKit(), makeStandardKit()};
    return kits;
}

// The layer must be 0 to 3, as the lookup is unchecked. Layer 0 gives 32, 29, 26, 23, 20 for its
// first five variants; the lower bound would first apply at variant 11, where 32 - 33 falls below
// 1.
int velocityForVariant(int layer, int variant)
{
    const auto [low, high] = layerVelocityRanges[static_cast<std::size_t>(layer)];
    const int velocity = high - variant * variantVelocityStep;
    return velocity < low ? low : velocity;
}

int detuneCentsForVariant(int variant)
{
    // Integer division pairs the variants: 0 to 4 give steps 0, 1, 1, 2, 2 and so offsets of 0,
    // +8, -8, +16, -16 cents.
    const int step = (variant + 1) / 2;
    return (variant % 2 == 1 ? 1 : -1) * step * variantDetuneStepCents;
}

// The tables add up to 184 Jazz and 244 Standard samples, which with the two clicks makes 430
// jobs.
std::vector<SampleJob> makeSampleJobs()
{
    std::vector<SampleJob> jobs;
    const auto& kits = builtInKits();
    for (std::size_t k = 0; k < kits.size(); ++k) {
        const Kit& kit = kits[k];
        for (std::size_t i = 0; i < kit.instruments.size(); ++i) {
            const Instrument& instrument = kit.instruments[i];
            // Only the softest layer's word differs between instruments.
            const std::string layerWords[4] = {instrument.softestLayerWord, "soft", "med", "hard"};
            int runningNumber = 0;
            for (int layer = 0; layer < 4; ++layer) {
                for (int variant = 0; variant < instrument.samplesPerLayer[static_cast<std::size_t>(layer)]; ++variant) {
                    SampleJob job;
                    // The number runs on across layers while the variant restarts at 0: the
                    // Standard kick, with 4, 4, 5 and 5 samples, has 1-4, 5-8, 9-13 and 14-18.
                    job.originalFilename = fileNameFor(kit, instrument, ++runningNumber, layerWords[layer]);
                    job.resourceName = resourceNameForFile(job.originalFilename);
                    job.kitIndex = static_cast<int>(k);
                    job.instrumentIndex = static_cast<int>(i);
                    job.layer = layer;
                    job.variant = variant;
                    job.velocity = velocityForVariant(layer, variant);
                    job.detuneCents = detuneCentsForVariant(variant);
                    job.generalMidiNote = instrument.generalMidiNote;
                    job.articulation = instrument.articulation;
                    jobs.push_back(std::move(job));
                }
            }
        }
    }
    jobs.push_back(makeClick("metronome_high.flac", highWoodBlock, true));
    jobs.push_back(makeClick("metronome.flac", lowWoodBlock, false));
    return jobs;
}

// "Tom_7-Tom03_07_[soft].flac" becomes "Tom_7Tom03_07_soft_flac". File names that differ only in
// dropped characters would map to one resource name, and the build names its FLAC files after it,
// so they must differ elsewhere.
std::string resourceNameForFile(const std::string& fileName)
{
    std::string name;
    for (const char c : fileName) {
        if (c == '.' || c == ' ')
            name += '_';
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            name += c;
    }
    return name;
}

}  // namespace kelvanto::samples
