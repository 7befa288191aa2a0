#pragma once
// The "Song Section" card of the results: collapsed, the song's sections as a thin track coloured
// by their results; open, the results strip, on which the player picks a section or transition, and
// with a pick "Practice selections" to practise it. The body moves over 300 ms between 16 (closed),
// 48 (open) and 144 (open with a pick). The pick survives closing and opening.

#include "models/highway/note_highway_summary.h"
#include "runtime/AnimationController.h"
#include "screens/results/results_view_factories.h"
#include "widgets/kelvanto_button.h"
#include "widgets/results/summary_card_header.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace kelvanto {

class SummarySectionWidget : public juce::Component {
public:
    static inline const juce::Colour background{Theme::cardBackground};
    static constexpr float cornerRadius = 10.0f;
    static constexpr int sideInset = 16;
    static constexpr int collapsedBodyHeight = 16;
    static constexpr int openBodyHeight = 48;
    static constexpr int selectedBodyHeight = 144;
    static constexpr int buttonGap = 24;
    static constexpr int bottomGap = 32;
    static constexpr runtime::Milliseconds resizeDuration{300};

    SummarySectionWidget(NoteHighwaySummary summary, std::function<void(const Midi&)> onPractice, ResultsViewFactories views,
                         runtime::Scheduler& scheduler);
    ~SummarySectionWidget() override;

    bool isExpanded() const { return expanded_; }
    const std::optional<Midi>& selectedSection() const { return selected_; }
    // The body's height the card is moving to, and where it is now.
    int targetBodyHeight() const;
    double currentBodyHeight() const { return bodyHeight_.value(); }
    int heightForWidth(int width) const;

    // The header's tap, and the strip's tap on a marker.
    void toggleExpanded();
    void selectionTapped(const Midi& marker);

    // Null while collapsed.
    SectionStripView* strip() const { return strip_.get(); }
    KelvantoButton& practiceButton() { return practice_; }
    juce::Rectangle<int> headerBounds() const { return header_.getBounds(); }

    // Called whenever the card's height changes, so that its container lays it out again.
    std::function<void()> onHeightChanged;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    class Track : public juce::Component {
    public:
        Track(const NoteHighwaySummary& summary, const ResultsViewFactories& views)
            : summary_(summary),
              views_(views)
        {
        }
        void paint(juce::Graphics& g) override
        {
            if (views_.sectionTrack)
                views_.sectionTrack(g, getLocalBounds().toFloat(), summary_);
        }

    private:
        const NoteHighwaySummary& summary_;
        const ResultsViewFactories& views_;
    };

    void rebuild();
    int bottomGapHeight() const;

    NoteHighwaySummary summary_;
    std::function<void(const Midi&)> onPractice_;
    ResultsViewFactories views_;
    runtime::Scheduler& scheduler_;
    bool expanded_ = false;
    std::optional<Midi> selected_;
    SummaryCardHeader header_;
    juce::Component body_;
    Track track_;
    std::unique_ptr<SectionStripView> strip_;
    KelvantoButton practice_;
    runtime::AnimationController bodyHeight_;
    runtime::Subscription bodyListening_;
};

}  // namespace kelvanto
