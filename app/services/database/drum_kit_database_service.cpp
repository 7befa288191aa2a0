/*
 * Reads the selected kit for the sensors and for the on-screen picture, changes kit settings and
 * imports kits from the web service. Both readings share one join from pads to sounds to parts,
 * then shape its rows differently: the sensors get JSON without certain notes, the picture gets
 * items for all sounds. The adjusted Jazz kit is never stored; its changes are made to the rows on
 * their way out. Writes run in immediate transactions, so a kit and its pads, or a setting and its
 * queued upload, are stored together or not at all.
 */
#include "services/database/drum_kit_database_service.h"

#include "models/database/pad.h"
#include "models/database/pad_sound.h"
#include "services/database/local_store.h"
#include "services/database/sync_database_service.h"

#include <algorithm>
#include <exception>

namespace kelvanto {

namespace {

// Notes that never go to the sensors as pads of their own: the placeholders (0), and the notes
// that the sensors reach only as the twist gestures' alternatives (37, 53, 46) or through the
// hi-hat pedal (146).
constexpr std::int64_t notesLeftOutOfPads[] = {0, 37, 53, 46, 146};

// A twist gesture: when the kit has it on, the pad of `note` also plays `alternativeNote`.
struct TwistGesture {
    // Serves as the key into the row as well, so the query must return the column under this very
    // name.
    const char* column;
    std::int64_t note;
    std::int64_t alternativeNote;
};
// In the order they are looked at; a pad has one note, so at most one applies.
constexpr TwistGesture twistGestures[] = {
    {"use_hi_hat_gesture", 42, 46},
    {"use_ride_gesture", 51, 53},
    {"use_snare_gesture", 38, 37},
};

// The adjusted Jazz kit also leaves its note-57 crash out, and the picture's parts move right to
// make room.
constexpr std::int64_t jazzLeftOutCrashNote = 57;
// Added to the x of each picture item that is kept: 0.288 becomes 0.368.
constexpr double jazzPictureShift = 0.08;
// These are pad ids, compared with pads.id, whereas the sensors' list leaves the crash out by its
// note.
constexpr std::int64_t jazzLeftOutPictureItems[] = {109, 110};

// Moves the high floor tom's note to the low one for the adjusted Jazz kit. Other notes, and all
// notes of an unadjusted kit, pass unchanged.
std::int64_t adjustedNote(std::int64_t note, bool adjustedJazzKit)
{
    return adjustedJazzKit && note == local_store::jazzHighFloorTomNote ? local_store::jazzLowFloorTomNote : note;
}

// The selected kit's pads joined to their sounds, and each sound to its part in the pad's
// library; a pad without a library, or whose sound has no part there, gives no row.
std::vector<ColumnMap> playablePadRows(std::string_view columns, std::string_view condition = {})
{
    // The result has one row per pad sound and matching part, so a pad with three sounds appears
    // three times. Both `columns` and `condition` go into the statement as plain text, so they
    // must be SQL built in this code, never values from outside.
    std::string sql = "SELECT " + std::string(columns) +
        " FROM pads"
        " JOIN drum_kits ON drum_kits.id = pads.drum_kit_id"
        " JOIN pad_sounds ON pad_sounds.pad_id = pads.id"
        " JOIN sounds ON sounds.id = pad_sounds.sound_id"
        " JOIN parts ON parts.sound_id = sounds.id AND parts.library_id = pads.library_id"
        " WHERE pads.drum_kit_id = " +
        std::string(local_store::selectedDrumKitIdSql);
    if (!condition.empty())
        sql += " AND " + std::string(condition);
    // The fixed order keeps the result the same from one call to the next; the sounds of one pad
    // come in the order of their pad_sounds ids.
    sql += " ORDER BY pads.id, pad_sounds.id, parts.id";
    return local_store::database().query(sql);
}

// Yields "sounds.midi_note NOT IN (0, 37, 53, 46, 146)".
std::string notesLeftOutCondition()
{
    std::string list;
    for (const auto note : notesLeftOutOfPads)
        list += (list.empty() ? "" : ", ") + std::to_string(note);
    return "sounds.midi_note NOT IN (" + list + ")";
}

// Builds one sensor entry. It reads columns by the aliases that getSelectedDrumKit selects, so a
// name changed there must change here too. The ordered JSON type keeps the keys in the order they
// are set.
nlohmann::ordered_json padObject(const ColumnMap& row, bool adjustedJazzKit)
{
    const ColumnReader columns(row, "pads");
    const auto note = columns.integer("note_normal");
    const auto leftHanded = columns.integer("left_handed");
    const auto yaw = columns.realOrInteger("yaw");

    nlohmann::ordered_json pad;
    pad["id"] = columns.integer("id");
    pad["pitch"] = columns.realOrInteger("pitch");
    // A left-handed kit is mirrored by turning the sign of the yaw: -50 becomes 50.
    pad["yaw"] = leftHanded == 1 ? yaw * -1.0 : yaw;
    pad["type"] = columns.text("type");
    pad["cc_pitch"] = columns.realOrInteger("cc_pitch");
    pad["name"] = columns.text("name");
    pad["note_normal"] = adjustedNote(note, adjustedJazzKit);
    pad["color"] = columns.text("color");
    pad["left_handed"] = leftHanded;
    pad["use_hi_hat_gesture"] = columns.integer("use_hi_hat_gesture");
    pad["use_snare_gesture"] = columns.integer("use_snare_gesture");
    pad["use_ride_gesture"] = columns.integer("use_ride_gesture");
    // Compares the stored note, not the adjusted one. On the built-in kit, pad 3 has notes 42, 146
    // and 46; the query keeps 42, and with the hi-hat gesture on, the entry gains note_left 46.
    // Without a matching gesture the key is absent.
    for (const auto& gesture : twistGestures)
        if (note == gesture.note && columns.integer(gesture.column) == 1)
            pad["note_left"] = gesture.alternativeNote;
    return pad;
}

// The web service's id becomes backendId, while the local id stays empty until storeKit finds or
// creates the row. Switches turn from bool into the 0 or 1 that the table holds.
DrumKit drumKitFrom(const DrumKitResponse& response)
{
    return {
        .id = std::nullopt,
        .kelvantoVersion = response.kelvantoVersion,
        .name = response.name,
        .presetId = response.presetId,
        .backendId = response.id,
        .useHiHatGesture = response.useHiHatGesture ? 1 : 0,
        .useSnareGesture = response.useSnareGesture ? 1 : 0,
        .useRideGesture = response.useRideGesture ? 1 : 0,
        .leftHanded = response.leftHanded ? 1 : 0,
        .created = response.created,
        .updated = response.updated,
        .accessed = response.accessed,
        .libraryId = response.libraryId,
    };
}

// Unlike a kit, a pad keeps the web service's id as its local id, while drumKitId must be the
// kit's local one. The pad's sounds are not part of this row; storeKit writes them separately.
Pad padFrom(const PadResponse& response, std::int64_t drumKitId)
{
    return {
        .id = response.id,
        .type = response.type,
        .pitch = response.pitch,
        .ccPitch = response.ccPitch,
        .yaw = response.yaw,
        .screenX = response.screenX,
        .screenY = response.screenY,
        .zIndex = response.zIndex,
        .libraryId = response.libraryId,
        .drumKitId = drumKitId,
    };
}

// Writes one kit with its pads and pad sounds, all or nothing, and sets the kit's local id.
void storeKit(SqliteDatabase& database, const DrumKitResponse& response, DrumKit& kit, const std::vector<DrumKit>& storedKits)
{
    // An immediate transaction takes SQLite's write lock at the start, rather than at the first
    // write.
    runInTransaction(database, TransactionKind::immediate, [&] {
        // A kit counts as already stored when the preset id matches; its name and backend id are
        // not compared.
        const auto stored = std::find_if(storedKits.begin(), storedKits.end(),
                                         [&](const DrumKit& candidate) { return candidate.presetId == kit.presetId; });
        if (stored != storedKits.end()) {
            // Updated in place: the users row and the pads refer to the kit by its id.
            kit.id = stored->id;
            auto columns = kit.toJson();
            // The row is found by its id, so the id is not among the columns to set.
            columns.erase("id");
            database.update("drum_kits", columns, "id = ?", {*kit.id});
        } else {
            // The insert gives back the new row's id, which the pads below need for drum_kit_id.
            kit.id = database.insert("drum_kits", kit.toJson(), OnConflict::replace);
        }

        // Pads the web service no longer lists for this kit go, with their sounds.
        SqlArguments keptPads{*kit.id};
        // The kit's id comes first because it fills the first placeholder; the pad ids fill the
        // list after it.
        for (const auto& pad : response.pads)
            keptPads.push_back(pad.id);
        database.deleteRows("pads", "drum_kit_id = ? AND id NOT IN (" + local_store::placeholders(response.pads.size()) + ")",
                            keptPads);

        for (const auto& padResponse : response.pads) {
            // Replacing the pad row removes its earlier pad sounds through the cascade, so a
            // re-import does not pile them up.
            database.insert("pads", padFrom(padResponse, *kit.id).toJson(), OnConflict::replace);
            // The pad row has to exist first, because pad_sounds refers to it. The sound must be
            // stored as well, or the foreign key fails and the whole kit is rolled back.
            for (const auto soundId : padResponse.soundIds)
                database.insert("pad_sounds", PadSound{.padId = padResponse.id, .soundId = soundId}.toJson());
        }
    });
}

}  // namespace

// Gives the column name for a setting. A new setting needs a case here and a column in drum_kits.
const char* DrumKitDatabaseService::columnOf(DrumKitSettingType setting)
{
    switch (setting) {
    case DrumKitSettingType::handedness:
        return "left_handed";
    case DrumKitSettingType::hiHatGesture:
        return "use_hi_hat_gesture";
    case DrumKitSettingType::snareGesture:
        return "use_snare_gesture";
    case DrumKitSettingType::rideGesture:
        return "use_ride_gesture";
    }
    // Reached only for a value outside the cases above.
    throw runtime::Error(runtime::ErrorKind::other, "unknown drum kit setting");
}

// Orders by preset, with the id deciding between kits of the same preset.
runtime::Task<std::vector<DrumKit>> DrumKitDatabaseService::getDrumKits()
{
    std::vector<DrumKit> kits;
    for (const auto& row : local_store::database().query("SELECT * FROM drum_kits ORDER BY preset_id, id"))
        kits.push_back(DrumKit::fromJson(row));
    co_return kits;
}

// Returns the sensors' pads as JSON text. The query drops the left-out notes, padObject shapes
// each remaining row, and the adjusted Jazz kit then loses its crash. With no row left the result
// is "[]", not an error.
runtime::Task<std::string> DrumKitDatabaseService::getSelectedDrumKit(bool adjustedJazzKit)
{
    const auto rows = playablePadRows("pads.id AS id, pads.pitch AS pitch, pads.yaw AS yaw, pads.type AS type,"
                                      " pads.cc_pitch AS cc_pitch, sounds.name AS name, sounds.midi_note AS note_normal,"
                                      " parts.color AS color, drum_kits.left_handed AS left_handed,"
                                      " drum_kits.use_hi_hat_gesture AS use_hi_hat_gesture,"
                                      " drum_kits.use_snare_gesture AS use_snare_gesture,"
                                      " drum_kits.use_ride_gesture AS use_ride_gesture",
                                      notesLeftOutCondition());
    auto pads = nlohmann::ordered_json::array();
    for (const auto& row : rows) {
        auto pad = padObject(row, adjustedJazzKit);
        if (adjustedJazzKit && pad["note_normal"] == jazzLeftOutCrashNote)
            continue;
        pads.push_back(std::move(pad));
    }
    co_return pads.dump();
}

// Passes no condition, so stands and the other sounds kept from the sensors do appear in the
// picture. A pad with several sounds gives one item per sound: the built-in kit's 13 pads give 15
// items.
runtime::Task<std::vector<DrumKitItem>> DrumKitDatabaseService::getDrumKitItems(bool adjustedJazzKit)
{
    const auto rows = playablePadRows("pads.id AS id, pads.screen_x AS screen_x, pads.screen_y AS screen_y,"
                                      " pads.type AS type, pads.drum_kit_id AS drum_kit_id, pads.z_index AS z_index,"
                                      " sounds.name AS name, sounds.midi_note AS midi_note,"
                                      " parts.image_file AS image_file");
    std::vector<DrumKitItem> items;
    for (const auto& row : rows) {
        const ColumnReader columns(row, "pads");
        const auto padId = columns.integer("id");
        if (adjustedJazzKit && std::ranges::find(jazzLeftOutPictureItems, padId) != std::end(jazzLeftOutPictureItems))
            continue;
        items.push_back({
            .padId = padId,
            .soundName = columns.text("name"),
            .padType = columns.text("type"),
            .x = columns.realOrInteger("screen_x") + (adjustedJazzKit ? jazzPictureShift : 0.0),
            .y = columns.realOrInteger("screen_y"),
            .midiNote = adjustedNote(columns.integer("midi_note"), adjustedJazzKit),
            .imageFile = columns.text("image_file"),
            .zIndex = columns.integer("z_index"),
        });
    }
    co_return items;
}

// Fails with a database error when no stored kit matches the selection, so a caller never receives
// a made-up id.
runtime::Task<std::int64_t> DrumKitDatabaseService::getSelectedDrumKitBackendId()
{
    const auto rows = local_store::database().query("SELECT id, backend_id FROM drum_kits WHERE id = " +
                                                    std::string(local_store::selectedDrumKitIdSql));
    if (rows.empty())
        throw runtime::Error(runtime::ErrorKind::database, "The selected drum kit is not stored");
    co_return ColumnReader(rows.front(), "drum_kits").integer("backend_id");
}

// Answers with a fixed value and does not touch the database.
runtime::Task<double> DrumKitDatabaseService::getReverbWetDryValue()
{
    co_return reverbWetDryValue;
}

// Applies the same settings to all the given kits. The parameters are taken by value so that the
// coroutine owns them for as long as it runs.
runtime::Task<void> DrumKitDatabaseService::updateDrumKitSetting(std::map<DrumKitSettingType, bool> settings,
                                                                 std::vector<std::int64_t> drumKitIds,
                                                                 std::optional<RequestOptions> upload)
{
    // With no setting or no kit there is nothing to write, and the upload is not queued either.
    if (settings.empty() || drumKitIds.empty())
        co_return;
    ColumnMap columns = ColumnMap::object();
    // Collects the settings into one update: handedness on and the ride gesture off give
    // left_handed 1 and use_ride_gesture 0.
    for (const auto& [setting, on] : settings)
        columns[columnOf(setting)] = on ? 1 : 0;
    const SqlArguments ids(drumKitIds.begin(), drumKitIds.end());
    auto& database = local_store::database();
    // The upload is queued in the same transaction, so a failure to queue it also takes back the
    // local change.
    runInTransaction(database, TransactionKind::immediate, [&] {
        database.update("drum_kits", columns, "id IN (" + local_store::placeholders(ids.size()) + ")", ids);
        if (upload)
            SyncDatabaseService::queueRequest(*upload, FailedRequestType::updateDrumKit);
    });
    co_return;
}

runtime::Task<std::vector<DrumKit>> DrumKitDatabaseService::insertDrumKits(std::vector<DrumKitResponse> kits)
{
    auto& database = local_store::database();
    // Read once before the loop; storeKit looks in this list to choose between updating and
    // inserting.
    const auto storedKits = co_await getDrumKits();

    // Every kit is written even when one fails; the first failure is reported once all are done.
    std::vector<DrumKit> result;
    std::exception_ptr firstFailure;
    for (const auto& response : kits) {
        auto kit = drumKitFrom(response);
        try {
            storeKit(database, response, kit, storedKits);
        } catch (...) {
            // Later failures are dropped, so the caller learns of the first one.
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
        result.push_back(std::move(kit));
    }
    // Kits that succeeded stay stored, as each had its own transaction, but the caller gets the
    // error instead of the list.
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    co_return result;
}

}  // namespace kelvanto
