#pragma once
// The sign on a profile row that its value is edited in place: a dotted grey line under the value
// (solid red while the field has the keyboard focus), and a red dot before the value while it holds
// an edit that is not saved yet. It lies over the field and takes no clicks.

#include "widgets/kelvanto_text_field.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kelvanto {

class InlineEditMark : public juce::Component, private juce::TextEditor::Listener, private juce::FocusChangeListener {
public:
    static constexpr float dotDiameter = 6.0f;
    static constexpr int dotArea = 14;  // left of the field, for the dot
    static constexpr int lineArea = 5;  // under the field, for the line

    // `isUnsaved` tells whether the field's text is an edit not saved yet.
    InlineEditMark(KelvantoTextField& field, std::function<bool()> isUnsaved);
    ~InlineEditMark() override;

    bool showsUnsavedEdit() const { return isUnsaved_ && isUnsaved_(); }
    bool showsFocus() const { return field_.editor().hasKeyboardFocus(true); }
    // The bounds for the field's bounds `fieldBounds` (in the same parent).
    static juce::Rectangle<int> boundsAround(juce::Rectangle<int> fieldBounds);

    void paint(juce::Graphics& g) override;

private:
    void textEditorTextChanged(juce::TextEditor&) override { repaint(); }
    void globalFocusChanged(juce::Component*) override { repaint(); }

    KelvantoTextField& field_;
    std::function<bool()> isUnsaved_;
};

}  // namespace kelvanto
