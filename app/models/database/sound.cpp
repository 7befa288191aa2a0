/*
 * Turns a sound into a row map keyed by column name.
 */
#include "models/database/sound.h"

namespace kelvanto {

ColumnMap Sound::toJson() const
{
    return {
        {"id", id},
        {"name", name},
        {"midi_note", midiNote},
    };
}

}  // namespace kelvanto
