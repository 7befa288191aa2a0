#pragma once
// The six digit boxes of a verification code. Each box is a white 40 x 64 field with one tabular
// digit; it takes only digits, keeps what was typed last, and moves the focus on. Backspace or
// Delete erases a box's digit and moves the focus back; a Backspace in an empty box only moves it
// back. A code pasted into a box fills the boxes from there on. The row reports the code (six
// characters, U+200B for an empty box) after every change.

#include "models/validation/verification_code.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace kelvanto {

class VerifyCodeTextField : public juce::Component {
public:
    static constexpr int width = 40;
    static constexpr int height = 64;
    static constexpr float cornerRadius = 5.0f;

    // `onChanged(position, kept)` after each edit; a Backspace in an empty box reports "".
    VerifyCodeTextField(int position, std::function<void(int, juce::String)> onChanged);

    int position() const { return position_; }
    // Shows a box's character (U+200B: empty) with the caret after it.
    void setCharacter(juce::juce_wchar c);
    juce::String shownText() const { return editor_.getText(); }
    juce::TextEditor& editor() { return editor_; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    class Editor;
    void edited();

    int position_;
    std::function<void(int, juce::String)> onChanged_;
    juce::String text_;  // what the box holds ("" when empty)
    std::unique_ptr<juce::TextEditor> editorOwner_;
    juce::TextEditor& editor_;
    bool settingText_ = false;
};

class VerifyCodeWidget : public juce::Component {
public:
    static constexpr int gap = 10;

    explicit VerifyCodeWidget(std::function<void(juce::String)> onCodeChanged);

    // A box's report: spreads it over the boxes, moves the focus and reports the code.
    void verifyCodeUpdated(int position, const juce::String& text);

    const verification_code::Boxes& characters() const { return characters_; }
    VerifyCodeTextField& box(int position) { return *boxes_[static_cast<size_t>(position - 1)]; }
    // The box that was last asked to take the focus (1 to 6), or 0 after the focus was dropped.
    int focusedBox() const { return focusedBox_; }
    // Gives box 1 the focus (when the form is first shown).
    void focusFirstBox();
    // Whether the last report filled the sixth box (typed there, or a paste that reached it).
    bool lastEditReachedEnd() const { return lastEditReachedEnd_; }

    int heightForWidth(int width) const;
    void resized() override;

private:
    void moveFocus(int position, verification_code::FocusMove move);
    void focusBox(int position);

    std::function<void(juce::String)> onCodeChanged_;
    verification_code::Boxes characters_ = verification_code::emptyBoxes();
    std::array<std::unique_ptr<VerifyCodeTextField>, verification_code::boxCount> boxes_;
    int focusedBox_ = 0;
    bool lastEditReachedEnd_ = false;
};

}  // namespace kelvanto
