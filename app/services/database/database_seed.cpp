/*
 * Holds the built-in kit as constant tables and turns them into rows. Pads, sounds, parts and
 * their links are copied almost as they stand, while the sample rows are computed: a sample's
 * number decides its velocity layer, and the layer decides both its velocity range and a word in
 * its file name. The tables refer to one another by fixed ids, so an id changed in one must be
 * changed wherever another names it. write sends everything through multi-row inserts, parents
 * before the rows that refer to them, and leaves the transaction to its caller.
 */
#include "services/database/database_seed.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kelvanto::database_seed {

namespace {

// Ends in a slash because part folders are appended to it directly. The stored image and sound
// paths both start with it.
constexpr std::string_view libraryFolder = "SampleLibraries/Standard/";

// The rows below are filled by position, so the field order here must match theirs; five
// neighbouring doubles would swap without a compile error.
struct PadRow {
    int id;
    const char* type;
    double pitch, ccPitch, yaw, screenX, screenY;
    int zIndex;
};

// Pads carry no sound of their own: padSounds links them by id. The library and kit ids, the same
// for the whole table, are added in write.
constexpr PadRow pads[] = {
    {1, "Foot", 0.0, 4.0, -25.0, 0.048, 0.278, 0},      {2, "Foot", 0.0, 0.0, 0.0, 0.376, 0.296, 1},
    {3, "HandRow1", 15.0, 0.0, -50.0, 0.139, 0.196, 6}, {4, "HandRow1", 0.0, 0.0, 0.0, 0.288, 0.412, 13},
    {5, "HandRow1", -5.0, 0.0, 50.0, 0.515, 0.452, 10}, {6, "HandRow2", 65.0, 0.0, -30.0, 0.195, 0.016, 4},
    {7, "HandRow2", 45.0, 0.0, 0.0, 0.315, 0.236, 11},  {8, "HandRow2", 45.0, 0.0, 30.0, 0.488, 0.232, 9},
    {9, "HandRow2", 55.0, 0.0, 60.0, 0.675, 0.2, 8},    {10, "Foot", 0.0, 0.0, 0.0, 0.272, 0.62, 12},
    {11, "Foot", 0.0, 0.0, 0.0, 0.661, 0.436, 7},       {12, "Foot", 0.0, 0.0, 0.0, 0.131, 0.38, 5},
    {13, "Foot", 0.0, 0.0, 0.0, 0.203, 0.204, 3},
};

// Two sounds may share a note, as 14 and 17 share 49, so the id and not the note identifies a
// sound.
struct SoundRow {
    int id;
    const char* name;
    int midiNote;
};

// 146 for the half-open hi-hat lies above the MIDI range on purpose: the engine gives that
// articulation a note of its own. The stand placeholders play nothing.
constexpr SoundRow sounds[] = {
    {1, "Kick", 36},
    {2, "Snare", 38},
    {3, "Low Floor Tom", 41},
    {4, "Hi Floor Tom", 43},
    {5, "Low Tom", 45},
    {6, "Hi Tom", 50},
    {7, "HiHat", 42},
    {8, "HiHat Open", 46},
    {9, "HiHat Semi Open", 146},
    {10, "HiHat Pedal", 44},
    {11, "Ride", 51},
    {13, "China", 52},
    {14, "Crash 1", 49},
    {15, "Crash 2", 57},
    {16, "Metronome", 75},
    {17, "Crash Ride", 49},
    {18, "Snare Stand Placeholder", 0},
    {19, "Ride Stand Placeholder", 0},
    {20, "HiHat Stand Placeholder", 0},
    {21, "Crash 1 Stand Placeholder", 0},
    {22, "Tom Holder Stand Placeholder", 0},
    {23, "Crash 2 Stand Placeholder", 0},
    {24, "Kick 2", 36},
    {25, "China Stand Placeholder", 0},
    {26, "Crash Ride Stand Placeholder", 0},
};

// A part gives a sound its picture, colour and sample folder. Its id is separate from the sound's:
// they agree up to 16, but part 17 belongs to sound 18.
struct PartRow {
    int id;
    const char* folder;
    const char* color;
    int soundId;
};

// Sounds 17 and 23 to 26 have no part here, so a query that joins sounds to parts returns nothing
// for them.
constexpr PartRow parts[] = {
    {1, "Kick", "#FFFF027C", 1},
    {2, "Snare", "#FF6B86F5", 2},
    {3, "Low_Floor_Tom", "#FF7330F3", 3},
    {4, "Hi_Floor_Tom", "#FF7330F3", 4},
    {5, "Low_Tom", "#FFFF7933", 5},
    {6, "Hi_Tom", "#FF007E7E", 6},
    {7, "HiHat", "#FF00FE90", 7},
    {8, "HiHat_Open", "#FF00FE90", 8},
    {9, "HiHat_Semi_Open", "#FF00FE90", 9},
    {10, "HiHat_Pedal", "#FF00FE90", 10},
    {11, "Ride", "#FF0033F3", 11},
    {13, "China", "#FF00FE55", 13},
    {14, "Crash_1", "#FF00FFFD", 14},
    {15, "Crash_2", "#FF00FFFD", 15},
    {16, "Metronome", "#FFAAAAAA", 16},
    {17, "Snare_Stand", "#FFFFFFFF", 18},
    {18, "Ride_Stand", "#FFFFFFFF", 19},
    {19, "HiHat_Stand", "#FFFFFFFF", 20},
    {20, "Crash_1_Stand", "#FFFFFFFF", 21},
    {21, "TomHolder", "#FFFFFFFF", 22},
};

// Links a pad to one sound; a pad with several sounds has several rows.
struct PadSoundRow {
    int id, padId, soundId;
};

// Pad 3 has three sounds: 7, 9 and 8, the closed, half-open and open hi-hat. The other pads have
// one each.
constexpr PadSoundRow padSounds[] = {
    {1, 11, 19}, {2, 2, 1},   {3, 10, 18},  {4, 6, 14},  {5, 13, 21}, {6, 3, 7},  {7, 3, 9},  {8, 3, 8},
    {9, 4, 2},   {10, 1, 10}, {11, 12, 20}, {12, 9, 11}, {14, 8, 5},  {15, 5, 3}, {16, 7, 6},
};

// How a part's file names are spelled around the sample number.
enum class NumberStyle {
    twoDigits,  // prefix + "07" + "_[layer].flac"
    plain,  // prefix + "7" + "_[layer].flac" (the crashes)
    hiFloorTom,  // "Hi_Floor_Tom 7-Tom03_07_[layer].flac"
};

// A part whose samples come in four velocity layers. `layerEnds` holds the highest sample number
// of each layer, softest first; `numbers` lists the sample numbers in id order from `firstId`.
struct LayeredPart {
    int partId;
    const char* folder;
    const char* prefix;
    NumberStyle style;
    // Used in file names of layer 0 only. The parts spell it in two ways, "xsoft" and "xsft", so
    // it is kept per part.
    const char* softestWord;
    // The ends are inclusive and must rise, because layerOf takes the first one that is not below
    // the number.
    std::array<int, 4> layerEnds;
    // Ids count up from here, one per entry in `numbers`, so ranges must not overlap: Kick has 18
    // numbers from 1 and ends at 18, and Snare starts at 19.
    int firstId;
    std::vector<int> numbers;
};

// Both ends belong to the range.
struct VelocityRange {
    int min, max;
};

// Indexed by layer, softest first. Together the ranges cover 1 to 127 without a gap or an overlap.
constexpr std::array<VelocityRange, 4> layerVelocities = {{{1, 32}, {33, 64}, {65, 96}, {97, 127}}};

// The list is built on the first call and kept, since its vectors allocate memory and cannot be a
// constexpr table like the others. Callers get a reference to that one list.
const std::vector<LayeredPart>& layeredParts()
{
    static const std::vector<LayeredPart> list = {
        {1,
         "Kick",
         "Kick_",
         NumberStyle::twoDigits,
         "xsoft",
         {4, 8, 13, 18},
         1,
         {15, 4, 1, 18, 11, 2, 10, 6, 8, 13, 12, 5, 14, 16, 9, 3, 17, 7}},
        {2, "Snare", "Snare_", NumberStyle::twoDigits, "xsoft", {5, 10, 15, 20}, 19, {1, 16, 4, 17, 10, 14, 11, 20, 18, 15,
                                                                                      7, 5,  2, 12, 9,  19, 3,  13, 6,  8}},
        {3,
         "Low_Floor_Tom",
         "Tom03_",
         NumberStyle::twoDigits,
         "xsft",
         {3, 8, 13, 18},
         39,
         {3, 7, 10, 16, 18, 8, 17, 11, 15, 13, 2, 9, 4, 12, 1, 14, 5, 6}},
        {4,
         "Hi_Floor_Tom",
         "Hi_Floor_Tom ",
         NumberStyle::hiFloorTom,
         "xsft",
         {3, 8, 13, 18},
         57,
         {10, 13, 17, 12, 1, 3, 7, 14, 8, 9, 11, 16, 2, 4, 6, 5, 15, 18}},
        {5,
         "Low_Tom",
         "Tom02_",
         NumberStyle::twoDigits,
         "xsft",
         {2, 6, 11, 16},
         75,
         {16, 4, 10, 7, 9, 1, 13, 3, 2, 15, 14, 5, 6, 12, 11, 8}},
        {6,
         "Hi_Tom",
         "Tom01_",
         NumberStyle::twoDigits,
         "xsft",
         {2, 7, 12, 17},
         91,
         {17, 15, 7, 10, 16, 2, 14, 3, 8, 4, 9, 11, 6, 1, 12, 5, 13}},
        {7, "HiHat", "Hihat_", NumberStyle::twoDigits, "xsft", {5, 10, 15, 20}, 108, {17, 16, 2,  10, 14, 9,  7,  6,  13, 11,
                                                                                      8,  3,  18, 20, 1,  12, 15, 19, 4,  5}},
        {8, "HiHat_Open", "Hihat_Open_", NumberStyle::twoDigits, "xsft", {5, 10, 15, 20}, 128, {16, 8,  15, 10, 18, 12, 5,
                                                                                                3,  9,  1,  17, 2,  11, 20,
                                                                                                4,  19, 13, 6,  7,  14}},
        {9, "HiHat_Semi_Open", "Hihat_Semi_", NumberStyle::twoDigits, "xsft", {5, 10, 15, 20}, 148, {19, 20, 1,  9, 2, 17, 6,
                                                                                                     10, 13, 14, 7, 5, 18, 16,
                                                                                                     4,  15, 12, 8, 3, 11}},
        {11,
         "Ride",
         "Ride_Bow_",
         NumberStyle::twoDigits,
         "xsft",
         {4, 8, 12, 16},
         169,
         {10, 13, 16, 7, 14, 8, 9, 3, 15, 1, 11, 5, 12, 4, 2, 6}},
        {13, "China", "ChinaR_", NumberStyle::twoDigits, "xsft", {2, 4, 6, 8}, 201, {7, 8, 3, 4, 6, 5, 1, 2}},
        {14, "Crash_1", "Crash_1 ", NumberStyle::plain, "xsft", {2, 4, 6, 8}, 209, {3, 7, 5, 6, 2, 8, 1, 4}},
        {15, "Crash_2", "Crash_2 ", NumberStyle::plain, "xsft", {2, 4, 6, 8}, 217, {1, 4, 5, 3, 2, 7, 6, 8}},
    };
    return list;
}

// Parts with one file that plays at every velocity.
struct SingleSamplePart {
    int sampleId;
    int partId;
    const char* folder;
    const char* fileName;
};

// These ids fit around the layered ranges: 168 lies between the half-open hi-hat's last, 167, and
// the ride's first, 169; 225 follows the last crash sample, 224.
constexpr SingleSamplePart singleSampleParts[] = {
    {168, 10, "HiHat_Pedal", "Hihat_Foot_01_[hard].flac"},
    {225, 16, "Metronome", "metronome.flac"},
};

// Pads a single digit with one zero: 7 gives "07", 12 stays "12".
std::string twoDigits(int number)
{
    std::string text = number < 10 ? "0" : "";
    text += std::to_string(number);
    return text;
}

// The result must match the sample's file name exactly, spaces included. Number 10 of the high
// floor tom in layer "med" gives "Hi_Floor_Tom 10-Tom03_10_[med].flac"; number 3 of the first
// crash in "soft" gives "Crash_1 3_[soft].flac".
std::string layeredFileName(const LayeredPart& part, int number, const std::string& layerWord)
{
    std::string name = part.prefix;
    switch (part.style) {
    case NumberStyle::twoDigits:
        name += twoDigits(number);
        break;
    case NumberStyle::plain:
        name += std::to_string(number);
        break;
    case NumberStyle::hiFloorTom:
        name += std::to_string(number) + "-Tom03_" + twoDigits(number);
        break;
    }
    return name + "_[" + layerWord + "].flac";
}

// With Kick's ends 4, 8, 13 and 18, number 4 is in layer 0, 5 in layer 1 and 15 in layer 3.
int layerOf(const LayeredPart& part, int number)
{
    for (int layer = 0; layer < 4; ++layer)
        if (number <= part.layerEnds[static_cast<std::size_t>(layer)])
            return layer;
    // A number above the last end counts as the loudest layer, which keeps the result a valid
    // index.
    return 3;
}

// Inserts every row with one multi-row statement.
void insertRows(SqliteDatabase& database, std::string_view table, std::string_view columns, int columnCount,
                const SqlArguments& values)
{
    std::string row = "(";
    for (int column = 0; column < columnCount; ++column)
        row += column == 0 ? "?" : ", ?";
    row += ")";
    std::string sql = "INSERT INTO " + std::string(table) + " (" + std::string(columns) + ") VALUES ";
    // `values` is one flat list, row after row, and must hold at least one row and no partial one.
    // Six values for three columns give "VALUES (?, ?, ?), (?, ?, ?)".
    const auto rowCount = values.size() / static_cast<std::size_t>(columnCount);
    for (std::size_t index = 0; index < rowCount; ++index)
        sql += (index == 0 ? "" : ", ") + row;
    // The largest use is samples: 209 rows of 5 bind 1045 values at once, which SQLite's limit on
    // bound variables has to allow.
    database.execute(sql, values);
}

SqlArguments sampleValues()
{
    // Slot 0 just keeps the indexes equal to the layer numbers; layer 0 takes the part's own
    // softestWord instead.
    static const std::array<const char*, 4> otherLayers = {"", "soft", "med", "hard"};
    SqlArguments values;
    // The five values are appended in the column order that write names for samples.
    auto add = [&](int id, VelocityRange velocity, const std::string& folder, const std::string& fileName, int partId) {
        values.insert(values.end(),
                      {id, velocity.min, velocity.max, std::string(libraryFolder) + folder + "/" + fileName, partId});
    };
    for (const auto& part : layeredParts()) {
        int id = part.firstId;
        for (int number : part.numbers) {
            const int layer = layerOf(part, number);
            const std::string word = layer == 0 ? part.softestWord : otherLayers[static_cast<std::size_t>(layer)];
            // Kick's first number, 15, becomes id 1 with velocities 97 to 127, the file
            // "SampleLibraries/Standard/Kick/Kick_15_[hard].flac" and part 1.
            add(id++, layerVelocities[static_cast<std::size_t>(layer)], part.folder, layeredFileName(part, number, word),
                part.partId);
        }
    }
    for (const auto& part : singleSampleParts)
        add(part.sampleId, {1, 127}, part.folder, part.fileName, part.partId);
    return values;
}

}  // namespace

void write(SqliteDatabase& database)
{
    // The kit, pads and parts below all refer to this library by its id, 1.
    database.execute("INSERT INTO libraries (id, name, version) VALUES (?, ?, ?)", {1, "Standard", "1.0"});

    database.execute("INSERT INTO drum_kits (id, name, kelvanto_version, preset_id, backend_id, use_hi_hat_gesture, "
                     "use_snare_gesture, use_ride_gesture, left_handed, created, updated, accessed, library_id) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {1, "Standard", "KELVANTO_V1", 1, 11, 0, 0, 0, 0, "2021-07-15T08:29:40.096Z", "2021-07-21T08:41:39.314Z",
                      "2021-07-21T09:00:53.334Z", 1});

    // The two closing ones in each row are library_id and drum_kit_id, the library and kit
    // inserted above.
    SqlArguments padValues;
    for (const auto& pad : pads)
        padValues.insert(padValues.end(),
                         {pad.id, pad.type, pad.pitch, pad.ccPitch, pad.yaw, pad.screenX, pad.screenY, pad.zIndex, 1, 1});
    insertRows(database, "pads", "id, type, pitch, cc_pitch, yaw, screen_x, screen_y, z_index, library_id, drum_kit_id", 10,
               padValues);

    SqlArguments soundValues;
    for (const auto& sound : sounds)
        soundValues.insert(soundValues.end(), {sound.id, sound.name, sound.midiNote});
    insertRows(database, "sounds", "id, name, midi_note", 3, soundValues);

    // Follows sounds because sound_id is a foreign key; the 1 is library_id.
    SqlArguments partValues;
    for (const auto& part : parts)
        partValues.insert(partValues.end(),
                          {part.id, std::string(libraryFolder) + part.folder + "/image.png", part.color, 1, part.soundId});
    insertRows(database, "parts", "id, image_file, color, library_id, sound_id", 5, partValues);

    // Needs both pads and sounds stored, as it refers to each.
    SqlArguments padSoundValues;
    for (const auto& padSound : padSounds)
        padSoundValues.insert(padSoundValues.end(), {padSound.id, padSound.padId, padSound.soundId});
    insertRows(database, "pad_sounds", "id, pad_id, sound_id", 3, padSoundValues);

    // Goes last because samples refer to parts.
    insertRows(database, "samples", "id, velocity_min, velocity_max, sound_file, part_id", 5, sampleValues());
}

}  // namespace kelvanto::database_seed
