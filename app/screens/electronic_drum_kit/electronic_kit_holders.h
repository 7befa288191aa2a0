#pragma once
// The app-wide holders the electronic kit pages work with.

#include "models/provider/drum_kit_model.h"
#include "models/provider/electronic_drum_kit_model.h"
#include "models/provider/hover_model.h"
#include "models/provider/notes_model.h"
#include "widgets/drum_kit/drum_kit_widget.h"

namespace kelvanto {

struct ElectronicKitHolders {
    DrumKitModel& drumKits;
    NotesModel& notes;
    HoverModel& hover;
    ElectronicDrumKitModel& electronicDrumKit;

    DrumKitWidget::Holders picture() const { return {drumKits, notes, hover}; }
};

}  // namespace kelvanto
