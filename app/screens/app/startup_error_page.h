#pragma once
// What the window shows when start-up failed: the failure's message, instead of an empty window.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class StartupErrorPage : public juce::Component {
public:
    static constexpr const char* title = "Kelvanto could not start";

    explicit StartupErrorPage(juce::String message);

    const juce::String& message() const { return message_; }

    void paint(juce::Graphics& g) override;

private:
    juce::String message_;
};

}  // namespace kelvanto
