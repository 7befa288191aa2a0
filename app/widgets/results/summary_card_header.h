#pragma once
// The header row of the results cards, the whole row one button: the title at the left taking the
// free width, an optional score at the right and, on a card that opens and closes, a chevron 10 to
// the score's right that points up while the card is open and down while it is closed.

#include "widgets/pressable.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace kelvanto {

class SummaryCardHeader : public Pressable {
public:
    static constexpr int verticalPadding = 24;
    static constexpr float chevronGap = 10.0f;
    static constexpr float chevronWidth = 14.0f, chevronHeight = 8.0f;
    static constexpr const char* chevronKey = "assets/images/highway/chevron.png";
    static inline const juce::Colour titleColour{Theme::titleGrey};

    struct Score {
        juce::String text;
        juce::Colour colour;
    };

    SummaryCardHeader(juce::String title, bool collapsible, int sideMargin);

    void setScore(std::optional<Score> score);
    void setExpanded(bool expanded);
    bool isExpanded() const { return expanded_; }
    // 24 above and below the title's line.
    static int preferredHeight();

    void paint(juce::Graphics& g) override;

private:
    juce::String title_;
    bool collapsible_;
    int sideMargin_;
    bool expanded_ = false;
    std::optional<Score> score_;
};

}  // namespace kelvanto
