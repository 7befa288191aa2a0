/*
 * Builds kit assignments from JSON text and translates a zone into its drum note. Entries with
 * missing or out-of-range values stay in the list; the -1 from the zone lookup is what lets a
 * caller pass over them.
 */
#include "Synth/Assignment.h"

#include <array>

Assignment::Assignment(const juce::String& name, int zone, int note)
    : deviceName(name),
      partId(zone),
      midiNote(note)
{
}

int Assignment::drumNoteForZone(int zone)
{
    // open hi-hat outer/inner, pedal hi-hat, closed hi-hat outer/inner, ride outer/inner, ride bell,
    // crash outer/inner/centre, snare, kick, high tom, low tom, low floor tom
    static constexpr std::array<int, zoneCount> drumNotes{46, 46, 44, 42, 42, 51, 51, 53, 49, 49, 49, 38, 36, 50, 45, 41};
    if (zone < 0 || zone >= zoneCount)
        return -1;
    // The zone is the index: zone 2 gives 44, zone 15 gives 41.
    return drumNotes[static_cast<size_t>(zone)];
}

Assignment::List Assignment::listFromJson(const juce::String& text)
{
    List list;
    const auto parsed = juce::JSON::parse(text);
    const auto* elements = parsed.getArray();
    if (elements == nullptr)
        return list;

    for (const auto& element : *elements) {
        // A missing or null value reads as -1, and so does every value of an element that is not
        // an object.
        const auto readInt = [&element](const char* key) {
            const auto value = element.getProperty(key, juce::var());
            return value.isVoid() ? -1 : static_cast<int>(value);
        };
        list.add(new Assignment(element.getProperty("device_name", juce::String()).toString(), readInt("assignment_part_id"),
                                readInt("midi_note")));
    }
    return list;
}
