#pragma once
// The frame of the play-along's settings sheets: a gap of 16, the title bar with a Close item that
// closes the sheet, a gap of 24, then one labelled VolumeRowWidget per setting (label, gap 8,
// row, gap 32). The sheet's height follows from its rows.

#include "widgets/page_scaffold.h"
#include "widgets/volume_row_widget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kelvanto {

class SettingsSheet : public juce::Component {
public:
    static constexpr int topGap = 16;
    static constexpr int titleGap = 24;
    static constexpr int labelGap = 8;
    static constexpr int rowGap = 32;
    static constexpr int sideInset = 16;

    SettingsSheet(const juce::String& title, const juce::String& heroTag, const std::vector<juce::String>& labels);

    PageScaffold& scaffold() { return *scaffold_; }
    VolumeRowWidget& row(size_t index) { return *rows_.at(index); }
    size_t rowCount() const { return rows_.size(); }
    // The label above row `index`.
    const juce::String& label(size_t index) const { return labels_.at(index); }

    // The sheet's natural height for its rows.
    int preferredHeight() const;

    void resized() override;

protected:
    // Rebuilds every row from the holders.
    void rebuild();
    virtual VolumeRowWidget::Fields rowFields(size_t index) = 0;

private:
    class Body;

    std::vector<juce::String> labels_;
    std::vector<std::unique_ptr<VolumeRowWidget>> rows_;
    std::unique_ptr<PageScaffold> scaffold_;
};

}  // namespace kelvanto
