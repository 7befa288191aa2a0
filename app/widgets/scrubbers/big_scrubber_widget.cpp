#include "widgets/scrubbers/big_scrubber_widget.h"

#include "models/highway/section_letter.h"

#include <cmath>

namespace kelvanto {

BigScrubberWidget::BigScrubberWidget(BigScrubberFields fields) : fields_(std::move(fields))
{
    viewport_.setViewedComponent(&content_, false);
    viewport_.setScrollBarsShown(false, false, false, true);
    addAndMakeVisible(viewport_);
    rebuild();
}

void BigScrubberWidget::setFields(BigScrubberFields fields)
{
    fields_ = std::move(fields);
    const int offset = scrollOffset();
    rebuild();
    viewport_.setViewPosition(offset, 0);
}

void BigScrubberWidget::rebuild()
{
    items_.clear();
    transitions_.clear();
    const bool results = fields_.summary != nullptr;
    const auto resultOf = [&](const Midi& marker) -> std::optional<bool> {
        if (!results)
            return std::nullopt;
        return fields_.summary->sectionPassed(marker);
    };
    const auto isSelected = [&](const Midi& marker) { return fields_.selectedSection.has_value() && *fields_.selectedSection == marker; };

    // The letters come from the distinct section kinds in the order the cards are created.
    const auto sectionNotes = distinctSectionNotes(fields_.sections);
    const size_t n = fields_.sections.size();
    for (size_t k = 0; k < n; ++k) {
        const Midi& marker = fields_.sections[k];
        const bool selected = isSelected(marker);
        items_.push_back(std::make_unique<BigScrubberItem>(marker, big_scrubber::cardLook(k, n, selected, resultOf(marker)),
                                                           sectionLetter(marker, sectionNotes, fields_.adjustedJazzKit), selected,
                                                           results, fields_.onSelect));
        content_.addAndMakeVisible(*items_.back());
    }
    for (const Midi& marker : fields_.transitions) {
        const bool selected = isSelected(marker);
        transitions_.push_back(std::make_unique<BigScrubberTransition>(marker, big_scrubber::transitionColours(selected, resultOf(marker)),
                                                                       selected, results, fields_.onSelect));
        content_.addAndMakeVisible(*transitions_.back());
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
        const bool selected = fields_.selectedSection.has_value() && *fields_.selectedSection == marker.midi();
        marker.setTopLeftPosition(static_cast<int>(std::lround(big_scrubber::transitionLeft(t, results, selected))), 0);
        x = std::max(x, marker.getRight());
    }
    content_.setSize(x, preferredHeight);
}

void BigScrubberWidget::resized()
{
    viewport_.setBounds(getLocalBounds());
    // The strip opens at its position once it has a size; later layouts keep the player's offset.
    if (!openedAtPosition_ && getWidth() > 0) {
        openedAtPosition_ = true;
        viewport_.setViewPosition(static_cast<int>(std::lround(std::max(0.0, fields_.position))), 0);
    }
}

}  // namespace kelvanto
