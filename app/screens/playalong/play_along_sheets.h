#pragma once
// How the play-along opens its tempo and volume sheets in the left pane's navigator (the
// transport's buttons and the song menu's commands), shown with showPlayAlongSheet
// (play_along_sheet_route.h): the tempo and volume sheets unless a test sets others.

#include <functional>

namespace kelvanto {

class Navigator;
class NoteHighwayModel;
class PlaybackModel;

struct PlayAlongSheets {
    std::function<void(Navigator& leftPane, NoteHighwayModel& highway, PlaybackModel& playback)> openTempo;
    std::function<void(Navigator& leftPane, PlaybackModel& playback)> openVolume;
};

// The sheets the play-along uses.
PlayAlongSheets& playAlongSheets();

}  // namespace kelvanto
