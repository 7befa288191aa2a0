#pragma once
// Keeps the keyboard focus on the control that a click chose when that click is also what brings
// the keyboard back to the window. When the window gets the keyboard again, the toolkit hands the
// focus back to whatever held it when the window lost it, also after a click that has just given it
// to another control; a player who copied a code in another program, clicks a field here and types
// at once would type into the old holder. The keeper remembers the control such a click chose and
// gives it the focus as soon as the window has the keyboard, if it still shows and takes the focus.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kelvanto {

class ClickFocusKeeper final : private juce::MouseListener {
public:
    // Watches the clicks inside `root`, which must outlive the keeper and call rootFocusChanged()
    // from its focusOfChildComponentChanged().
    explicit ClickFocusKeeper(juce::Component& root);
    ~ClickFocusKeeper() override;
    ClickFocusKeeper(const ClickFocusKeeper&) = delete;
    ClickFocusKeeper& operator=(const ClickFocusKeeper&) = delete;

    void rootFocusChanged(juce::Component::FocusChangeType cause);

private:
    void mouseDown(const juce::MouseEvent& event) override;

    bool windowHasKeyboard() const;
    // The control that a click on `clicked` asks to focus: the nearest one from it outwards that
    // takes the focus; none when a click on it takes no focus.
    static juce::Component* focusTargetOfClickOn(juce::Component& clicked);
    void giveFocusToChosen();

    juce::Component& root_;
    // The window lost the keyboard (while a control of the root held it) and has not had it back.
    bool windowLeft_ = false;
    juce::Component::SafePointer<juce::Component> chosen_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelvanto
