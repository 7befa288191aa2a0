/*
 * Lays out a card whose height follows an animated body. A tap on the header flips the open state
 * and starts the animation; its ticks place the children again and tell the container through
 * onHeightChanged. heightForWidth and resized add up the same parts, header, explanation and body,
 * and have to stay in step. Derived cards feed in the score and lay out the body's content.
 */
#include "widgets/results/summary_card.h"

#include "models/highway/note_highway_summary.h"
#include "utils/styles/text_theme.h"

#include <cmath>

namespace kelvanto {
namespace {

constexpr int goodPercentage = 60;

}  // namespace

// Members are initialised in declaration order and later ones read earlier ones: expanded_ and
// header_ need onExpanded_, and resize_ needs expanded_. resized calls the pure virtual
// layoutBody, so nothing in this constructor may size the card.
SummaryCard::SummaryCard(juce::String title, juce::String explanation, std::function<void()> onExpanded,
                         runtime::Scheduler& scheduler)
    : scheduler_(scheduler),
      title_(std::move(title)),
      explanation_(explanation, text_themes::textTheme.bodyText1),
      onExpanded_(std::move(onExpanded)),
      expanded_(!onExpanded_),
      header_(title_, isCollapsible(), sideMargin()),
      resize_(scheduler, resizeDuration, expanded_ ? 1.0 : 0.0)
{
    addAndMakeVisible(header_);
    addAndMakeVisible(body_);
    header_.setOnTap([this] { headerTapped(); });
    header_.setExpanded(expanded_);
    resizeListening_ = resize_.addListener([this] { notifyHeightChanged(); });
}

SummaryCard::~SummaryCard() = default;

void SummaryCard::setScore(std::optional<double> score)
{
    const bool hadData = hasData_;
    hasData_ = score.has_value();
    setVisible(hasData_);
    // Without a score the previous text and colour stay stored; the card is just hidden.
    if (score) {
        scoreText_ = scorePercentageText(*score);
        scoreColour_ = scorePercentage(*score) >= goodPercentage ? goodScore : weakScore;
        header_.setScore(SummaryCardHeader::Score{scoreText_, scoreColour_});
    }
    // A changed score alone leaves the height as it was, so only gaining or losing data is
    // reported.
    if (hadData != hasData_)
        notifyHeightChanged();
}

void SummaryCard::headerTapped()
{
    if (!isCollapsible())
        return;
    expanded_ = !expanded_;
    resize_.animateTo(expanded_ ? 1.0 : 0.0, resizeDuration);
    // Runs after the flip, so an override that asks isExpanded gets the new state, while the
    // body's height is still on its way.
    expandedChanged();
    header_.setExpanded(expanded_);
    resized();
    // The local copy lives through the call even if the member does not. Keep the call last, as
    // members may be gone after it.
    auto callback = onExpanded_;  // the callback may rebuild the card's owner
    callback();
}

double SummaryCard::currentBodyHeight() const
{
    return resize_.value() * bodyHeight;
}

int SummaryCard::explanationHeight(int width)
{
    if (isCollapsible())
        return 0;
    // Text is wrapped again only for a new width; the initial -1 forces the first layout. A width
    // of 300 leaves 300 - 2 * 24 = 252.
    if (width != explanationWidth_) {
        explanationWidth_ = width;
        explanation_.layout(static_cast<float>(std::max(0, width - 2 * sideMargin())));
    }
    return static_cast<int>(std::ceil(explanation_.height())) + explanationGap;
}

int SummaryCard::heightForWidth(int width)
{
    if (!hasData_)
        return 0;
    return SummaryCardHeader::preferredHeight() + explanationHeight(width) + static_cast<int>(std::ceil(currentBodyHeight()));
}

void SummaryCard::notifyHeightChanged()
{
    // Called directly, because the body has to be placed again even if the container leaves the
    // card's bounds unchanged.
    resized();
    repaint();
    if (onHeightChanged)
        onHeightChanged();
}

void SummaryCard::paint(juce::Graphics& g)
{
    g.setColour(background);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), cornerRadius);
    if (!isCollapsible())
        explanation_.draw(g, {static_cast<float>(sideMargin()), static_cast<float>(SummaryCardHeader::preferredHeight())});
}

void SummaryCard::resized()
{
    const int width = getWidth();
    header_.setBounds(0, 0, width, SummaryCardHeader::preferredHeight());
    const int bodyTop = SummaryCardHeader::preferredHeight() + explanationHeight(width);
    // Rounded up just as in heightForWidth, so the body ends at the card's lower edge. Halfway
    // through the animation it is 110 high.
    body_.setBounds(0, bodyTop, width, static_cast<int>(std::ceil(currentBodyHeight())));
    layoutBody({0, 0, width, bodyHeight});
}

}  // namespace kelvanto
