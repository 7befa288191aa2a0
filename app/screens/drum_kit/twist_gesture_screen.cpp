/*
 * Lays out an explanation above a card of switches and sends each switch change to the selected
 * kit. A toggle goes through applyDrumKitSettings(), which locks all rows for a moment, records
 * the value in changedSettings_ and passes it to the model. Model notifications come back through
 * refreshValues(), which sets the switches from the kit's stored values. On leaving, a non-empty
 * changedSettings_ makes the guard show the dialog, whose actions work on a copy of that map.
 */
#include "screens/drum_kit/twist_gesture_screen.h"

#include "services/analytics/analytics_controller.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/drum_kit/drum_kit_settings_dialog.h"

#include <array>

namespace kelvanto {
namespace {

constexpr int sideMargin = 16;
constexpr int gapAbove = 32;
constexpr int gapBelowText = 24;
constexpr int cardPadding = 8;
constexpr float cardRadius = 10.0f;
constexpr int rowSpacing = 8;
constexpr int titleHeight = 22;
constexpr int descriptionHeight = 18;

struct TwistRowText {
    const char* title;
    const char* description;
    DrumKitSettingType setting;
};

// The order matters: the constructor makes the rows by walking this table, and refreshValues()
// pairs row i with entry i.
constexpr std::array<TwistRowText, 3> twistRows = {{
    {"Hi-Hat", "Twist the stick to play an open hi-hat", DrumKitSettingType::hiHatGesture},
    {"Snare Drum", "Twist the stick to play a rim shot", DrumKitSettingType::snareGesture},
    {"Ride-Cymbal", "Twist the stick to play the bell of the ride", DrumKitSettingType::rideGesture},
}};

TextStyle titleStyle()
{
    return text_themes::textTheme.bodyText1.withWeightStep(2);
}
TextStyle descriptionStyle()
{
    return text_themes::textTheme.bodyText2;
}
TextStyle explanationStyle()
{
    return text_themes::textTheme.bodyText1;
}

// The kit stores each flag as a number, and only 1 counts as on. A setting without a case here
// reads as off.
bool settingValue(const DrumKit& kit, DrumKitSettingType setting)
{
    switch (setting) {
    case DrumKitSettingType::hiHatGesture:
        return kit.useHiHatGesture == 1;
    case DrumKitSettingType::snareGesture:
        return kit.useSnareGesture == 1;
    case DrumKitSettingType::rideGesture:
        return kit.useRideGesture == 1;
    case DrumKitSettingType::handedness:
        return kit.leftHanded == 1;
    }
    return false;
}

}  // namespace

TwistGestureRow::TwistGestureRow(juce::String title, juce::String description, bool value, std::function<void(bool)> onChanged)
    : title_(std::move(title)),
      description_(std::move(description)),
      switch_(value, Theme::accentRed, std::move(onChanged))
{
    addAndMakeVisible(switch_);
}

int TwistGestureRow::preferredHeight()
{
    // Comes to 8 + 22 + 18 + 8 = 56 points. The list uses it both for the card's height and for
    // placing the rows.
    return rowSpacing + titleHeight + descriptionHeight + rowSpacing;
}

void TwistGestureRow::paint(juce::Graphics& g)
{
    // After the side margins, the right side loses the switch's width and one more margin, so text
    // ends 16 points before the switch.
    auto text = getLocalBounds().reduced(sideMargin, rowSpacing).withTrimmedRight(PlatformSwitch::width + sideMargin).toFloat();
    drawStyledLine(g, title_, titleStyle(), text.removeFromTop(static_cast<float>(titleHeight)),
                   juce::Justification::centredLeft);
    // removeFromTop() has already cut the title's strip off, so the description gets what remains,
    // 18 points at the preferred height.
    drawStyledLine(g, description_, descriptionStyle(), text, juce::Justification::centredLeft);
}

void TwistGestureRow::resized()
{
    switch_.setBounds(getWidth() - sideMargin - PlatformSwitch::width, (getHeight() - PlatformSwitch::height) / 2,
                      PlatformSwitch::width, PlatformSwitch::height);
}

// The list: the explanation and the card with the three rows.
class TwistGestureScreen::Body : public juce::Component {
public:
    explicit Body(TwistGestureScreen& owner)
        : owner_(owner)
    {
    }

    // The body owns the row. The returned reference stays valid as rows_ grows, since the vector
    // holds pointers, and the screen keeps its address in its own list.
    TwistGestureRow& addRow(std::unique_ptr<TwistGestureRow> row)
    {
        addAndMakeVisible(*row);
        rows_.push_back(std::move(row));
        return *rows_.back();
    }

    int textHeight() const
    {
        StyledText text(explanation, explanationStyle());
        // Before the body has a size, the width would be 0 - 32 = -32, so it is held to at least
        // 1. The height is rounded up so that the card starts clear of the last line.
        text.layout(static_cast<float>(juce::jmax(1, getWidth() - 2 * sideMargin)));
        return juce::roundToInt(std::ceil(text.height()));
    }

    // Worked out anew for both paint() and resized(), so the background and the rows agree. Three
    // rows give 2 * 8 + 3 * 56 = 184 points; with no rows the height is 0 and no card shows. The
    // top moves with the width, as a narrower page wraps the explanation onto more lines.
    juce::Rectangle<int> cardBounds() const
    {
        const int rows = static_cast<int>(owner_.rows_.size());
        const int height = rows == 0 ? 0 : 2 * cardPadding + rows * TwistGestureRow::preferredHeight();
        return {sideMargin, gapAbove + textHeight() + gapBelowText, getWidth() - 2 * sideMargin, height};
    }

    void paint(juce::Graphics& g) override
    {
        StyledText text(explanation, explanationStyle());
        text.layout(static_cast<float>(getWidth() - 2 * sideMargin));
        text.draw(g, {static_cast<float>(sideMargin), static_cast<float>(gapAbove)});
        g.setColour(Theme::cardBackground);
        g.fillRoundedRectangle(cardBounds().toFloat(), cardRadius);
    }

    void resized() override
    {
        // Only the top and bottom are padded: the rows span the whole card and apply sideMargin
        // themselves.
        auto card = cardBounds().reduced(0, cardPadding);
        for (auto* row : owner_.rows_)
            row->setBounds(card.removeFromTop(TwistGestureRow::preferredHeight()));
    }

private:
    TwistGestureScreen& owner_;
    std::vector<std::unique_ptr<TwistGestureRow>> rows_;
};

TwistGestureScreen::TwistGestureScreen(KitHolders holders)
    : holders_(holders)
{
    auto body = std::make_unique<Body>(*this);
    // With no kit selected there are no values to show, so the page has just its explanation.
    if (const auto kit = holders_.drumKits.selectedDrumKit()) {
        for (const auto& row : twistRows) {
            const auto setting = row.setting;
            rows_.push_back(&body->addRow(
                std::make_unique<TwistGestureRow>(row.title, row.description, settingValue(*kit, setting),
                                                  [this, setting](bool value) { applyDrumKitSettings(setting, value); })));
        }
    }
    PageScaffold::Options options;
    options.text = "Twist Gesture";
    scaffold_ = std::make_unique<PageScaffold>(std::move(body), "twist-gesture", options);
    addAndMakeVisible(*scaffold_);
    modelListener_ = holders_.drumKits.addListener([this] { refreshValues(); });
    leaveGuard_ = std::make_unique<SettingsLeaveGuard>(
        *this, [this] { return !changedSettings_.empty(); },
        [this] {
            auto& drumKits = holders_.drumKits;
            // Copied when the dialog is built, because the map belongs to the screen and the
            // actions must not depend on the screen still existing.
            const auto changes = changedSettings_;
            return std::make_unique<DrumKitSettingsDialog>([&drumKits, changes] { applyToAll(drumKits, changes); },
                                                           [changes] { onlyThisKit(changes); });
        });
}

TwistGestureScreen::~TwistGestureScreen()
{
    *alive_ = false;
    // Together with the cleared flag this keeps the delayed setEnabled() from reaching rows that
    // are being destroyed.
    reenable_.cancel();
    leaveGuard_.reset();
}

void TwistGestureScreen::refreshValues()
{
    const auto kit = holders_.drumKits.selectedDrumKit();
    // With no selected kit the switches keep the values they last showed.
    if (!kit)
        return;
    for (size_t index = 0; index < rows_.size(); ++index)
        rows_[index]->toggle().setValue(settingValue(*kit, twistRows[index].setting));
}

void TwistGestureScreen::setEnabled(bool enabled)
{
    enabled_ = enabled;
    for (auto* row : rows_)
        row->toggle().setInputEnabled(enabled);
}

void TwistGestureScreen::applyDrumKitSettings(DrumKitSettingType setting, bool value)
{
    // A call during the pause changes nothing: it is neither recorded nor sent to the model.
    if (!enabled_)
        return;
    // All rows are locked, not just the one touched, until the scheduled call unlocks them after
    // 500 ms.
    setEnabled(false);
    reenable_ = runtime::taskScheduler().postAfter(inputPause, [this, alive = alive_] {
        if (*alive)
            setEnabled(true);
    });
    // Holds one entry for each setting with its latest value. Turning a gesture on and off again
    // leaves an entry with false, so the page still counts as changed.
    changedSettings_[setting] = value;
    (void)holders_.drumKits.applyDrumKitSetting({{setting, value}}, false);
}

void TwistGestureScreen::applyToAll(DrumKitModel& drumKits, const std::map<DrumKitSettingType, bool>& changes)
{
    // One analytics event goes out for each changed setting, then a single model call carries the
    // whole map.
    for (const auto& [setting, value] : changes)
        analytics::AnalyticsController::instance().twistGestureChanged(true, DrumKitDatabaseService::columnOf(setting));
    (void)drumKits.applyDrumKitSetting(changes, true);
}

// Writes nothing to the model, since each value went to the selected kit when its switch was
// toggled.
void TwistGestureScreen::onlyThisKit(const std::map<DrumKitSettingType, bool>& changes)
{
    for (const auto& [setting, value] : changes)
        analytics::AnalyticsController::instance().twistGestureChanged(false, DrumKitDatabaseService::columnOf(setting));
}

void TwistGestureScreen::resized()
{
    scaffold_->setBounds(getLocalBounds());
}

}  // namespace kelvanto
