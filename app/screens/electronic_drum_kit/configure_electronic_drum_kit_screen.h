#pragma once
// ConfigureElectronicDrumKitScreen: an electronic kit's configuration page. It introduces the
// configuration until the player starts it (or any part is assigned), then shows the kit picture
// with every part coloured by its assignment and the count of assigned parts; a press on a part
// opens that part's assignment. With all eight parts assigned, "Done" closes the page.

#include "runtime/Task.h"
#include "screens/electronic_drum_kit/electronic_kit_holders.h"
#include "widgets/drum_kit/handedness_widget.h"
#include "widgets/kelvanto_button.h"
#include "widgets/page_scaffold.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace kelvanto {

class TutorialWidget;

class ConfigureElectronicDrumKitScreen : public juce::Component, public runtime::TaskOwner {
public:
    static constexpr const char* barTag = "configure_electronic";

    // `name`: the kit's device name (the page title); `showIntroduction`: true when opened from the
    // device list, false from the new-device offer.
    ConfigureElectronicDrumKitScreen(ElectronicKitHolders holders, juce::String name, std::string deviceId,
                                     bool showIntroduction);
    ~ConfigureElectronicDrumKitScreen() override;

    // The kit picture's scale on the desktop for a window of this height: half the height within
    // 250 to 500, over 250 (so 1 to 2).
    static double pictureScaleFor(int windowHeight);

    bool selecting() const { return selecting_; }
    juce::String headingText() const;
    juce::String messageText() const;
    double pictureScale() const { return pictureScale_; }
    DrumKitWidget& picture() const { return *picture_; }
    // "Get Started" or "Done"; null while the handedness switch shows.
    KelvantoButton* button() const { return button_.get(); }
    HandednessWidget* handedness() const { return handedness_.get(); }
    PageScaffold& scaffold() const { return *scaffold_; }
    // Ends when the kit's stored assignments have been read.
    const runtime::Task<void>& setUpDone() const { return setUp_; }

    void resized() override;

private:
    class Card;
    enum class Control { none, getStarted, handedness, done };

    runtime::Task<void> setUpParts(std::string deviceId);
    void rebuild();
    void setControl(Control control);
    void makePicture();
    // Places the picture over the card and the control in its row.
    void layOutCard(juce::Rectangle<int> card, juce::Rectangle<int> controlArea);

    ElectronicKitHolders holders_;
    bool selecting_;
    double pictureScale_ = 1.0;
    Card* card_ = nullptr;
    std::unique_ptr<PageScaffold> scaffold_;
    std::unique_ptr<DrumKitWidget> picture_;
    bool pictureHasModel_ = false;
    Control control_ = Control::none;
    std::unique_ptr<KelvantoButton> button_;
    std::unique_ptr<HandednessWidget> handedness_;
    std::unique_ptr<TutorialWidget> tutorial_;
    runtime::Subscription modelListener_;
    runtime::Subscription partsKept_;
    runtime::Task<void> setUp_;
};

}  // namespace kelvanto
