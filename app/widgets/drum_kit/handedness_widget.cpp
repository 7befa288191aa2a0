/*
 * Keeps a two-option switch and the selected kit's handedness flag in step both ways. A tap runs
 * optionChosen, which writes the flag to the model, and a change in the model comes back through
 * the listener as a new selected index. An accepted tap also blocks further ones until a timer
 * opens the switch again.
 */
#include "widgets/drum_kit/handedness_widget.h"

namespace kelvanto {
namespace {

int selectedOption(const DrumKitModel& drumKits)
{
    return drumKits.leftHanded() ? 0 : 1;
}

}  // namespace

HandednessWidget::HandednessWidget(DrumKitModel& drumKits, std::function<void()> onChanged)
    : drumKits_(drumKits),
      onChanged_(std::move(onChanged)),
      switch_(
          {"Left-handed", "Right-handed"}, selectedOption(drumKits), [this](int index) { (void)optionChosen(index); },
          runtime::taskScheduler())
{
    addAndMakeVisible(switch_);
    modelListener_ = drumKits_.addListener([this] { switch_.setSelectedIndex(selectedOption(drumKits_)); });
    setSize(300, static_cast<int>(KelvantoSwitch::trackHeight));
}

HandednessWidget::~HandednessWidget()
{
    *alive_ = false;
    // Timer and running tasks both use this widget, so both end here, before its members go.
    reenable_.cancel();
    abandonTasks();
}

void HandednessWidget::setEnabled(bool enabled)
{
    enabled_ = enabled;
    switch_.setInterceptsMouseClicks(enabled, enabled);
}

runtime::Task<void> HandednessWidget::optionChosen(int index)
{
    if (!enabled_)
        co_return;
    setEnabled(false);
    // The callback holds its own share of the flag, so it can test it even after the widget is
    // gone.
    reenable_ = runtime::taskScheduler().postAfter(inputPause, [this, alive = alive_] {
        if (*alive)
            setEnabled(true);
    });
    std::map<DrumKitSettingType, bool> settings;
    // Inverse of selectedOption: index 0 stores true, index 1 false.
    settings[DrumKitSettingType::handedness] = index == 0;
    co_await drumKits_.applyDrumKitSetting(std::move(settings), false);
    // Runs after the await, so the owner's action finds the setting applied.
    if (onChanged_)
        onChanged_();
}

void HandednessWidget::resized()
{
    switch_.setBounds(getLocalBounds());
}

}  // namespace kelvanto
