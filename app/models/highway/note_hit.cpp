/*
 * Turns a hit's accuracy into its drawing colour and flash length, and compares two hits field by
 * field for the painter.
 */
#include "models/highway/note_hit.h"

namespace kelvanto {

uint32_t NoteHit::noteColor() const
{
    return accuracy == TimingAccuracy::missed || accuracy == TimingAccuracy::misplayed ? 0xFFFF1744 : color;
}

double NoteHit::animationLength() const
{
    // Missed and misplayed leave the switch and reach the final return, so their flash has length
    // 0.0.
    switch (accuracy) {
    case TimingAccuracy::perfect:
        return 0.5;
    case TimingAccuracy::early:
    case TimingAccuracy::late:
        return 0.1;
    case TimingAccuracy::missed:
    case TimingAccuracy::misplayed:
        break;
    }
    return 0.0;
}

// The controller comparison looks at which object is shared, not at its progress, so a running
// flash leaves two copies of a hit equal.
bool NoteHit::operator==(const NoteHit& other) const
{
    // Midi compares by id alone, which is the event's identity within a song.
    return controller == other.controller && accuracy == other.accuracy && consistency == other.consistency &&
        color == other.color && lane == other.lane && hitTime == other.hitTime && velocity == other.velocity &&
        midi == other.midi && playedNote == other.playedNote && noteTime == other.noteTime && streak == other.streak;
}

}  // namespace kelvanto
