#pragma once
// The account forms' text field on a juce::TextEditor, in two looks: `regular` (outlined frame
// with the label floating on its top edge, an optional control at the end, the check's message
// under it and a red frame while the message shows) and `inlineRow` (no frame or label, text
// aligned right, for profile rows). The field's kind gives its check; the check runs when the
// form is validated (and then on every change once the form autovalidates). An inline field whose
// text is too long for it shows, while it does not have the keyboard, the text's start with an
// ellipsis at its end; the editor, which would show the text's end cut anywhere, takes over again
// when it gets the keyboard.

#include "utils/styles/text_style.h"
#include "models/validation/kelvanto_text_input.h"
#include "widgets/kelvanto_form.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace kelvanto {

enum class TextFieldStyle { regular, inlineRow };
enum class TextInputAction { none, next, done };

class KelvantoTextField : public juce::Component, public FormField {
public:
    struct Options {
        juce::String hint;
        KelvantoTextInput kind = KelvantoTextInput::email;
        juce::String label;
        bool autofocus = false;
        bool enabled = true;
        bool obscureText = false;
        std::function<void()> onEditingComplete{};
        juce::Component* secondary = nullptr;  // not owned; shown at the end inside the frame
        TextFieldStyle style = TextFieldStyle::regular;
        TextInputAction textInputAction = TextInputAction::none;
        int maxLength = 0;  // 0: the kind's limit (KelvantoTextInputExtension::longestText)
    };

    static constexpr float frameTop = 10.0f;  // the label's half height above the frame
    static constexpr float frameHeight = 52.0f;
    static constexpr float frameRadius = 10.0f;
    static constexpr float startArea = 16.0f;
    static constexpr float secondaryArea = 54.0f;
    static constexpr float labelGap = 4.0f;
    static constexpr float messageGap = 6.0f;

    // `controller` holds the entered text; the field refers to it, so the caller reads and sets
    // the text through it. A form, when given, validates the field with the others.
    KelvantoTextField(juce::Value controller, Options options, KelvantoForm* form = nullptr);
    ~KelvantoTextField() override;

    bool validate() override;
    // The message under the field, none while the text is acceptable or not yet checked.
    const std::optional<juce::String>& errorMessage() const { return errorMessage_; }

    juce::String text() const { return editor_.getText(); }
    // Hides the entered characters behind dots (drawn large enough to count), or shows them.
    void setObscured(bool obscured);
    juce::TextEditor& editor() { return editor_; }
    const Options& options() const { return options_; }

    // The height the field needs (the regular look keeps room for one line of message).
    int preferredHeight() const;
    juce::Colour frameColour() const;
    // Where the label crosses the frame (regular look), in this component's coordinates.
    juce::Rectangle<float> labelBounds() const;
    // Whether the field shows its text shortened with an ellipsis in place of the editor's.
    bool showsShortenedText() const { return shortened_; }

    void resized() override;
    void paint(juce::Graphics& g) override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

    // Called after the check's message appeared or went away (the inline look changes height).
    std::function<void()> onMessageChanged;
    // Called on Escape; unset, Escape goes on to the page around the field.
    std::function<void()> onEscape;

private:
    void returnPressed();
    void focusNextField();
    void takeAutofocus();
    void updateShortenedText();
    juce::Rectangle<float> frameBounds() const;

    // The field's editor; the field redraws its focus ring when the editor gains or loses the
    // keyboard (also from or to the control at its end, which leaves the field's own focus as it was).
    struct Editor : juce::TextEditor {
        std::function<void()> onFocusChange;
        void focusGained(FocusChangeType cause) override;
        void focusLost(FocusChangeType cause) override;
    };

    Options options_;
    KelvantoForm* form_;
    Editor editor_;
    StyledText label_;
    std::optional<juce::String> errorMessage_;
    bool autofocusDone_ = false;
    bool obscured_ = false;
    bool shortened_ = false;
};

}  // namespace kelvanto
