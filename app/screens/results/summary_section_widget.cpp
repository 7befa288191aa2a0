/*
 * Keeps a collapsible card in step with two pieces of state, whether it is open and which marker
 * is picked. Taps on the header or strip change that state and call rebuild(), which derives the
 * visible children and the body's target height from it. The height then animates, and each step
 * lays the card out again and tells the container through onHeightChanged.
 */
#include "screens/results/summary_section_widget.h"

#include <cmath>

namespace kelvanto {

SummarySectionWidget::SummarySectionWidget(NoteHighwaySummary summary, std::function<void(const Midi&)> onPractice,
                                           ResultsViewFactories views, runtime::Scheduler& scheduler)
    : summary_(std::move(summary)),
      onPractice_(std::move(onPractice)),
      views_(std::move(views)),
      scheduler_(scheduler),
      header_("Song Section", true, sideInset),
      track_(summary_, views_),
      practice_(KelvantoButton::Options{.title = "Practice selections",
                                        .style = KelvantoButtonStyle::secondary,
                                        .size = KelvantoButtonSize::regular,
                                        .onPressed =
                                            [this] {
                                                // Without a pick or a callback the press does
                                                // nothing.
                                                if (selected_ && onPractice_)
                                                    onPractice_(*selected_);
                                            }}),
      bodyHeight_(scheduler, resizeDuration, collapsedBodyHeight, 0.0, selectedBodyHeight)
{
    addAndMakeVisible(header_);
    addAndMakeVisible(body_);
    // Added hidden; rebuild() decides which of the two is shown.
    body_.addChildComponent(track_);
    body_.addChildComponent(practice_);
    header_.setOnTap([this] { toggleExpanded(); });
    bodyListening_ = bodyHeight_.addListener([this] {
        resized();
        repaint();
        if (onHeightChanged)
            onHeightChanged();
    });
    rebuild();
}

SummarySectionWidget::~SummarySectionWidget() = default;

int SummarySectionWidget::targetBodyHeight() const
{
    if (!expanded_)
        return collapsedBodyHeight;
    return selected_ ? selectedBodyHeight : openBodyHeight;
}

int SummarySectionWidget::bottomGapHeight() const
{
    // With a pick the 144 high body already includes its lower space. Below the header, a settled
    // card thus takes 16 + 32 = 48 closed, 48 + 32 = 80 open and 144 with a pick.
    return expanded_ && selected_ ? 0 : bottomGap;
}

int SummarySectionWidget::heightForWidth(int) const
{
    // Uses the animated height rather than the target, so the container follows the movement; the
    // width has no influence. resized() rounds the body up in the same way.
    return SummaryCardHeader::preferredHeight() + static_cast<int>(std::ceil(currentBodyHeight())) + bottomGapHeight();
}

void SummarySectionWidget::toggleExpanded()
{
    expanded_ = !expanded_;
    rebuild();
}

void SummarySectionWidget::selectionTapped(const Midi& marker)
{
    // Picking only chooses what "Practice selections" starts; the host is not asked to loop.
    if (selected_ && *selected_ == marker)
        selected_.reset();
    else
        selected_ = marker;
    rebuild();
}

void SummarySectionWidget::rebuild()
{
    header_.setExpanded(expanded_);
    track_.setVisible(!expanded_);
    // The strip is made on the first rebuild after opening and reused while the card stays open,
    // which preserves its scroll offset. Closing destroys it, but selected_ remains and is handed
    // to the next strip below.
    if (expanded_ && !strip_ && views_.sectionStrip) {
        strip_ = views_.sectionStrip(
            summary_,
            [safe = juce::Component::SafePointer(this)](const Midi& marker) {
                if (safe)
                    safe->selectionTapped(marker);
            },
            scheduler_);
        if (strip_)
            body_.addAndMakeVisible(*strip_);
    } else if (!expanded_) {
        strip_.reset();
    }
    if (strip_)
        strip_->setSelectedSection(selected_);
    practice_.setVisible(expanded_ && selected_.has_value());
    // Skipped when the body is already at its target, for example when the pick moves from one
    // marker to another and the height stays 144.
    if (std::abs(bodyHeight_.value() - targetBodyHeight()) > 1.0e-9)
        bodyHeight_.animateTo(targetBodyHeight(), resizeDuration);
    resized();
    repaint();
    // The constructor's own rebuild() runs before a container can set this callback, hence the
    // test.
    if (onHeightChanged)
        onHeightChanged();
}

void SummarySectionWidget::paint(juce::Graphics& g)
{
    g.setColour(background);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), cornerRadius);
}

void SummarySectionWidget::resized()
{
    const int width = getWidth();
    header_.setBounds(0, 0, width, SummaryCardHeader::preferredHeight());
    // Children keep their full heights while the body grows or shrinks, and the body clips
    // whatever does not fit yet. The button starts at 48 + 24 = 72, so it is uncovered only as the
    // body passes that height.
    body_.setBounds(sideInset, header_.getBottom(), std::max(0, width - 2 * sideInset),
                    static_cast<int>(std::ceil(currentBodyHeight())));
    const int inner = body_.getWidth();
    track_.setBounds(0, 0, inner, collapsedBodyHeight);
    if (strip_)
        strip_->setBounds(0, 0, inner, SectionStripView::height);
    practice_.setBounds(0, SectionStripView::height + buttonGap, inner,
                        static_cast<int>(KelvantoButton::heightFor(KelvantoButtonSize::regular)));
}

}  // namespace kelvanto
