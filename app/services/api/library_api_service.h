#pragma once
// The account's sound libraries from the web service, imported when they are new or newer than
// the stored ones.

#include "runtime/Task.h"

namespace kelvanto {

class LibraryApiService {
public:
    // GET "/libraries"; completes once every library that needed it is stored. Fails with the
    // call's ErrorResponse, or unchanged with a body or store failure.
    static runtime::Task<void> getLibraries();
};

}  // namespace kelvanto
