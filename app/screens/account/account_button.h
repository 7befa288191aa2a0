#pragma once
// AccountButton: "Log Out" in the rounded look of the profile rows, dimmed while pressed; while
// busy it shows only a small spinner, centred. A tap calls back while busy too.

#include "widgets/activity_spinner.h"
#include "widgets/pressable.h"

namespace kelvanto {

class AccountButton : public Pressable {
public:
    static constexpr int height = 64;

    explicit AccountButton(std::function<void()> onTap);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    ActivitySpinner spinner_;
    bool busy_ = false;
};

}  // namespace kelvanto
