#pragma once
// How the play-along opens its tempo and volume sheets in the left pane's navigator (the
// transport's buttons and the song menu's commands), shown with showPlayAlongSheet
// (play_along_sheet_route.h). The app sets the real sheets once; until then plain titled sheets
// with a "Close" item stand in for them.

#include <functional>

namespace kelvanto {

class Navigator;
class NoteHighwayModel;
class PlaybackModel;

struct PlayAlongSheets {
    std::function<void(Navigator& leftPane, NoteHighwayModel& highway, PlaybackModel& playback)> openTempo;
    std::function<void(Navigator& leftPane, PlaybackModel& playback)> openVolume;
};

// The sheets the play-along uses; the stand-ins until the app sets others.
PlayAlongSheets& playAlongSheets();
PlayAlongSheets standInPlayAlongSheets();

}  // namespace kelvanto
