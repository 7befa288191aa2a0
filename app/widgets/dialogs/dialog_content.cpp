/*
 * Collects views into one column, measures it and places the views. Items are kept in the order
 * they are added; unless a fixed size is set, preferredSize() asks them for their widths and
 * heights, and resized() asks again once the bounds are known. Measuring goes through two
 * functions stored with each item, so views of different types share one layout. The route that
 * close() pops is set from outside, by DialogRoute.
 */
#include "widgets/dialogs/dialog_content.h"

#include "utils/styles/theme.h"
#include "widgets/asset_image_view.h"
#include "widgets/navigation/navigator.h"
#include "widgets/paragraph_view.h"

namespace kelvanto {

DialogContent::DialogContent(DialogFrameStyle frameStyle)
    : frameStyle_(frameStyle)
{
    // Busy dialogs start from zero margins instead of the default 16.
    if (frameStyle_ == DialogFrameStyle::busy)
        margins_ = {};
}

DialogContent::~DialogContent()
{
    removeAllChildren();
}

juce::Colour DialogContent::background() const
{
    return frameStyle_ == DialogFrameStyle::busy ? busyBackground : Theme::pageBackground;
}

juce::BorderSize<int> DialogContent::screenInsets() const
{
    return frameStyle_ == DialogFrameStyle::busy ? juce::BorderSize<int>() : juce::BorderSize<int>(16);
}

void DialogContent::addItem(Item item)
{
    if (item.view != nullptr)
        addAndMakeVisible(*item.view);
    items_.push_back(std::move(item));
}

ParagraphView& DialogContent::addParagraph(const juce::String& text, const TextStyle& style, int spaceBefore,
                                           std::optional<ParagraphView::Link> link)
{
    auto view = std::make_unique<ParagraphView>(text, style, juce::Justification::centred, std::move(link));
    auto& paragraph = *view;
    // The functions refer to the view itself, which stays at the same address when its unique_ptr
    // moves into owned_.
    addItem({&paragraph, spaceBefore, [&paragraph] { return paragraph.naturalWidth(); },
             [&paragraph](int width) { return paragraph.heightForWidth(width); }, false});
    owned_.push_back(std::move(view));
    return paragraph;
}

juce::Component& DialogContent::addPicture(const juce::String& key, int spaceBefore)
{
    auto view = std::make_unique<AssetImageView>(key);
    auto& picture = *view;
    addItem({&picture, spaceBefore, [&picture] { return picture.preferredSize().getWidth(); },
             [&picture](int) { return picture.preferredSize().getHeight(); }, false});
    owned_.push_back(std::move(view));
    return picture;
}

KelvantoButton& DialogContent::addButton(KelvantoButton::Options options, int spaceBefore, bool stretch)
{
    auto view = std::make_unique<KelvantoButton>(std::move(options));
    auto& button = *view;
    addItem({&button, spaceBefore, [&button] { return std::max(buttonBoxMinimumWidth, button.preferredSize().getWidth()); },
             [&button](int) { return button.preferredSize().getHeight(); }, stretch});
    owned_.push_back(std::move(view));
    return button;
}

// The widest item plus the margins, raised to 280, then cut to the maximum and last to the space
// available. A widest view of 300 with margins of 32 gives 364; with 250 available it becomes 250,
// as the last limit wins even over the minimum.
int DialogContent::columnWidth(int availableWidth) const
{
    // A column with a stretched view takes all the width it may have.
    int natural = 0;
    bool stretches = false;
    for (const auto& item : items_) {
        natural = std::max(natural, item.naturalWidth ? item.naturalWidth() : 0);
        stretches = stretches || item.stretch;
    }
    int width = stretches ? availableWidth : std::max(minimumWidth, natural + margins_.getLeftAndRight());
    if (maximumWidth_)
        width = std::min(width, *maximumWidth_);
    return std::min(width, availableWidth);
}

int DialogContent::columnHeight(int width) const
{
    // Margins wider than the column leave 0, not a negative width, for the views to measure.
    const int inner = std::max(0, width - margins_.getLeftAndRight());
    int height = margins_.getTopAndBottom();
    for (const auto& item : items_)
        height += item.spaceBefore + (item.heightForWidth ? item.heightForWidth(inner) : 0);
    return height;
}

juce::Rectangle<int> DialogContent::preferredSize(juce::Rectangle<int> available) const
{
    if (fixedSize_)
        return *fixedSize_;
    const int width = columnWidth(available.getWidth());
    return {width, columnHeight(width)};
}

void DialogContent::resized()
{
    const auto inner = margins_.subtractedFrom(getLocalBounds());
    int y = inner.getY();
    for (const auto& item : items_) {
        y += item.spaceBefore;
        const int natural = item.naturalWidth ? item.naturalWidth() : inner.getWidth();
        const int width = item.stretch ? inner.getWidth() : std::min(natural, inner.getWidth());
        const int height = item.heightForWidth ? item.heightForWidth(width) : 0;
        // Centred by half the spare width: a 216-wide button in an inner width of 436 starts (436
        // - 216) / 2 = 110 from the inner left edge.
        if (item.view != nullptr)
            item.view->setBounds(inner.getX() + (inner.getWidth() - width) / 2, y, width, height);
        y += height;
    }
}

void DialogContent::close()
{
    // route_ stays null until a DialogRoute takes the dialog, and closing before then does
    // nothing.
    if (route_ == nullptr)
        return;
    if (auto* navigator = route_->navigator())
        navigator->popRoute(*route_);
}

}  // namespace kelvanto

namespace kelvanto {

// close() reads route_, so the dialog must still exist when the callback returns.
void DialogContent::runThenClose(const std::function<void()>& callback)
{
    if (callback)
        callback();
    close();
}

void DialogContent::closeThenRun(std::function<void()> callback)
{
    // The callback is kept here: closing may be the last thing the dialog does.
    close();
    // From here on no member is touched, as the dialog may be gone.
    if (callback)
        callback();
}

}  // namespace kelvanto
