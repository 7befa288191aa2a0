/*
 * Keeps one hover flag per lane and draws each lane's icon in the matching state. Hover and kit
 * notifications both lead to the same recomputation, which asks for a repaint only when a flag has
 * changed; painting just reads the flags.
 */
#include "widgets/highway/note_highway_drum_icons.h"

#include "models/classes/drum_kit_item_type.h"

namespace kelvanto {

NoteHighwayDrumIcons::NoteHighwayDrumIcons(HoverModel& hover, const PadNoteLookup& drumKit, runtime::Observable* kitChanges,
                                           const HighwayImages& images)
    : hover_(hover),
      drumKit_(drumKit),
      images_(images)
{
    setSize(rowWidth, rowHeight);
    setInterceptsMouseClicks(false, false);
    updateHover();
    hoverSubscription_ = hover_.addListener([this] { updateHover(); });
    if (kitChanges != nullptr)
        kitSubscription_ = kitChanges->addListener([this] { updateHover(); });
}

void NoteHighwayDrumIcons::updateHover()
{
    std::array<bool, 8> now{};
    for (size_t lane = 0; lane < now.size(); ++lane)
        now[lane] = hover_.isHover(drumKit_, allDrumKitItemTypes[lane]);
    if (now != hovered_) {
        hovered_ = now;
        repaint();
    }
}

juce::Rectangle<float> NoteHighwayDrumIcons::iconArea(int lane)
{
    // The leftover width is shared by nine gaps, one before each icon and one at the end: with
    // 24-unit icons (375 - 192) / 9 = 20.33, so lane 1 starts at 64.67.
    constexpr float size = HighwayImages::iconSize;
    constexpr float gap = (rowWidth - 8 * size) / 9.0f;
    return {gap + (gap + size) * static_cast<float>(lane), rowHeight - size, size, size};
}

void NoteHighwayDrumIcons::paint(juce::Graphics& g)
{
    if (!images_.isPrepared())
        return;
    for (int lane = 0; lane < 8; ++lane) {
        const auto& icon = images_.laneIcon(lane, hovered_[static_cast<size_t>(lane)]);
        if (icon.isValid())
            g.drawImage(icon, iconArea(lane), juce::RectanglePlacement::stretchToFit);
    }
}

}  // namespace kelvanto
