#include "models/highway/note_hit.h"

namespace kelvanto {

uint32_t NoteHit::noteColor() const
{
    return accuracy == TimingAccuracy::missed || accuracy == TimingAccuracy::misplayed ? 0xFFFF1744 : color;
}

double NoteHit::animationLength() const
{
    switch (accuracy) {
    case TimingAccuracy::perfect: return 0.5;
    case TimingAccuracy::early:
    case TimingAccuracy::late: return 0.1;
    default: return 0.0;
    }
}

}  // namespace kelvanto
