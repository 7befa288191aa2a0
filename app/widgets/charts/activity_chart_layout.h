#pragma once
// The geometry the three Activity charts share, built once per data change and width and then
// only drawn: three axis labels down the left with a dashed grid line at each, the plot range
// between the top and bottom label centres, one slot per value with its label below the plot,
// and the rounded background bar of each slot.

#include "models/enums/activity_type.h"
#include "utils/time/wall_clock.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace kelvanto {

class ActivityChartLayout {
public:
    // The band the values are drawn in; the slot labels sit below it.
    static constexpr float plotBandHeight = 160.0f;
    static constexpr float paintedHeight = 180.0f;
    static constexpr float slotsInset = 36.0f;
    static constexpr float gridDash = 5.0f;
    static constexpr float gridPeriod = 10.0f;
    static inline const juce::Colour gridColour{Theme::lineGrey};
    static inline const juce::Colour barBackground{0xFFE8E8E8};
    static inline const juce::Colour sundayBarBackground{Theme::lineGrey};

    // `slotDates`: the date of each slot, in order (none for a chart without slots).
    void build(float width, const std::array<juce::String, 3>& axisLabels, ActivityType type,
               const std::vector<platform::Instant>& slotDates);

    float width() const { return width_; }
    // Where the value 1 and the value 0 lie, and the distance between them.
    float plotTop() const { return topLabelHeight_ / 2.0f; }
    float plotBottom() const { return plotBandHeight - topLabelHeight_ / 2.0f; }
    float fullHeight() const { return plotBandHeight - topLabelHeight_; }

    int slotCount() const { return static_cast<int>(slots_.size()); }
    // Slot i across the plot range.
    juce::Rectangle<float> slotBar(int index) const { return slots_[static_cast<size_t>(index)].bar; }
    float barRadius() const { return type_ == ActivityType::week ? 5.0f : 2.5f; }
    const juce::String& slotLabel(int index) const { return slots_[static_cast<size_t>(index)].label; }
    // Where the label of slot i is drawn (its glyphs' box).
    juce::Rectangle<float> slotLabelBounds(int index) const
    {
        return slots_[static_cast<size_t>(index)].glyphs.getBoundingBox(0, -1, true);
    }
    juce::Rectangle<float> axisLabelBounds(int index) const { return axisLabels_[static_cast<size_t>(index)].bounds; }
    const juce::String& axisLabelText(int index) const { return axisLabels_[static_cast<size_t>(index)].text; }
    // The y of a value (0 to 1) on the consistency line.
    float valueY(double value) const { return plotBottom() - static_cast<float>(value) * (plotBottom() - plotTop()); }

    // The labels and their grid lines.
    void paintAxis(juce::Graphics& g) const;
    void paintSlotLabels(juce::Graphics& g) const;
    // The background bar of every slot (darker for Sundays in the month view).
    void paintBackgroundBars(juce::Graphics& g) const;

    // Fills `value` x `animation` of a bar from its bottom: the fill rounded like the bar and kept
    // within it, also while the animation overshoots. Without `splitColour`, the whole fill is
    // `colour`; with it, the lowest `splitShare` of the fill takes `splitColour`.
    static void paintBarFill(juce::Graphics& g, juce::Rectangle<float> bar, float radius, double value, double animation,
                             juce::Colour colour, juce::Colour splitColour = {}, double splitShare = 0.0);

    // The axis labels' and slot labels' styles.
    static juce::Font axisFont();
    static juce::Font slotLabelFont();
    // The slot labels' font for slots `pitch` apart: smaller than the style's when the widest of
    // `labels` would run into its neighbour.
    static juce::Font slotLabelFontFor(const std::vector<juce::String>& labels, float pitch);

private:
    struct Label {
        juce::String text;
        juce::Rectangle<float> bounds;
        juce::GlyphArrangement glyphs;
    };
    struct Slot {
        juce::Rectangle<float> bar;
        juce::String label;
        juce::GlyphArrangement glyphs;
        bool darker = false;
    };

    float width_ = 0.0f;
    ActivityType type_ = ActivityType::week;
    float topLabelHeight_ = 0.0f;
    std::array<Label, 3> axisLabels_;
    juce::Path grid_;
    std::vector<Slot> slots_;
};

// The label under a slot: the weekday in the week view, the day of the month for the 1st and
// every 7th day in the month view (empty otherwise), the month in the year view.
juce::String activitySlotLabel(ActivityType type, platform::Instant slotDate);

}  // namespace kelvanto
