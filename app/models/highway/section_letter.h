#pragma once
// The letter that names a song section on the section strip and the seek track. With the jazz
// kit's lettering the section's kind decides it (Intro "I", Verse "C", Chorus "A", Bridge "B",
// Outro "O", anything else "-"); otherwise each kind of section gets the next letter from "A" in
// order of first appearance, and a section of a kind seen before repeats its letter.

#include "models/highway/midi.h"

#include <string>
#include <vector>

namespace kelvanto {

// The distinct marker notes of `sections`, in order of first appearance.
std::vector<int> distinctSectionNotes(const std::vector<Midi>& sections);

// The letter of `marker`; `sectionNotes` holds the distinct notes of the strip's sections (see
// distinctSectionNotes). A note missing from it takes the next free letter.
std::string sectionLetter(const Midi& marker, const std::vector<int>& sectionNotes, bool adjustedJazzKit);

}  // namespace kelvanto
