#pragma once
// One zone of an electronic drum kit mapped to the note the kit sends for it, and the table that
// turns a zone into the General MIDI drum note the sampler and the app library work with.

#include <juce_core/juce_core.h>

class Assignment : public juce::ReferenceCountedObject {
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Assignment>;
    using List = juce::ReferenceCountedArray<Assignment>;

    // Zones are numbered 0-15 in the order the app library lists them.
    static constexpr int zoneCount = 16;

    Assignment(const juce::String& deviceName, int partId, int midiNote);

    const juce::String deviceName;  // the kit's MIDI device, as the app library stored it
    const int partId;  // zone 0-15; any other value is kept but never matches
    const int midiNote;  // the note the kit sends for that zone

    // The drum note a zone plays, or -1 when the zone is outside 0-15.
    static int drumNoteForZone(int zone);

    // Reads an assignment list text: an array of objects with "device_name" (default ""),
    // "assignment_part_id" and "midi_note" (default -1). Anything but a JSON array is an empty list.
    static List listFromJson(const juce::String& text);
};
