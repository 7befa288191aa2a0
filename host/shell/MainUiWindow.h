#pragma once
// The program's one window: it holds the app library's root view at 831 x 751, also its
// minimum size, and quits the program when it closes.

#include <juce_gui_basics/juce_gui_basics.h>

class MainUiWindow final : public juce::DocumentWindow {
public:
    static constexpr int defaultWidth = 831;
    static constexpr int defaultHeight = 751;

    explicit MainUiWindow(const juce::String& title);

    // The view that the app library fills.
    juce::Component& getRootView() { return rootView; }

    void closeButtonPressed() override;

private:
    class RootView final : public juce::Component {
    public:
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xffefefef)); }
        void resized() override
        {
            for (auto* child : getChildren())
                child->setBounds(getLocalBounds());
        }
    };

    RootView rootView;
};
