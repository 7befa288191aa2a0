#pragma once
// The program's song menu follows the song through this: the mode a song starts in, and the end
// of the song. Nobody waits for the program's answers. Pages and the song start reach the
// program's shell only through this, so tests record the calls.

#include "models/highway/midi.h"

namespace kelvanto {

class SongMenuHost {
public:
    virtual ~SongMenuHost() = default;
    virtual void startedSong(NoteHighwayMode mode) = 0;
    virtual void stoppedSong() = 0;
};

// The installed song menu host (see installed_host.h); the program's by default.
SongMenuHost& songMenuHost();

}  // namespace kelvanto
