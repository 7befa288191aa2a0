#pragma once
// The pieces of the section strip: a card per song section (BigScrubberItem), a marker per
// transition floating over the cards (BigScrubberTransition), and their text (BigScrubberText).
// On the play-along the selected card is red and the others alternate greys; on the results each
// is gold or red by whether the player passed it, and the selection gets a border.

#include "models/highway/midi.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace kelvanto {

struct BigScrubberColours {
    juce::Colour background;
    juce::Colour text;
    // The selection border on the results strip.
    std::optional<juce::Colour> border;
};

struct BigScrubberCardLook {
    float width = 0.0f;
    bool roundLeft = false;
    bool roundRight = false;
    BigScrubberColours colours;
    // White lines 2 wide at the card's sides (results strip).
    bool lineLeft = false;
    bool lineRight = false;
    juce::Justification align = juce::Justification::centred;
};

namespace big_scrubber {

constexpr float cardHeight = 48.0f;
constexpr float outerCardWidth = 220.0f;
constexpr float innerCardWidth = 300.0f;
constexpr float cornerRadius = 24.0f;
constexpr float borderWidth = 3.0f;
constexpr float lineWidth = 2.0f;
constexpr float transitionMargin = 6.0f;
constexpr float transitionStep = 300.0f;

// The card at position k of n; `passed` is the section's result on the results strip, none on the
// play-along.
BigScrubberCardLook cardLook(size_t k, size_t n, bool selected, std::optional<bool> passed);
BigScrubberColours transitionColours(bool selected, std::optional<bool> passed);
// The transition of rank t among the transitions floats at this x over the row.
float transitionLeft(size_t rank, bool results, bool selected);

}  // namespace big_scrubber

// "mm:ss  A - Verse": the time in the second body style, two blanks, the title two weight steps
// bolder; with the selection mark ahead of it when selected, and 8 more to the left on results.
class BigScrubberText : public juce::Component {
public:
    BigScrubberText(juce::Colour colour, juce::String time, juce::String title, juce::Justification align, bool isSelected, bool isSummary);

    const juce::String& time() const { return time_; }
    const juce::String& title() const { return title_; }
    // The natural width of the row's items.
    float contentWidth() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

    static constexpr float markWidth = 14.0f;
    static constexpr const char* selectedMark = "assets/images/activity/selected-section.png";

private:
    juce::Colour colour_;
    juce::String time_, title_;
    juce::Justification align_;
    bool isSelected_, isSummary_;
    // Laid out when the size changes, drawn in paint().
    juce::TextLayout layout_;
    juce::Rectangle<float> textArea_;
    juce::Rectangle<float> markArea_;
};

// A rounded box with the strip's two inner shadows (the box's own colour from above, then a soft
// dark one from below its top edge) for one marker, which a tap selects.
class BigScrubberBox : public juce::Component {
public:
    BigScrubberBox(const Midi& midi, std::function<void(const Midi&)> onSelect) : midi_(midi), onSelect_(std::move(onSelect)) {}

    const Midi& midi() const { return midi_; }
    void mouseUp(const juce::MouseEvent& event) override;

    void setLook(juce::Path shape, juce::Colour background, juce::Point<float> ownShadowOffset, std::optional<juce::Colour> border,
                 float borderRadius);

protected:
    void paintBox(juce::Graphics& g, juce::Rectangle<float> area) const;
    void renderShadows(juce::Rectangle<float> area);

    Midi midi_;
    std::function<void(const Midi&)> onSelect_;
    juce::Path shape_;
    juce::Colour background_;
    juce::Point<float> ownShadowOffset_;
    std::optional<juce::Colour> border_;
    float borderRadius_ = 0.0f;
    juce::Image shadows_;
};

class BigScrubberItem : public BigScrubberBox {
public:
    BigScrubberItem(const Midi& midi, BigScrubberCardLook look, juce::String letter, bool selected, bool isSummary,
                    std::function<void(const Midi&)> onSelect);

    const BigScrubberCardLook& look() const { return look_; }
    const BigScrubberText& text() const { return *text_; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    BigScrubberCardLook look_;
    bool isSummary_;
    std::unique_ptr<BigScrubberText> text_;
};

class BigScrubberTransition : public BigScrubberBox {
public:
    BigScrubberTransition(const Midi& midi, BigScrubberColours colours, bool selected, bool isSummary,
                          std::function<void(const Midi&)> onSelect);

    const BigScrubberColours& colours() const { return colours_; }
    float preferredWidth() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::Rectangle<float> boxArea() const;

    BigScrubberColours colours_;
    std::unique_ptr<BigScrubberText> text_;
};

}  // namespace kelvanto
