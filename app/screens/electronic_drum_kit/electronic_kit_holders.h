#pragma once
// The app-wide holders the electronic kit pages work with.

#include "state/drum_kit_model.h"
#include "state/electronic_drum_kit_model.h"
#include "state/hover_model.h"
#include "state/notes_model.h"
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
