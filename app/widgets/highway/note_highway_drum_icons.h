#pragma once
// NoteHighwayDrumIcons: the row of eight drum icons under the highway, one under each lane, in
// the lane's colour, greyed while a stick hovers over that drum. 375 x 40 units, the icons in its
// lower 24, spaced evenly.

#include "runtime/Observable.h"
#include "state/hover_model.h"
#include "widgets/highway/highway_images.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace kelvanto {

class NoteHighwayDrumIcons : public juce::Component {
public:
    // `kitChanges` notifies when the selected kit (and so which pad plays which drum) changes;
    // everything given must outlive the row.
    NoteHighwayDrumIcons(HoverModel& hover, const PadNoteLookup& drumKit, runtime::Observable* kitChanges,
                         const HighwayImages& images);

    void paint(juce::Graphics& g) override;

    bool isHovered(int lane) const { return hovered_[static_cast<size_t>(lane)]; }
    // Where lane j's icon goes in the row.
    static juce::Rectangle<float> iconArea(int lane);

    static constexpr int rowWidth = 375, rowHeight = 40;

private:
    void updateHover();

    HoverModel& hover_;
    const PadNoteLookup& drumKit_;
    const HighwayImages& images_;
    std::array<bool, 8> hovered_{};
    runtime::Subscription hoverSubscription_;
    runtime::Subscription kitSubscription_;
};

}  // namespace kelvanto
