#include "widgets/scrubbers/big_scrubber_widget.h"

#include "models/highway/section_letter.h"

#include <algorithm>
#include <cmath>

namespace kelvanto {
namespace {

// Whether two lists hold markers that would draw the same cards: `Midi` equality compares ids only.
bool sameMarkers(const std::vector<Midi>& a, const std::vector<Midi>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Midi& x, const Midi& y) {
        return x.id == y.id && x.start == y.start && x.duration == y.duration && x.note == y.note;
    });
}

}  // namespace

BigScrubberWidget::BigScrubberWidget(BigScrubberFields fields, runtime::Scheduler& scheduler)
    : fields_(std::move(fields)),
      scheduler_(scheduler)
{
    viewport_.setViewedComponent(&content_, false);
    viewport_.setScrollBarsShown(false, false, false, true);
    viewport_.onScrolled = [this] { showVisibleSpans(); };
    addAndMakeVisible(viewport_);
    rebuild();
}

void BigScrubberWidget::setFields(BigScrubberFields fields, bool animated)
{
    const bool sameCards = sameMarkers(fields.sections, fields_.sections) &&
        sameMarkers(fields.transitions, fields_.transitions) && fields.summary == fields_.summary &&
        fields.adjustedJazzKit == fields_.adjustedJazzKit;
    fields_ = std::move(fields);
    if (sameCards) {
        // The same cards, so a change of selection runs from where it stands and a repeat of the
        // same one leaves a running change alone.
        for (auto& item : items_)
            item->setSelected(isSelected(item->midi()), animated);
        for (auto& marker : transitions_)
            marker->setSelected(isSelected(marker->midi()), animated);
        layoutContent();
        return;
    }
    const int offset = scrollOffset();
    rebuild();
    viewport_.setViewPosition(offset, 0);
}

bool BigScrubberWidget::isSelected(const Midi& marker) const
{
    return fields_.selectedSection.has_value() && *fields_.selectedSection == marker;
}

std::optional<bool> BigScrubberWidget::resultOf(const Midi& marker) const
{
    if (fields_.summary == nullptr)
        return std::nullopt;
    return fields_.summary->sectionPassed(marker);
}

void BigScrubberWidget::select(const Midi& marker) const
{
    // Copied: the callback may replace the fields or delete the strip.
    const auto onSelect = fields_.onSelect;
    if (onSelect)
        onSelect(marker);
}

void BigScrubberWidget::rebuild()
{
    transitionSteps_.clear();
    items_.clear();
    transitions_.clear();
    const auto onSelect = [this](const Midi& marker) { select(marker); };

    // The letters come from the distinct section kinds in the order the cards are created.
    const auto sectionNotes = distinctSectionNotes(fields_.sections);
    const size_t n = fields_.sections.size();
    for (size_t k = 0; k < n; ++k) {
        const Midi& marker = fields_.sections[k];
        items_.push_back(std::make_unique<BigScrubberItem>(marker, k, n,
                                                           sectionLetter(marker, sectionNotes, fields_.adjustedJazzKit),
                                                           isSelected(marker), resultOf(marker), onSelect, scheduler_));
        content_.addAndMakeVisible(*items_.back());
    }
    for (const Midi& marker : fields_.transitions) {
        transitions_.push_back(
            std::make_unique<BigScrubberTransition>(marker, isSelected(marker), resultOf(marker), onSelect, scheduler_));
        content_.addAndMakeVisible(*transitions_.back());
        // A transition moves with its selection on the results strip.
        transitionSteps_.push_back(transitions_.back()->selectionAnimation().addListener([this] { layoutContent(); }));
    }
    layoutContent();
}

void BigScrubberWidget::layoutContent()
{
    const bool results = fields_.summary != nullptr;
    int x = results ? 0 : spacerWidth;
    for (auto& item : items_) {
        item->setTopLeftPosition(x, 0);
        x += item->getWidth();
    }
    x += results ? 0 : spacerWidth;
    // Transitions float over the row by their rank among the transitions.
    for (size_t t = 0; t < transitions_.size(); ++t) {
        auto& marker = *transitions_[t];
        marker.setTopLeftPosition(static_cast<int>(std::lround(big_scrubber::transitionLeft(t, results, marker.selectedShare()))),
                                  0);
        x = std::max(x, marker.getRight());
    }
    content_.setSize(x, preferredHeight);
    showVisibleSpans();
}

void BigScrubberWidget::showVisibleSpans()
{
    const auto shown = juce::Range<int>::withStartAndLength(viewport_.getViewPositionX(), viewport_.getViewWidth());
    for (auto& item : items_)
        item->setVisibleSpan(shown - item->getX());
}

void BigScrubberWidget::resized()
{
    viewport_.setBounds(getLocalBounds());
    showVisibleSpans();
    // The strip opens at its position once it has a size; later layouts keep the player's offset.
    if (!openedAtPosition_ && getWidth() > 0) {
        openedAtPosition_ = true;
        viewport_.setViewPosition(static_cast<int>(std::lround(std::max(0.0, fields_.position))), 0);
    }
}

}  // namespace kelvanto
