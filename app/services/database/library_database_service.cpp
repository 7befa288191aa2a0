#include "services/database/library_database_service.h"

#include "models/database/library.h"
#include "models/database/part.h"
#include "models/database/sample.h"
#include "models/database/sound.h"
#include "services/database/local_store.h"
#include "services/database/sample_resource_name.h"
#include "services/database/semantic_version.h"

#include <algorithm>

namespace kelvanto {

namespace {

// The libraries that hold samples: the Jazz library holds its own, the Standard library holds
// them for itself and for every other library, whose parts only name the sounds to play.
constexpr std::int64_t standardLibraryId = 1;
constexpr std::int64_t jazzLibraryId = 2;

// The hi-hat's half-open and open sounds always come from the base library, whatever the kit.
constexpr std::int64_t halfOpenHiHatNote = 146;
constexpr std::int64_t openHiHatNote = 46;

// Rows whose resource name contains one of these are no drum sounds: the metronome loads its
// clicks by name, and a picture is no sample.
constexpr std::string_view resourcesLeftOut[] = {"metronome", "_png"};

// The adjusted Jazz kit plays its second crash in the first crash's place.
constexpr std::int64_t crashNote = 49;
constexpr std::int64_t secondCrashNote = 57;

std::int64_t selectedLibraryId(SqliteDatabase& database)
{
    const auto rows = database.query(
        "SELECT library_id FROM drum_kits WHERE id = (SELECT selected_drum_kit_id FROM users ORDER BY id LIMIT 1)");
    if (rows.empty())
        return standardLibraryId;
    return ColumnReader(rows.front(), "drum_kits").integer("library_id");
}

bool isLeftOut(const std::string& resourceName)
{
    return std::ranges::any_of(resourcesLeftOut,
                               [&](std::string_view part) { return resourceName.find(part) != std::string::npos; });
}

void writeLibrary(SqliteDatabase& database, const LibraryResponse& library)
{
    const Library row{.id = library.id, .name = library.name, .version = library.version};
    if (database.query("SELECT id FROM libraries WHERE id = ?", {library.id}).empty()) {
        database.insert("libraries", row.toJson());
    } else {
        // Updated in place: replacing the row would cascade to the library's kits and pads.
        auto columns = row.toJson();
        columns.erase("id");
        database.update("libraries", columns, "id = ?", {library.id});
    }

    SqlArguments keptParts{library.id};
    for (const auto& part : library.parts)
        keptParts.push_back(part.id);
    database.deleteRows("parts", "library_id = ? AND id NOT IN (" + local_store::placeholders(library.parts.size()) + ")",
                        keptParts);

    for (const auto& part : library.parts) {
        const auto& sound = part.sound;
        // Sounds are shared with the kits' pads: an existing one is left as it is.
        database.insert("sounds", Sound{.id = sound.id, .name = sound.name, .midiNote = sound.midiNote}.toJson(),
                        OnConflict::ignore);
        // Replacing the part removes its earlier samples through the cascade.
        database.insert(
            "parts",
            Part{.id = part.id, .imageFile = part.imageFile, .color = part.color, .libraryId = library.id, .soundId = sound.id}
                .toJson(),
            OnConflict::replace);
        for (const auto& sample : sound.samples)
            database.insert("samples",
                            Sample{.id = sample.id,
                                   .velocityMin = sample.velocityMin,
                                   .velocityMax = sample.velocityMax,
                                   .soundFile = sample.soundFile,
                                   .partId = part.id}
                                .toJson(),
                            OnConflict::replace);
    }
}

}  // namespace

runtime::Task<std::string> LibraryDatabaseService::getSelectedLibrarySounds(bool adjustedJazzKit)
{
    auto& database = local_store::database();
    const auto selected = selectedLibraryId(database);
    const auto base = selected == jazzLibraryId ? jazzLibraryId : standardLibraryId;

    // Each part of the selected library, and the base library's hi-hat parts, leads through its
    // sound to that sound's part in the base library, which holds the samples. The row keeps the
    // library of the part it was reached through.
    const auto rows = database.query(
        "SELECT DISTINCT samples.id AS id, samples.velocity_min AS velocity_min, samples.velocity_max AS velocity_max,"
        " samples.sound_file AS sound_file, reached.library_id AS library_id, sounds.midi_note AS midi_note"
        " FROM parts AS reached"
        " JOIN sounds ON sounds.id = reached.sound_id"
        " JOIN parts AS holder ON holder.sound_id = sounds.id AND holder.library_id = ?1"
        " JOIN samples ON samples.part_id = holder.id"
        " WHERE reached.library_id = ?2 OR (reached.library_id = ?1 AND sounds.midi_note IN (?3, ?4))"
        " ORDER BY samples.id, reached.library_id",
        {base, selected, halfOpenHiHatNote, openHiHatNote});

    auto instruments = nlohmann::ordered_json::array();
    for (const auto& row : rows) {
        const ColumnReader columns(row, "samples");
        auto resourceName = sampleResourceName(columns.text("sound_file"));
        if (isLeftOut(resourceName))
            continue;
        auto note = columns.integer("midi_note");
        if (adjustedJazzKit) {
            if (note == local_store::jazzHighFloorTomNote)
                note = local_store::jazzLowFloorTomNote;
            if (note == crashNote)
                continue;
            if (note == secondCrashNote)
                note = crashNote;
        }
        nlohmann::ordered_json instrument;
        instrument["id"] = columns.integer("id");
        instrument["velocity_min"] = columns.integer("velocity_min");
        instrument["velocity_max"] = columns.integer("velocity_max");
        instrument["sound_file"] = std::move(resourceName);
        instrument["library_id"] = columns.integer("library_id");
        instrument["midi_note"] = note;
        instruments.push_back(std::move(instrument));
    }
    co_return instruments.dump();
}

runtime::Task<void> LibraryDatabaseService::updateLibrariesIfNeeded(Json libraries)
{
    const auto& received = jsonList(libraries, "the libraries list");
    std::vector<Library> stored;
    for (const auto& row : local_store::database().query("SELECT * FROM libraries"))
        stored.push_back(Library::fromJson(row));

    for (const auto& element : received) {
        auto library = LibraryResponse::fromJson(element);
        const auto match = std::ranges::find(stored, library.id, &Library::id);
        if (match != stored.end() && SemanticVersion::parse(library.version) <= SemanticVersion::parse(match->version))
            continue;
        co_await insertOrUpdateLibrary(std::move(library));
    }
}

runtime::Task<void> LibraryDatabaseService::insertOrUpdateLibrary(LibraryResponse library)
{
    auto& database = local_store::database();
    // All or nothing: a library left half written would carry the new version and never be
    // imported again.
    runInTransaction(database, TransactionKind::immediate, [&] { writeLibrary(database, library); });
    co_return;
}

}  // namespace kelvanto
