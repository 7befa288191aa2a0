#pragma once
// The track of the song's seek slider. In practice it is cut into one segment per section, each
// marked with the section's letter, and the part already played is red; in performance (or with
// no sections) it is one plain bar, red up to the thumb; on the results it shows each section in
// gold or red by whether the player passed it.

#include "models/highway/midi.h"
#include "models/highway/note_highway_summary.h"
#include "utils/styles/text_style.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace kelvanto {

struct ScrubberTrackImage {
    std::vector<Midi> sections;
    std::optional<TextStyle> textStyle;
    NoteHighwayMode mode = NoteHighwayMode::practice;
    // Present on the results only; not owned.
    const NoteHighwaySummary* summary = nullptr;
    bool adjustedJazzKit = false;

    enum class Form { plain, segments, results };
    // Which look the track takes. A last section that ends at 0 leaves nothing to measure the song
    // by: the track is then plain, as without sections.
    Form form() const;

    // One section's piece of the track.
    struct Segment {
        float x0 = 0.0f, x1 = 0.0f;
        bool roundLeft = false, roundRight = false;
        juce::String letter;
    };
    std::vector<Segment> segments(juce::Rectangle<float> track) const;

    void paint(juce::Graphics& g, juce::Rectangle<float> track, juce::Point<float> thumbCentre) const;

    static constexpr float cornerRadius = 24.0f;
    static inline const juce::Colour passedColour{0xFFC8B550};
    static inline const juce::Colour failedColour{0xFFE95D78};

private:
    double songEnd() const;
    void paintPlain(juce::Graphics& g, juce::Rectangle<float> track, float thumbX) const;
    // The letter laid out in its style, once per letter, colour and width.
    const StyledText& letterLayout(const juce::String& letter, const TextStyle& style, float maxWidth) const;

    mutable std::map<std::tuple<juce::String, uint32_t, float, float, int>, StyledText> letterLayouts_;
};

}  // namespace kelvanto
