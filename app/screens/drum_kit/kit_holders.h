#pragma once
// The app-wide holders the preset grid and the kit settings pages work with.

#include "models/provider/drum_kit_model.h"
#include "models/provider/hover_model.h"
#include "models/provider/notes_model.h"
#include "models/provider/sensors_model.h"
#include "models/provider/user_model.h"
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
