#pragma once
// One value block of the dynamic consistency card: a dot and "Hands" or "Feet", the value as a whole
// percentage, and "Consistent" in green from 60 % or "Inconsistent" in red below.

#include "models/classes/summary_dynamic_consistency.h"
#include "utils/styles/text_style.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class DynamicConsistencyItem : public juce::Component {
public:
    static constexpr float dotSize = 10.0f;
    static constexpr float dotGap = 8.0f;
    static constexpr float valueGap = 2.0f;

    explicit DynamicConsistencyItem(SummaryDynamicConsistencyItem item);

    void setItem(SummaryDynamicConsistencyItem item);
    const juce::String& verdict() const { return verdict_.text(); }
    juce::Colour verdictColour() const;
    const juce::String& valueText() const { return value_.text(); }
    // The block's own size.
    juce::Point<int> preferredSize() const;

    void paint(juce::Graphics& g) override;

private:
    SummaryDynamicConsistencyItem item_;
    StyledText label_, value_, verdict_;
};

}  // namespace kelvanto
