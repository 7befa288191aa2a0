/*
 * Lays out styled runs of text as one wrapped paragraph and lets the runs that have an action work
 * as links for mouse and keyboard. setRuns and each change of size rebuild the text layout first
 * and the keyboard stops second, because the stops are placed from the laid out link areas.
 * Painting, hit testing and those areas share the same layout and the same top offset, so words
 * and targets coincide. The width and height queries build layouts of their own, so they work at
 * widths the view does not have.
 */
#include "widgets/paragraph_view.h"

#include "utils/styles/app_fonts.h"
#include "widgets/focus_ring.h"
#include "widgets/key_forwarding.h"

#include <cmath>

namespace kelvanto {
namespace {

std::vector<ParagraphView::Run> textAndLink(juce::String text, TextStyle style, std::optional<ParagraphView::Link> link)
{
    // The braces follow the field order: text, style, an empty action, no underline. The empty
    // action keeps this first run from counting as a link.
    std::vector<ParagraphView::Run> runs{{std::move(text), std::move(style), {}, false}};
    if (link)
        runs.push_back(std::move(*link));
    return runs;
}

}  // namespace

// A link's stop of Tab: it lies over the link's words, leaves the mouse to the paragraph, and
// runs the link on Space or Return.
class ParagraphView::LinkStop : public juce::Component {
public:
    explicit LinkStop(ParagraphView& owner)
        : owner_(owner)
    {
        setWantsKeyboardFocus(true);
        setMouseClickGrabsKeyboardFocus(false);
        setInterceptsMouseClicks(false, false);
    }
    // An index into the owner's runs, not into its stops: with text, link, text, link the two
    // stops hold 1 and 3. placeLinkStops writes it anew after each layout.
    size_t runIndex = 0;

    bool keyPressed(const juce::KeyPress& key) override
    {
        // False leaves other keys, such as Tab, to the components further up.
        if (!isActivationKey(key))
            return false;
        owner_.runLink(runIndex);
        return true;
    }
    void focusGained(FocusChangeType) override { repaint(); }
    void focusLost(FocusChangeType) override { repaint(); }
    void paint(juce::Graphics& g) override
    {
        if (hasKeyboardFocus(false))
            focus_ring::paint(g, getLocalBounds().toFloat(), 4.0f);
    }

private:
    ParagraphView& owner_;
};

ParagraphView::ParagraphView(juce::String text, TextStyle style, juce::Justification justification, std::optional<Link> link)
    : ParagraphView(textAndLink(std::move(text), std::move(style), std::move(link)), justification)
{
}

ParagraphView::ParagraphView(std::vector<Run> runs, juce::Justification justification)
    : justification_(justification)
{
    setRuns(std::move(runs));
}

ParagraphView::~ParagraphView() = default;

void ParagraphView::setLinksFocusable(bool focusable)
{
    // When off, placeLinkStops finds no links to serve and so deletes the stops.
    linksFocusable_ = focusable;
    placeLinkStops();
}

// The view keeps ownership; a pointer is good until placeLinkStops drops that stop.
std::vector<juce::Component*> ParagraphView::linkStops() const
{
    std::vector<juce::Component*> stops;
    for (const auto& stop : linkStops_)
        stops.push_back(stop.get());
    return stops;
}

void ParagraphView::placeLinkStops()
{
    std::vector<size_t> links;
    if (linksFocusable_)
        for (size_t i = 0; i < runs_.size(); ++i)
            if (runs_[i].action)
                links.push_back(i);
    // The stops are kept while the runs change (a sentence turning red), so that the focus stays.
    while (linkStops_.size() > links.size())
        linkStops_.pop_back();
    // Stops pair with links by position: going from two links to one destroys the last stop, while
    // the first stays and is pointed at the remaining link.
    while (linkStops_.size() < links.size()) {
        linkStops_.push_back(std::make_unique<LinkStop>(*this));
        addAndMakeVisible(*linkStops_.back());
    }
    constexpr float ringPadding = 3.0f;
    for (size_t i = 0; i < links.size(); ++i) {
        auto& stop = *linkStops_[i];
        stop.runIndex = links[i];
        stop.setTitle(runs_[links[i]].text);
        // A link that wraps gets one rectangle round all its lines. It is rounded outwards and cut
        // to the view: 10.4 to 50.2 across becomes 7.4 to 53.2 with the padding, then 7 to 54.
        const auto area = runArea(links[i]).getBounds().expanded(ringPadding, 1.0f);
        stop.setBounds(area.getSmallestIntegerContainer().getIntersection(getLocalBounds()));
    }
}

void ParagraphView::runLink(size_t runIndex)
{
    if (runIndex < runs_.size() && runs_[runIndex].action) {
        // The action may replace this view's runs; run a copy.
        auto action = runs_[runIndex].action;
        action();
    }
}

void ParagraphView::setRuns(std::vector<Run> runs)
{
    runs_ = std::move(runs);
    setInterceptsMouseClicks(hasLink(), false);
    // JUCE calls this only when the size changes, and new text alone does not change it. It must
    // follow the assignment above, as the layout reads the runs.
    resized();
    repaint();
}

bool ParagraphView::hasLink() const
{
    for (const auto& run : runs_)
        if (run.action)
            return true;
    return false;
}

juce::AttributedString ParagraphView::attributed() const
{
    if (runs_.empty())
        return {};
    auto string = runs_.front().style.attributed(runs_.front().text, justification_);
    for (size_t i = 1; i < runs_.size(); ++i) {
        auto font = runs_[i].style.font();
        font.setUnderline(runs_[i].underlined);
        string.append(runs_[i].text, font, runs_[i].style.resolvedColour());
    }
    // The first run's string is built from its style alone, so its underline is added afterwards.
    // The range ends at the run's length, which leaves the later runs' fonts as they are.
    if (runs_.front().underlined) {
        auto font = runs_.front().style.font();
        font.setUnderline(true);
        string.setFont({0, runs_.front().text.length()}, font);
    }
    return string;
}

float ParagraphView::lineHeight() const
{
    return runs_.empty() ? 0.0f : runs_.front().style.lineHeightInPoints();
}

float ParagraphView::textTop() const
{
    if (runs_.empty())
        return 0.0f;
    // The extra line height is shared above and below the glyphs, as StyledText does.
    return (lineHeight() - runs_.front().style.size * fonts::heightPerEmPoint()) / 2.0f;
}

int ParagraphView::naturalWidth() const
{
    auto string = attributed();
    // Without wrapping, and with a huge width below, only line breaks in the text itself start a
    // new line; the widest line counts, rounded up so that no fraction is lost.
    string.setWordWrap(juce::AttributedString::none);
    juce::TextLayout single;
    single.createLayout(string, 1.0e6f);
    float widest = 0.0f;
    for (int i = 0; i < single.getNumLines(); ++i)
        widest = std::max(widest, single.getLine(i).getLineBoundsX().getLength());
    return static_cast<int>(std::ceil(widest));
}

// Counts wrapped lines and multiplies by the first run's line height: 3 lines of 22.5 give 67.5,
// so 68. Empty text still takes one line, but a paragraph without runs has height 0.
int ParagraphView::heightForWidth(int width) const
{
    juce::TextLayout wrapped;
    wrapped.createLayout(attributed(), static_cast<float>(width));
    return static_cast<int>(std::ceil(static_cast<float>(std::max(1, wrapped.getNumLines())) * lineHeight()));
}

juce::String ParagraphView::fullText() const
{
    juce::String text;
    for (const auto& run : runs_)
        text += run.text;
    return text;
}

void ParagraphView::resized()
{
    // The constructor gets here through setRuns before the view has a size, so the width is held
    // at 1 or more.
    layout_.createLayout(attributed(), static_cast<float>(juce::jmax(1, getWidth())));
    placeLinkStops();
}

void ParagraphView::paint(juce::Graphics& g)
{
    layout_.draw(g, getLocalBounds().toFloat().withTrimmedTop(textTop()));
}

juce::RectangleList<float> ParagraphView::runArea(size_t runIndex) const
{
    juce::RectangleList<float> area;
    if (runIndex >= runs_.size())
        return area;
    // Runs are found by their place in the joined text: after a run of 5 characters, one of 9
    // covers 5 up to 14.
    int start = 0;
    for (size_t i = 0; i < runIndex; ++i)
        start += runs_[i].text.length();
    const juce::Range<int> characters(start, start + runs_[runIndex].text.length());
    for (int i = 0; i < layout_.getNumLines(); ++i) {
        const auto& line = layout_.getLine(i);
        const auto y = line.getLineBoundsY();
        for (const auto* run : line.runs) {
            if (run->stringRange.getIntersectionWith(characters).isEmpty())
                continue;
            // A run's position is relative to its line, so the line's origin is added; the y below
            // gets the same textTop offset that paint uses.
            const auto x = run->getRunBoundsX() + line.lineOrigin.x;
            area.add({x.getStart(), y.getStart() + textTop(), x.getLength(), y.getLength()});
        }
    }
    return area;
}

juce::RectangleList<float> ParagraphView::linkArea() const
{
    juce::RectangleList<float> area;
    for (size_t i = 0; i < runs_.size(); ++i)
        if (runs_[i].action)
            area.add(runArea(i));
    return area;
}

// The result points into runs_, so it is void once setRuns replaces them.
const ParagraphView::Run* ParagraphView::linkAt(juce::Point<float> point) const
{
    for (size_t i = 0; i < runs_.size(); ++i)
        if (runs_[i].action && runArea(i).containsPoint(point))
            return &runs_[i];
    return nullptr;
}

bool ParagraphView::hitTest(int x, int y)
{
    return linkAt({static_cast<float>(x), static_cast<float>(y)}) != nullptr;
}

void ParagraphView::mouseMove(const juce::MouseEvent& event)
{
    setMouseCursor(linkAt(event.position) != nullptr ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void ParagraphView::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void ParagraphView::mouseUp(const juce::MouseEvent& event)
{
    // A press that became a drag runs nothing. The link is looked up where the mouse was released.
    if (!event.mouseWasClicked())
        return;
    if (const auto* link = linkAt(event.position)) {
        // The action may replace this view's runs; run a copy.
        auto action = link->action;
        action();
    }
}

}  // namespace kelvanto
