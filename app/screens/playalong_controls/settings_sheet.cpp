/*
 * Builds the titled frame and stacks the labelled rows inside it. The constructor creates one
 * blank row per label, and a derived class then calls rebuild() to fill them through rowFields.
 * The sheet owns the rows, while Body, the scaffold's content, shows them and draws their labels.
 */
#include "screens/playalong_controls/settings_sheet.h"

#include "utils/styles/text_theme.h"
#include "widgets/navigation/navigator.h"
#include "widgets/top_bar.h"
#include "utils/styles/theme.h"

#include <cmath>

namespace kelvanto {
namespace {

TextStyle labelStyle()
{
    return text_themes::textTheme.button;
}

int labelHeight()
{
    // Rounded up so that a fractional line height still fits in whole units.
    return static_cast<int>(std::ceil(labelStyle().lineHeightInPoints()));
}

}  // namespace

// The labels and rows under the title bar.
class SettingsSheet::Body : public juce::Component {
public:
    explicit Body(SettingsSheet& sheet)
        : sheet_(sheet)
    {
        for (auto& row : sheet_.rows_)
            addAndMakeVisible(*row);
    }

    void paint(juce::Graphics& g) override
    {
        // These steps must match resized(), which places the rows; a change to one alone would
        // pull labels and rows apart. The first label starts at 24, and its row follows after the
        // label height plus 8.
        int y = titleGap;
        for (size_t i = 0; i < sheet_.labels_.size(); ++i) {
            drawStyledLine(g, sheet_.labels_[i], labelStyle(),
                           juce::Rectangle<int>(sideInset, y, getWidth() - 2 * sideInset, labelHeight()).toFloat(),
                           juce::Justification::centredLeft);
            y += labelHeight() + labelGap + VolumeRowWidget::rowHeight + rowGap;
        }
    }

    void resized() override
    {
        int y = titleGap;
        for (auto& row : sheet_.rows_) {
            y += labelHeight() + labelGap;
            row->setBounds(sideInset, y, getWidth() - 2 * sideInset, VolumeRowWidget::rowHeight);
            y += VolumeRowWidget::rowHeight + rowGap;
        }
    }

private:
    SettingsSheet& sheet_;
};

SettingsSheet::SettingsSheet(const juce::String& title, const juce::String& heroTag, const std::vector<juce::String>& labels)
    : labels_(labels)
{
    for (size_t i = 0; i < labels_.size(); ++i)
        rows_.push_back(std::make_unique<VolumeRowWidget>(VolumeRowWidget::Fields{}));
    PageScaffold::Options options;
    options.automaticallyImplyLeading = false;
    options.color = Theme::pageBackground;
    options.text = title;
    options.trailingStyle = TopBarStyle::close;
    options.trailingCallback = [this] { Navigator::closeRouteHolding(*this); };
    // Body adds the rows as children when it is built, so they must all exist by now.
    scaffold_ = std::make_unique<PageScaffold>(std::make_unique<Body>(*this), heroTag, std::move(options));
    addAndMakeVisible(*scaffold_);
}

void SettingsSheet::rebuild()
{
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->setFields(rowFields(i));
}

int SettingsSheet::preferredHeight() const
{
    // Counts a row gap after the last row too, as the loops in Body do.
    const int perRow = labelHeight() + labelGap + VolumeRowWidget::rowHeight + rowGap;
    return topGap + TopBar::totalHeight() + titleGap + static_cast<int>(rows_.size()) * perRow;
}

void SettingsSheet::resized()
{
    scaffold_->setBounds(getLocalBounds().withTrimmedTop(topGap));
}

}  // namespace kelvanto
