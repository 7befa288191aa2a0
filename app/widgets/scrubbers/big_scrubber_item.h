#pragma once
// The pieces of the section strip: a card per song section (BigScrubberItem), a marker per
// transition floating over the cards (BigScrubberTransition), and their text (BigScrubberText).
// On the play-along the selected card is red and the others alternate greys; on the results each
// is gold or red by whether the player passed it, and the selection gets a border. A change of
// selection is shown in place: the selection mark's width, a transition's border and its place on
// the results strip change over 300 ms on the scheduler's frames.

#include "models/highway/midi.h"
#include "runtime/AnimationController.h"
#include "runtime/Scheduler.h"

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
constexpr runtime::Milliseconds changeDuration{300};

// The card at position k of n; `passed` is the section's result on the results strip, none on the
// play-along.
BigScrubberCardLook cardLook(size_t k, size_t n, bool selected, std::optional<bool> passed);
BigScrubberColours transitionColours(bool selected, std::optional<bool> passed);
// The border a selected marker gets on the results strip; none on the play-along.
std::optional<juce::Colour> selectionBorder(std::optional<bool> passed);
// The transition of rank t among the transitions floats at this x over the row; `selectedShare`
// runs from 0 (not selected) to 1 (selected) while a change of selection moves it.
float transitionLeft(size_t rank, bool results, double selectedShare);

}  // namespace big_scrubber

// "mm:ss  A - Verse": the time in the second body style, two blanks, the title two weight steps
// bolder; with the selection mark ahead of it when selected, and 8 more to the left on results.
class BigScrubberText : public juce::Component {
public:
    BigScrubberText(juce::Colour colour, juce::String time, juce::String title, juce::Justification align, bool isSummary);

    const juce::String& time() const { return time_; }
    const juce::String& title() const { return title_; }
    juce::Colour colour() const { return colour_; }
    void setColour(juce::Colour colour);
    // The selection mark's box: 0 hides it, 1 gives it its full width.
    void setMarkShare(double share);
    float currentMarkWidth() const { return markWidth * static_cast<float>(markShare_); }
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
    bool isSummary_;
    double markShare_ = 0.0;
    // Laid out when the size changes, drawn in paint().
    juce::TextLayout layout_;
    juce::Rectangle<float> textArea_;
    juce::Rectangle<float> markArea_;
};

// A rounded box with the strip's two inner shadows (the box's own colour from above, then a soft
// dark one from below its top edge) for one marker, which a tap selects. Its selection changes in
// place: setSelected() runs the selection share from 0 to 1 (or back) over 300 ms, and setting the
// state it already has changes nothing, so a running change goes on undisturbed.
class BigScrubberBox : public juce::Component {
public:
    BigScrubberBox(const Midi& midi, bool selected, std::optional<bool> passed, std::function<void(const Midi&)> onSelect,
                   runtime::Scheduler& scheduler);

    const Midi& midi() const { return midi_; }
    bool isSelected() const { return selected_; }
    // The section's result on the results strip; none on the play-along.
    std::optional<bool> passed() const { return passed_; }
    bool isSummary() const { return passed_.has_value(); }
    // `animated` false shows the new state at once (a strip that opens with a selection).
    void setSelected(bool selected, bool animated = true);
    // 0 not selected, 1 selected; in between while a change runs.
    double selectedShare() const { return selection_.value(); }
    bool isSelectionChanging() const { return selection_.isAnimating(); }
    runtime::AnimationController& selectionAnimation() { return selection_; }

    void mouseUp(const juce::MouseEvent& event) override;

protected:
    // A new selection state (the colours change at once), then each step of its change.
    virtual void selectionChanged() = 0;
    virtual void selectionMoved() = 0;

    void setLook(juce::Path shape, juce::Colour background, juce::Point<float> ownShadowOffset);
    void paintBox(juce::Graphics& g, juce::Rectangle<float> area, std::optional<juce::Colour> border, float borderRadius) const;
    void renderShadows(juce::Rectangle<float> area);

    Midi midi_;
    bool selected_;
    std::optional<bool> passed_;
    std::function<void(const Midi&)> onSelect_;
    juce::Path shape_;
    juce::Colour background_;
    juce::Point<float> ownShadowOffset_;
    juce::Image shadows_;

private:
    runtime::AnimationController selection_;
    runtime::Subscription selectionSteps_;
};

// The card of the section at position k of n.
class BigScrubberItem : public BigScrubberBox {
public:
    BigScrubberItem(const Midi& midi, size_t k, size_t n, juce::String letter, bool selected, std::optional<bool> passed,
                    std::function<void(const Midi&)> onSelect, runtime::Scheduler& scheduler);

    const BigScrubberCardLook& look() const { return look_; }
    const BigScrubberText& text() const { return *text_; }
    // The part of the card (its own x range) that the strip shows now: a text that the strip's
    // edge would cut moves into the part that shows, where that part has room for it.
    void setVisibleSpan(juce::Range<int> span);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void selectionChanged() override;
    void selectionMoved() override;
    juce::Rectangle<int> textBounds() const;

    size_t k_, n_;
    BigScrubberCardLook look_;
    std::unique_ptr<BigScrubberText> text_;
    std::optional<juce::Range<int>> visibleSpan_;
};

// A transition's marker: a box 36 high inside 6 of margin, as wide as its text, whose border (the
// selection border on the results strip, transparent otherwise) fades in and out as it is selected.
class BigScrubberTransition : public BigScrubberBox {
public:
    BigScrubberTransition(const Midi& midi, bool selected, std::optional<bool> passed, std::function<void(const Midi&)> onSelect,
                          runtime::Scheduler& scheduler);

    const BigScrubberColours& colours() const { return colours_; }
    const BigScrubberText& text() const { return *text_; }
    // The border's colour now: transparent when not selected, the selection border when selected.
    juce::Colour currentBorder() const;
    float preferredWidth() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void selectionChanged() override;
    void selectionMoved() override;
    juce::Rectangle<float> boxArea() const;

    BigScrubberColours colours_;
    std::unique_ptr<BigScrubberText> text_;
};

}  // namespace kelvanto
