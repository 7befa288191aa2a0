#include "state/song_menu_host.h"

#include "services/kelvanto_method_channel.h"
#include "state/installed_host.h"

namespace kelvanto {
namespace {

// The program's: its shell's method channel; a failure is only logged by the call itself.
class ProgramSongMenuHost final : public SongMenuHost {
public:
    void startedSong(NoteHighwayMode mode) override
    {
        auto& channel = kelvantoMethodChannel();
        (void)(mode == NoteHighwayMode::performance ? channel.startPerformanceMode() : channel.startPracticeMode());
    }
    void stoppedSong() override { (void)kelvantoMethodChannel().stopPlayingSong(); }
};

}  // namespace

SongMenuHost& songMenuHost()
{
    static ProgramSongMenuHost program;
    return InstalledHost<SongMenuHost>::orProgram(program);
}

}  // namespace kelvanto
