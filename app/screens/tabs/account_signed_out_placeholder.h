#pragma once
// Stands in for the signed-out account screen until the account screens exist: the page's title
// and a "Log in" button that does nothing yet, with the extra content below it.

#include "services/analytics/analytics_types.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kelvanto {

class KelvantoButton;

class AccountSignedOutPlaceholder : public juce::Component {
public:
    AccountSignedOutPlaceholder(std::unique_ptr<juce::Component> extraContent, SignUpLocation location, juce::String title);
    ~AccountSignedOutPlaceholder() override;

    SignUpLocation location() const { return location_; }
    juce::Component* extraContent() const { return extra_.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    SignUpLocation location_;
    juce::String title_;
    std::unique_ptr<KelvantoButton> logIn_;
    std::unique_ptr<juce::Component> extra_;
    juce::Rectangle<float> titleArea_;
};

}  // namespace kelvanto
