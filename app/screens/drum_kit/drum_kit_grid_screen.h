#pragma once
// DrumKitGridScreen: "Customize Drum Kit", where the player picks a drum kit preset: a pinned title
// bar (its action opens the kit settings as a form sheet), a header with the number of presets,
// and a grid of preset cards, two to a row in the 375-point pane. A pick records the preset and,
// when no change is running, starts the fade of the kit picture (DrumKitLoadingWidget applies it).
// While an electronic kit is connected only the first preset can be picked. Scrolled 314 points
// or more, the header, cards and panel turn from 0xFFF8F8F8 to 0xFFEFEFEF over 300 ms.

#include "runtime/AnimationController.h"
#include "screens/drum_kit/kit_holders.h"
#include "utils/painters/shadow_painter.h"
#include "widgets/navigation/sheet_host.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kelvanto {

class DrumKitGridScreen;

// The header above the grid: "Drum Kit Presets" and how many presets there are.
class DrumKitGridHeader : public juce::Component {
public:
    static constexpr int height = 72;
    static constexpr float cornerRadius = 20.0f;

    explicit DrumKitGridHeader(DrumKitGridScreen& screen)
        : screen_(screen)
    {
    }
    // "n drum kits", or "1 drum kit" for a single preset and while an electronic kit is connected.
    static juce::String countText(size_t presetCount, bool electronicKitConnected);
    void paint(juce::Graphics& g) override;

private:
    DrumKitGridScreen& screen_;
};

// One preset card.
class DrumKitGridItem : public juce::Component {
public:
    static constexpr float cornerRadius = 10.0f;
    static constexpr int topGap = 24;
    static constexpr int bottomGap = 29;
    static constexpr int titleHeight = 24;

    DrumKitGridItem(DrumKitGridScreen& screen, int index, DrumKit kit);

    int index() const { return index_; }
    const DrumKit& kit() const { return kit_; }
    bool isSelected() const;
    bool isAvailable() const;
    static juce::String pictureKey(const juce::String& presetName);
    // The card inside the cell, without the space around it.
    juce::Rectangle<float> cardBounds() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    DrumKitGridScreen& screen_;
    int index_;
    DrumKit kit_;
    juce::Image picture_;
    ShadowPainter selectedShadow_;
};

class DrumKitGridScreen : public juce::Component, public runtime::TaskOwner {
public:
    static constexpr int titleBarHeight = 56;
    static constexpr int panelTop = 72;
    static constexpr double colourSwitchOffset = 314.0;
    static constexpr float maximumCellWidth = 187.5f;
    static constexpr int fillerHeight = 100;
    static constexpr runtime::Milliseconds colourDuration{300};
    static constexpr runtime::Milliseconds scrollDuration{300};
    static inline const juce::Colour unscrolledColour{Theme::cardBackground};
    static inline const juce::Colour scrolledColour{Theme::pageBackground};
    static constexpr const char* title = "Customize Drum Kit";
    static constexpr const char* settingsIconKey = "assets/images/config/overflow-icon-horizontal.png";
    static constexpr const char* changedCountKey = "drumKitChangedCount";

    explicit DrumKitGridScreen(KitHolders holders);
    ~DrumKitGridScreen() override;

    // The colour of the header, cards, panel and filler now.
    juce::Colour animatedColour() const;
    const runtime::AnimationController& colourAnimation() const { return colour_; }
    const KitHolders& holders() const { return holders_; }
    const std::vector<std::unique_ptr<DrumKitGridItem>>& cards() const { return cards_; }
    DrumKitGridHeader& header() { return *header_; }
    juce::Viewport& viewport() { return *viewport_; }
    SheetHost& sheetHost() { return sheetHost_; }

    // A tap on the card of this preset.
    void drumKitItemTapped(int index);
    // The scroll listener: at 314 points or more the colours turn to the scrolled colour.
    void scrollOffsetChanged(double offset);
    // The title bar's action: the kit settings as a form sheet.
    void openSettings();

    void resized() override;

private:
    class Content;
    class Body;
    class TitleBar;

    void rebuild();
    void layoutBody();
    void scrollToTop();
    static void countPick();

    KitHolders holders_;
    SheetHost sheetHost_;
    std::unique_ptr<Content> content_;
    std::unique_ptr<TitleBar> titleBar_;
    std::unique_ptr<juce::Viewport> viewport_;
    std::unique_ptr<Body> body_;
    std::unique_ptr<DrumKitGridHeader> header_;
    std::vector<std::unique_ptr<DrumKitGridItem>> cards_;
    runtime::AnimationController colour_;
    runtime::AnimationController scroll_;
    double scrollStart_ = 0.0;
    bool scrolledPast_ = false;
    runtime::Subscription colourListener_;
    runtime::Subscription scrollListener_;
    runtime::Subscription drumKitListener_;
    runtime::Subscription sensorsListener_;
};

}  // namespace kelvanto
