/*
 * Gives sections their letters, either fixed by the marker's note or taken from the note's
 * position in a list of distinct notes.
 */
#include "models/highway/section_letter.h"

#include <algorithm>

namespace kelvanto {

std::vector<int> distinctSectionNotes(const std::vector<Midi>& sections)
{
    // Searching the vector keeps first-appearance order: notes 1, 4, 1, 10 give {1, 4, 10}.
    std::vector<int> notes;
    for (const Midi& section : sections)
        if (std::find(notes.begin(), notes.end(), section.note) == notes.end())
            notes.push_back(section.note);
    return notes;
}

std::string sectionLetter(const Midi& marker, const std::vector<int>& sectionNotes, bool adjustedJazzKit)
{
    if (adjustedJazzKit) {
        switch (marker.note) {
        case 1:
            return "I";
        case 4:
            return "C";
        case 10:
            return "A";
        case 16:
            return "B";
        case 22:
            return "O";
        default:
            return "-";
        }
    }
    // With {1, 4, 10}, note 4 has index 1 and gives "B"; an unlisted note finds end(), so its
    // index is 3 and it gives "D".
    const auto found = std::find(sectionNotes.begin(), sectionNotes.end(), marker.note);
    const auto index = std::distance(sectionNotes.begin(), found);
    return std::string(1, static_cast<char>('A' + index));
}

}  // namespace kelvanto
