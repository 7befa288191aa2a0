#pragma once
// What the Activity tab's cards share: the light rounded card, a height that follows the width
// (wrapped paragraphs), the title row of a chart card and the legend entries that filter a chart.

#include "utils/styles/text_style.h"
#include "widgets/pressable.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace kelvanto {

class ActivityCard : public juce::Component {
public:
    static inline const juce::Colour background{Theme::cardBackground};
    static inline const juce::Colour titleColour{Theme::titleGrey};
    static inline const juce::Colour goodFigure{0xFF00A21F};
    static inline const juce::Colour weakFigure{Theme::accentRed};
    static constexpr float cornerRadius = 10.0f;

    static constexpr float padding = 24.0f;

    // The height the card takes at `width`.
    virtual int heightForWidth(int width) = 0;

    void paint(juce::Graphics& g) override;

    // The cards' titles: "Day Streaks", "Playtime", ...
    static const TextStyle& titleStyle();

protected:
    // The title row of a chart card: the title at the left, a figure at the right.
    static void paintTitleRow(juce::Graphics& g, juce::Rectangle<float> row, const juce::String& title,
                              const juce::String& figure, const TextStyle& figureStyle);
    static float titleRowHeight();

    // A chart card's heading: the title row with the figure, 24 on all sides, then the explanation.
    // Lays the explanation out at `width`; returns where the chart begins (24 below it).
    static float layoutExplainedHeading(StyledText& explanation, int width);
    void paintExplainedHeading(juce::Graphics& g, const juce::String& title, const juce::String& figure, bool good,
                               const StyledText& explanation) const;
};

// A legend entry: a 10 x 10 dot in its colour (grey while another entry's type is chosen), 8, the
// label and, below it, an optional total. A tap on any entry toggles the chart's filter.
class ActivityLegendEntry : public Pressable {
public:
    static inline const juce::Colour unselectedDot{Theme::lineGrey};
    static constexpr float dotSize = 10.0f;

    ActivityLegendEntry(juce::String label, juce::Colour colour, std::function<void()> onTap);

    void setState(bool dimmed, std::optional<juce::String> total);
    bool isDimmed() const { return dimmed_; }
    const std::optional<juce::String>& total() const { return total_; }
    // The entry's content height, without the space around it.
    float contentHeight() const;
    float contentWidth() const;

    void paint(juce::Graphics& g) override;

private:
    juce::String label_;
    juce::Colour colour_;
    bool dimmed_ = false;
    std::optional<juce::String> total_;
};

}  // namespace kelvanto
