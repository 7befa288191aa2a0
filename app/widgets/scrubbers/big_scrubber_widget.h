#pragma once
// The section strip: a horizontally scrolling row of one card per song section with the
// transitions floating over it. The player scrolls it by dragging (mouse too); it opens at the
// given offset and keeps the offset the player left it at while it is rebuilt. A tap on a card or
// a transition selects it. With a summary it shows the results of a performance: each section's
// result is found by its marker's id. New fields with the same markers keep the cards and only
// move their selection, which changes over 300 ms on the scheduler's frames.

#include "models/highway/midi.h"
#include "models/highway/note_highway_summary.h"
#include "widgets/draggable_scroll_behavior.h"
#include "widgets/scrubbers/big_scrubber_item.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvanto {

struct BigScrubberFields {
    // The scroll offset with which the strip opens.
    double position = 0.0;
    std::function<void(const Midi&)> onSelect;
    bool adjustedJazzKit = false;
    std::vector<Midi> sections;
    std::optional<Midi> selectedSection;
    std::vector<Midi> transitions;
    // Present on the results strip; not owned.
    const NoteHighwaySummary* summary = nullptr;
};

class BigScrubberWidget : public juce::Component {
public:
    static constexpr int spacerWidth = 24;
    static constexpr int preferredHeight = static_cast<int>(big_scrubber::cardHeight);

    // Changes run on `scheduler`'s frames; it must outlive the strip.
    BigScrubberWidget(BigScrubberFields fields, runtime::Scheduler& scheduler);

    // Rebuilds the cards when the markers differ and otherwise updates their selection in place,
    // over 300 ms unless `animated` is false; either way the scroll offset stays where it is.
    void setFields(BigScrubberFields fields, bool animated = true);
    const BigScrubberFields& fields() const { return fields_; }

    const std::vector<std::unique_ptr<BigScrubberItem>>& items() const { return items_; }
    const std::vector<std::unique_ptr<BigScrubberTransition>>& transitionMarkers() const { return transitions_; }
    int scrollOffset() const { return viewport_.getViewPositionX(); }
    void scrollTo(int offset) { viewport_.setViewPosition(offset, 0); }
    int contentWidth() const { return content_.getWidth(); }

    void resized() override;

private:
    void rebuild();
    void layoutContent();
    bool isSelected(const Midi& marker) const;
    std::optional<bool> resultOf(const Midi& marker) const;
    void select(const Midi& marker) const;

    // The strip's view, which tells of every scroll.
    class StripViewport : public juce::Viewport {
    public:
        std::function<void()> onScrolled;
        void visibleAreaChanged(const juce::Rectangle<int>&) override
        {
            if (onScrolled)
                onScrolled();
        }
    };

    // Tells each card which part of it shows.
    void showVisibleSpans();

    BigScrubberFields fields_;
    runtime::Scheduler& scheduler_;
    StripViewport viewport_;
    juce::Component content_;
    DraggableScrollBehavior dragging_{viewport_};
    std::vector<std::unique_ptr<BigScrubberItem>> items_;
    std::vector<std::unique_ptr<BigScrubberTransition>> transitions_;
    std::vector<runtime::Subscription> transitionSteps_;
    bool openedAtPosition_ = false;
};

}  // namespace kelvanto
