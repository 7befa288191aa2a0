#pragma once
// DrumKitSettingsScreen: the kit settings list, opened as a form sheet from the preset grid: a
// "Handedness" row that shows the selected kit's setup and a "Twist Gesture" row, each opening its
// page inside the sheet. "Done" closes the whole sheet.

#include "screens/drum_kit/kit_holders.h"
#include "widgets/page_scaffold.h"
#include "widgets/profile_widget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kelvanto {

class DrumKitSettingsScreen : public juce::Component {
public:
    explicit DrumKitSettingsScreen(KitHolders holders);
    ~DrumKitSettingsScreen() override;

    static juce::String handednessText(const DrumKitModel& drumKits);

    ProfileWidget& handednessRow() { return *handednessRow_; }
    ProfileWidget& twistGestureRow() { return *twistRow_; }
    PageScaffold& scaffold() { return *scaffold_; }
    void done();

    void resized() override;

private:
    KitHolders holders_;
    ProfileWidget* handednessRow_ = nullptr;
    ProfileWidget* twistRow_ = nullptr;
    std::unique_ptr<PageScaffold> scaffold_;
    runtime::Subscription modelListener_;
};

}  // namespace kelvanto
