#pragma once
// What the window shows when start-up failed: the failure's message, instead of an empty window.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class StartupErrorPage : public juce::Component {
public:
    static constexpr const char* title = "Kelvanto could not start";

    static constexpr const char* startAgainAdvice =
        "Please close Kelvanto and start it again. If this keeps happening, contact our support.";
    static constexpr const char* supportAdvice = "If this keeps happening, contact our support.";

    // `advice` follows the message: what to do next.
    explicit StartupErrorPage(juce::String message, juce::String advice = startAgainAdvice);

    const juce::String& message() const { return message_; }

    void paint(juce::Graphics& g) override;

private:
    juce::String message_;
    juce::String advice_;
};

}  // namespace kelvanto
