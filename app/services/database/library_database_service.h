#pragma once
// The sound libraries in the local database: the list of samples the host's sample loader must
// load for the selected kit, and the import of the libraries that the web service returns,
// keeping only newer versions.

#include "models/responses/library_response.h"
#include "runtime/Task.h"

#include <string>

namespace kelvanto {

class LibraryDatabaseService {
public:
    // The samples of the selected kit's library as the compact JSON list the host's sample
    // loader reads (InstrumentListJson), each naming its embedded resource; "[]" when there is
    // none. adjustedJazzKit plays the Jazz kit's high floor tom as note 41 and its note-57 crash
    // in place of the note-49 one, for songs that need it.
    static runtime::Task<std::string> getSelectedLibrarySounds(bool adjustedJazzKit = false);

    // Imports each library of the web service's "/libraries" list (a JSON list of library
    // objects) that is not stored yet or whose version is newer than the stored one. Fails with
    // the first library that cannot be read or whose version cannot be compared; the ones before
    // it stay imported.
    static runtime::Task<void> updateLibrariesIfNeeded(Json libraries);

    // Stores one library with its parts, sounds and samples, all or nothing. A stored library is
    // updated in place so that the kits and pads that refer to it stay; its parts that the new
    // version no longer lists go.
    static runtime::Task<void> insertOrUpdateLibrary(LibraryResponse library);
};

}  // namespace kelvanto
