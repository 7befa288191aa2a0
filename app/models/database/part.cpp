/*
 * Turns a drum piece into a row map keyed by column name.
 */
#include "models/database/part.h"

namespace kelvanto {

ColumnMap Part::toJson() const
{
    return {
        {"id", id}, {"image_file", imageFile}, {"color", color}, {"library_id", libraryId}, {"sound_id", soundId},
    };
}

}  // namespace kelvanto
