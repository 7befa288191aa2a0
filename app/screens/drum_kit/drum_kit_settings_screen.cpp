/*
 * Puts two rows in a page scaffold and keeps the first row's trailing text in step with the kit
 * model. Tapping a row pushes a new page through the navigator, built from the same holders, so
 * both pages work on one model. A model listener rewrites the handedness text at each
 * notification, which is how a change made on the pushed page shows here. "Done" runs done(),
 * which closes the sheet around the screen.
 */
#include "screens/drum_kit/drum_kit_settings_screen.h"

#include "screens/drum_kit/handedness_screen.h"
#include "screens/drum_kit/twist_gesture_screen.h"
#include "widgets/navigation/kelvanto_navigator.h"
#include "widgets/navigation/sheet_closing.h"
#include "widgets/navigation/navigator.h"

namespace kelvanto {
namespace {

constexpr int sideMargin = 16;
constexpr int gapAbove = 32;
constexpr int rowSpacing = 8;

// The two rows, one under the other.
class SettingsList : public juce::Component {
public:
    void add(std::unique_ptr<ProfileWidget> row)
    {
        addAndMakeVisible(*row);
        rows_.push_back(std::move(row));
    }
    void resized() override
    {
        // Rows stack downwards, each starting rowSpacing below the one before: with a preferred
        // height of 50 they start at 32 and 90.
        int y = gapAbove;
        for (auto& row : rows_) {
            row->setBounds(sideMargin, y, getWidth() - 2 * sideMargin, row->preferredHeight());
            y = row->getBottom() + rowSpacing;
        }
    }
    ProfileWidget& row(size_t index) { return *rows_[index]; }

private:
    std::vector<std::unique_ptr<ProfileWidget>> rows_;
};

}  // namespace

DrumKitSettingsScreen::DrumKitSettingsScreen(KitHolders holders)
    : holders_(holders)
{
    auto list = std::make_unique<SettingsList>();
    list->add(std::make_unique<ProfileWidget>("Handedness", handednessText(holders_.drumKits), true, [this] {
        (void)KelvantoNavigator::push(*this, std::make_unique<HandednessScreen>(holders_));
    }));
    list->add(std::make_unique<ProfileWidget>("Twist Gesture", "", true, [this] {
        (void)KelvantoNavigator::push(*this, std::make_unique<TwistGestureScreen>(holders_));
    }));
    // The indexes follow the order of the add() calls above. The pointers are taken before the
    // list moves into the scaffold and stay valid, because the rows live on the heap.
    handednessRow_ = &list->row(0);
    twistRow_ = &list->row(1);
    PageScaffold::Options options;
    options.text = "Settings";
    options.trailingTitle = "Done";
    options.trailingCallback = [this] { done(); };
    scaffold_ = std::make_unique<PageScaffold>(std::move(list), "drum-kit-settings", options);
    addAndMakeVisible(*scaffold_);
    modelListener_ =
        holders_.drumKits.addListener([this] { handednessRow_->setTrailingText(handednessText(holders_.drumKits)); });
}

DrumKitSettingsScreen::~DrumKitSettingsScreen() = default;

juce::String DrumKitSettingsScreen::handednessText(const DrumKitModel& drumKits)
{
    return drumKits.leftHanded() ? "Left-handed" : "Right-handed";
}

void DrumKitSettingsScreen::done()
{
    closeSheetHolding(*this);
}

void DrumKitSettingsScreen::resized()
{
    scaffold_->setBounds(getLocalBounds());
}

}  // namespace kelvanto
