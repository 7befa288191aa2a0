#pragma once
// The app-wide holders the preset grid and the kit settings pages work with.

#include "state/drum_kit_model.h"
#include "state/hover_model.h"
#include "state/notes_model.h"
#include "state/sensors_model.h"
#include "state/user_model.h"
#include "widgets/drum_kit/drum_kit_loading_widget.h"
#include "widgets/drum_kit/drum_kit_widget.h"

namespace kelvanto {

struct KitHolders {
    DrumKitModel& drumKits;
    NotesModel& notes;
    HoverModel& hover;
    UserModel& user;
    SensorsModel& sensors;

    DrumKitWidget::Holders picture() const { return {drumKits, notes, hover}; }
    DrumKitLoadingWidget::Holders loading() const { return {drumKits, notes, hover, user}; }
};

}  // namespace kelvanto
