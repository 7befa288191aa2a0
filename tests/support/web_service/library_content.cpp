/*
 * Builds the two sample libraries and the two drum kits as response models and returns them as
 * JSON. A library starts from a table of sound folders; the names in expectedSampleCatalogue are
 * then sorted into those folders as samples, and parts without catalogue samples are appended. A
 * name that fits no folder, or whose path does not lead back to it, throws std::logic_error, so
 * that catalogue and tables cannot drift apart unnoticed. The kits name sounds by id only, so the
 * ids in the tables and in authoredDrumKits() must be changed together.
 */
#include "web_service/authored_content.h"

#include "models/responses/drum_kit_response.h"
#include "models/responses/library_response.h"
#include "services/database/sample_resource_name.h"
#include "support/sample_catalogue.h"

#include <algorithm>
#include <span>
#include <stdexcept>

namespace kelvanto::testing {

namespace {

struct SoundFolder {
    // Matched letter by letter and followed by "_"; it is also the folder in the sample and
    // picture paths.
    const char* folder;  // the folder part of the catalogue name
    const char* soundName;
    std::int64_t midiNote;
    // Must be unique within a library, because samples are attached to the first part with this
    // id.
    std::int64_t partId;
    // The id the kits' pads refer to. It can differ from partId: Standard's Rimshot is part 23 but
    // sound 28.
    std::int64_t soundId;
    const char* color;
};

// Standard keeps the built-in library's part and sound ids, so that the update replaces them in place.
constexpr SoundFolder standardFolders[] = {
    {"Kick", "Kick", 36, 1, 1, "#FFFF027C"},
    {"Snare", "Snare", 38, 2, 2, "#FF6B86F5"},
    {"Low_Floor_Tom", "Low Floor Tom", 41, 3, 3, "#FF7330F3"},
    {"Hi_Floor_Tom", "Hi Floor Tom", 43, 4, 4, "#FF7330F3"},
    {"Low_Tom", "Low Tom", 45, 5, 5, "#FFFF7933"},
    {"Hi_Tom", "Hi Tom", 50, 6, 6, "#FF007E7E"},
    {"HiHat", "HiHat", 42, 7, 7, "#FF00FE90"},
    {"HiHat_Open", "HiHat Open", 46, 8, 8, "#FF00FE90"},
    {"HiHat_Semi_Open", "HiHat Semi Open", 146, 9, 9, "#FF00FE90"},
    {"Pedal_HH", "HiHat Pedal", 44, 10, 10, "#FF00FE90"},
    {"Ride", "Ride", 51, 11, 11, "#FF0033F3"},
    {"China", "China", 52, 13, 13, "#FF00FE55"},
    {"Crash_1", "Crash 1", 49, 14, 14, "#FF00FFFD"},
    {"Crash_2", "Crash 2", 57, 15, 15, "#FF00FFFD"},
    {"Ride_Bell", "Ride Bell", 53, 22, 27, "#FF0033F3"},
    {"Rimshot", "Rimshot", 37, 23, 28, "#FF6B86F5"},
};

// Ids start at 101, clear of Standard's. "Ride_Bel" has to stay as spelled to match names that
// start with "Jazz_Ride_Bel_"; a name with "Ride_Bell_" would not match it and would land in
// "Ride".
constexpr SoundFolder jazzFolders[] = {
    {"Kick", "Kick", 36, 101, 101, "#FFFF027C"},
    {"Snare", "Snare", 38, 102, 102, "#FF6B86F5"},
    {"Rimshot", "Rimshot", 37, 103, 103, "#FF6B86F5"},
    {"Hi_Floor_Tom", "Hi Floor Tom", 43, 104, 104, "#FF7330F3"},
    {"Hi_Tom", "Hi Tom", 50, 105, 105, "#FF007E7E"},
    {"HiHat", "HiHat", 42, 106, 106, "#FF00FE90"},
    {"HiHat_Open", "HiHat Open", 46, 107, 107, "#FF00FE90"},
    {"Pedal_HH", "HiHat Pedal", 44, 108, 108, "#FF00FE90"},
    {"Ride", "Ride", 51, 109, 109, "#FF0033F3"},
    {"Ride_Bel", "Ride Bell", 53, 110, 110, "#FF0033F3"},
    {"Crash_2", "Crash 2", 57, 111, 111, "#FF00FFFD"},
    {"Crash_Ride", "Crash Ride", 49, 112, 112, "#FF00FFFD"},
};

// The built-in library's stand placeholders and metronome, kept in the update.
struct SilentPart {
    std::int64_t partId;
    const char* folder;
    const char* soundName;
    std::int64_t soundId;
    // 0 for the stands; only the metronome has a note of its own.
    std::int64_t midiNote;
};

// Part and sound ids run apart here: the snare stand is part 17 with sound 18, and the Standard
// kit asks for 18.
constexpr SilentPart standardExtras[] = {
    {16, "Metronome", "Metronome", 16, 75},
    {17, "Snare_Stand", "Snare Stand Placeholder", 18, 0},
    {18, "Ride_Stand", "Ride Stand Placeholder", 19, 0},
    {19, "HiHat_Stand", "HiHat Stand Placeholder", 20, 0},
    {20, "Crash_1_Stand", "Crash 1 Stand Placeholder", 21, 0},
    {21, "TomHolder", "Tom Holder Stand Placeholder", 22, 0},
};

// The Jazz library's stands, so that its cymbals and snare are drawn standing on something.
constexpr SilentPart jazzExtras[] = {
    {113, "Snare_Stand", "Snare Stand Placeholder", 113, 0},
    {114, "Ride_Stand", "Ride Stand Placeholder", 114, 0},
    {115, "HiHat_Stand", "HiHat Stand Placeholder", 115, 0},
    {116, "Crash_Ride_Stand", "Crash Ride Stand Placeholder", 116, 0},
    {117, "Crash_2_Stand", "Crash 2 Stand Placeholder", 117, 0},
};

// Both ends belong to the range.
struct VelocityRange {
    std::int64_t min, max;
};

// The four ranges cover 1 to 127 without gap or overlap. The quietest layer has two spellings, and
// any layer not named here counts as the loudest.
VelocityRange velocitiesOfLayer(const std::string& layer)
{
    if (layer == "xsft" || layer == "xsoft")
        return {1, 32};
    if (layer == "soft")
        return {33, 64};
    if (layer == "med")
        return {65, 96};
    return {97, 127};
}

// Builds one library from the catalogue names that start with `namePrefix`: each name becomes a
// sample of the folder it names, with a file path that the app turns back into exactly that name.
// Part pictures are named as the app ships them: "SampleLibraries/<library>/<folder>/image.png".
LibraryResponse libraryFromCatalogue(std::int64_t id, const std::string& name, const std::string& version,
                                     const std::string& namePrefix, const std::string& pathPrefix, const SoundFolder* folders,
                                     std::size_t folderCount, std::int64_t firstSampleId)
{
    // Holds pointers into `folders`, so that the search order can change while the parts keep the
    // table's order.
    std::vector<const SoundFolder*> byLength;
    for (std::size_t index = 0; index < folderCount; ++index)
        byLength.push_back(&folders[index]);
    // "HiHat_Open" must win over "HiHat", "Ride_Bell" over "Ride".
    std::sort(byLength.begin(), byLength.end(), [](const SoundFolder* a, const SoundFolder* b) {
        // Folders of equal length may come in either order: two different ones cannot both match
        // the same name.
        return std::string(a->folder).size() > std::string(b->folder).size();
    });

    LibraryResponse library{id, name, version, {}};
    // Parts are made before any sample is read, so a folder without samples still has its part and
    // the lookup by part id below finds one.
    for (std::size_t index = 0; index < folderCount; ++index) {
        const auto& folder = folders[index];
        library.parts.push_back(PartResponse{folder.partId, "SampleLibraries/" + name + "/" + folder.folder + "/image.png",
                                             folder.color, SoundResponse{folder.soundId, folder.soundName, folder.midiNote, {}}});
    }

    // Ids follow the catalogue's order, so a name inserted there shifts the ids of the library's
    // later samples.
    std::int64_t sampleId = firstSampleId;
    for (const auto catalogueName : expectedSampleCatalogue) {
        const std::string sampleName(catalogueName);
        // Skips the names of other libraries; the prefix is cut off before the folder is looked
        // up.
        if (sampleName.rfind(namePrefix, 0) != 0)
            continue;
        const std::string rest = sampleName.substr(namePrefix.size());
        const auto folder = std::find_if(byLength.begin(), byLength.end(), [&](const SoundFolder* candidate) {
            // The added "_" makes the match end at a word: "Crash_2" does not match
            // "Crash_21_...". "HiHat_Open_..." still matches "HiHat" too, which is why the longer
            // folder is tried first.
            return rest.rfind(std::string(candidate->folder) + "_", 0) == 0;
        });
        if (folder == byLength.end())
            throw std::logic_error("no sound folder for the catalogue name " + sampleName);
        // "<file>_<layer>_flac" -> "<folder>/<file>_[<layer>].flac"
        std::string file = rest.substr(std::string((*folder)->folder).size() + 1);
        // Cuts by length alone, so the name is expected to end in "_flac".
        file = file.substr(0, file.size() - std::string("_flac").size());
        // The layer is what follows the last "_". In Standard, the rest "HiHat_Open_hit_med_flac"
        // leaves "hit_med", then the layer "med" and the path
        // "SampleLibraries/Standard/HiHat_Open/hit_[med].flac".
        const auto layerStart = file.rfind('_');
        const std::string layer = file.substr(layerStart + 1);
        const std::string soundFile = pathPrefix + (*folder)->folder + "/" + file.substr(0, layerStart) + "_[" + layer + "].flac";
        // Converts the path with the app's own function, so a wrong split of the name stops here
        // instead of yielding a sample under another name.
        if (sampleResourceName(soundFile) != sampleName)
            throw std::logic_error("the authored path " + soundFile + " does not name " + sampleName);

        // Needs no check for end(): the parts were made from the same table as the folder found
        // above.
        auto part = std::find_if(library.parts.begin(), library.parts.end(),
                                 [&](const PartResponse& candidate) { return candidate.id == (*folder)->partId; });
        const auto velocities = velocitiesOfLayer(layer);
        part->sound.samples.push_back(SampleResponse{sampleId++, velocities.min, velocities.max, soundFile});
    }
    // A sound with a single sample plays it at every velocity.
    for (auto& part : library.parts)
        if (part.sound.samples.size() == 1) {
            // A lone "med" sample would otherwise cover 65 to 96 only, with no sample for 1 to 64
            // and 97 to 127.
            part.sound.samples.front().velocityMin = 1;
            part.sound.samples.front().velocityMax = 127;
        }
    return library;
}

// Adds the silent parts (stands, and Standard's metronome) whose pictures the library's kits show.
void addSilentParts(LibraryResponse& library, std::span<const SilentPart> extras)
{
    // Appends behind the catalogue's parts, so it has to run on a finished library. The stands get
    // a sound with an empty sample list.
    for (const auto& extra : extras) {
        SoundResponse sound{extra.soundId, extra.soundName, extra.midiNote, {}};
        // The metronome's sample is written out by hand, with its full velocity range. Its id 1999
        // lies above the ids counted up from 1001 as long as the catalogue has fewer than 999
        // Standard names.
        if (std::string(extra.folder) == "Metronome")
            sound.samples.push_back(SampleResponse{1999, 1, 127, "SampleLibraries/Standard/Metronome/metronome.flac"});
        library.parts.push_back(PartResponse{extra.partId, "SampleLibraries/" + library.name + "/" + extra.folder + "/image.png",
                                             "#FFFFFFFF", sound});
    }
}

LibraryResponse standardLibrary()
{
    // The two prefixes describe the same place, once as in catalogue names with "_" and once as a
    // path with "/"; they must be changed together.
    auto library = libraryFromCatalogue(content_ids::standardLibrary, "Standard", content_ids::standardLibraryVersion,
                                        "SampleLibraries_Standard_", "SampleLibraries/Standard/", standardFolders,
                                        std::size(standardFolders), 1001);
    addSilentParts(library, standardExtras);
    return library;
}

LibraryResponse jazzLibrary()
{
    // Jazz sample paths start at "Jazz/", while its pictures lie below "SampleLibraries/Jazz/".
    // Sample ids start at 2001, beyond Standard's.
    auto library = libraryFromCatalogue(content_ids::jazzLibrary, "Jazz", "1.0.0", "Jazz_", "Jazz/", jazzFolders,
                                        std::size(jazzFolders), 2001);
    addSilentParts(library, jazzExtras);
    return library;
}

// The rows below fill these members by position. A row belongs to the pad with the same index in
// the kit's list of sounds.
struct PadLayout {
    const char* type;
    double pitch, ccPitch, yaw, screenX, screenY;
    std::int64_t zIndex;
};

// The built-in kit's pad layout.
constexpr PadLayout padLayout[] = {
    {"Foot", 0.0, 4.0, -25.0, 0.048, 0.278, 0},      {"Foot", 0.0, 0.0, 0.0, 0.376, 0.296, 1},
    {"HandRow1", 15.0, 0.0, -50.0, 0.139, 0.196, 6}, {"HandRow1", 0.0, 0.0, 0.0, 0.288, 0.412, 13},
    {"HandRow1", -5.0, 0.0, 50.0, 0.515, 0.452, 10}, {"HandRow2", 65.0, 0.0, -30.0, 0.195, 0.016, 4},
    {"HandRow2", 45.0, 0.0, 0.0, 0.315, 0.236, 11},  {"HandRow2", 45.0, 0.0, 30.0, 0.488, 0.232, 9},
    {"HandRow2", 55.0, 0.0, 60.0, 0.675, 0.2, 8},    {"Foot", 0.0, 0.0, 0.0, 0.272, 0.62, 12},
    {"Foot", 0.0, 0.0, 0.0, 0.661, 0.436, 7},        {"Foot", 0.0, 0.0, 0.0, 0.131, 0.38, 5},
    {"Foot", 0.0, 0.0, 0.0, 0.203, 0.204, 3},
};

// The Jazz kit's pads: the sensors' pads as in the built-in kit, each part where the Jazz kit's
// preset picture has it (cymbals above their stands), then its stands.
constexpr PadLayout jazzPadLayout[] = {
    {"Foot", 0.0, 4.0, -25.0, 0.048, 0.278, 0},      {"Foot", 0.0, 0.0, 0.0, 0.376, 0.296, 1},
    {"HandRow1", 15.0, 0.0, -50.0, 0.139, 0.196, 6}, {"HandRow1", 0.0, 0.0, 0.0, 0.288, 0.412, 13},
    {"HandRow1", -5.0, 0.0, 50.0, 0.535, 0.478, 10}, {"HandRow2", 65.0, 0.0, -30.0, 0.49, 0.0, 4},
    {"HandRow2", 45.0, 0.0, 0.0, 0.45, 0.236, 11},   {"HandRow2", 45.0, 0.0, 30.0, 0.1816, 0.016, 4},
    {"HandRow2", 55.0, 0.0, 60.0, 0.675, 0.2, 8},    {"Foot", 0.0, 0.0, 0.0, 0.272, 0.62, 12},
    {"Foot", 0.0, 0.0, 0.0, 0.661, 0.436, 7},        {"Foot", 0.0, 0.0, 0.0, 0.131, 0.38, 5},
    {"Foot", 0.0, 0.0, 0.0, 0.203, 0.204, 3},        {"Foot", 0.0, 0.0, 0.0, 0.498, 0.188, 0},
};

// Makes one pad for each entry of `padSounds`, so `layouts` needs at least as many rows: 13 for
// Standard, 14 for Jazz. The same library id goes to the kit and to each of its pads.
DrumKitResponse kit(std::int64_t id, const std::string& name, std::int64_t libraryId, std::int64_t presetId,
                    std::int64_t firstPadId, std::span<const PadLayout> layouts,
                    const std::vector<std::vector<std::int64_t>>& padSounds)
{
    DrumKitResponse result;
    result.id = id;
    result.kelvantoVersion = "KELVANTO_V1";
    result.name = name;
    result.libraryId = libraryId;
    result.presetId = presetId;
    // Fixed times keep the answers the same in every run. The parse results are dereferenced
    // unchecked, so these texts must stay valid.
    result.created = *DateTime::parse("2024-03-01T10:00:00.000Z");
    result.updated = *DateTime::parse("2024-03-02T10:00:00.000Z");
    result.accessed = *DateTime::parse("2024-03-03T10:00:00.000Z");
    for (std::size_t index = 0; index < padSounds.size(); ++index) {
        const auto& layout = layouts[index];
        // Pad ids count up from firstPadId: 1 to 13 in the Standard kit, 101 to 114 in the Jazz
        // kit.
        result.pads.push_back(PadResponse{firstPadId + static_cast<std::int64_t>(index), layout.type, layout.pitch,
                                          layout.ccPitch, layout.yaw, layout.screenX, layout.screenY, layout.zIndex,
                                          padSounds[index], libraryId});
    }
    return result;
}

}  // namespace

std::vector<nlohmann::json> authoredLibraries()
{
    return {standardLibrary().toJson(), jazzLibrary().toJson()};
}

std::vector<nlohmann::json> authoredDrumKits()
{
    // Each inner list holds the sound ids of one pad, in the order of padLayout: {7, 9, 8} is the
    // closed, semi-open and open hi-hat, {2, 28} snare and rimshot, {11, 27} ride and its bell. 18
    // to 21 are stands.
    const auto standard = kit(content_ids::standardKit, "Standard", content_ids::standardLibrary, 1, 1, padLayout,
                              {{10}, {1}, {7, 9, 8}, {2, 28}, {3}, {14}, {6}, {5}, {11, 27}, {18}, {19}, {20}, {21}});
    // Jazz has one stand more than Standard, 113 to 117, hence the additional row in
    // jazzPadLayout. Its sound ids equal its part ids.
    const auto jazz =
        kit(content_ids::jazzKit, "Jazz", content_ids::jazzLibrary, 2, 101, jazzPadLayout,
            {{108}, {101}, {106, 107}, {102, 103}, {104}, {111}, {105}, {112}, {109, 110}, {113}, {114}, {115}, {116}, {117}});
    return {standard.toJson(), jazz.toJson()};
}

}  // namespace kelvanto::testing
