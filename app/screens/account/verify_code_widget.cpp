#include "screens/account/verify_code_widget.h"

#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/focus_ring.h"
#include "widgets/key_forwarding.h"

namespace kelvanto {

namespace vc = verification_code;

// The box's editor. A box holds one digit, so Backspace and Delete erase it wherever the caret
// stands; a Backspace with nothing to erase is still an edit, so that it reaches the previous box.
class VerifyCodeTextField::Editor : public juce::TextEditor {
public:
    explicit Editor(VerifyCodeTextField& owner)
        : owner_(owner)
    {
    }
    bool keyPressed(const juce::KeyPress& key) override
    {
        const bool backspace = key == juce::KeyPress::backspaceKey, erase = key == juce::KeyPress::deleteKey;
        if (backspace || erase) {
            const bool holdsDigit = getText().isNotEmpty();
            if (holdsDigit)
                setText({}, false);
            if (holdsDigit || backspace)
                owner_.edited();
            return true;
        }
        // A typed digit is an edit at once: the next key, however soon it comes, finds the focus
        // in the next box (the editor reports its changes later, by a message).
        if (const auto typed = key.getTextCharacter(); typed >= '0' && typed <= '9' && !key.getModifiers().isCommandDown()) {
            insertTextAtCaret(juce::String::charToString(typed));
            owner_.edited();
            return true;
        }
        // Escape is the page's (an editor would keep it).
        if (key == juce::KeyPress::escapeKey)
            return passKeyToParents(owner_, key);
        return juce::TextEditor::keyPressed(key);
    }
    // Text without a digit (a stray letter, a pasted word) leaves the box as it is: it neither
    // replaces a selected digit nor counts as an emptied box, which would move the focus back.
    // An empty text is a deletion (a cut) and goes through.
    void insertTextAtCaret(const juce::String& text) override
    {
        if (text.isEmpty() || text.containsAnyOf("0123456789"))
            juce::TextEditor::insertTextAtCaret(text);
    }
    void focusGained(FocusChangeType cause) override
    {
        juce::TextEditor::focusGained(cause);
        moveCaretToEnd();
        owner_.repaint();
    }
    void focusLost(FocusChangeType cause) override
    {
        juce::TextEditor::focusLost(cause);
        owner_.repaint();
    }

private:
    VerifyCodeTextField& owner_;
};

VerifyCodeTextField::VerifyCodeTextField(int position, std::function<void(int, juce::String)> onChanged)
    : position_(position),
      onChanged_(std::move(onChanged)),
      editorOwner_(std::make_unique<Editor>(*this)),
      editor_(*editorOwner_)
{
    auto font = text_themes::textTheme.headline4.font();
    editor_.setFont(font);
    editor_.setColour(juce::TextEditor::textColourId, text_themes::textTheme.headline4.resolvedColour());
    editor_.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentWhite);
    editor_.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentWhite);
    editor_.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentWhite);
    editor_.setJustification(juce::Justification::centred);
    editor_.setMultiLine(false);
    editor_.setIndents(0, 0);
    editor_.setBorder({});
    editor_.setPopupMenuEnabled(true);
    // Only digits reach the box; everything else of an edit (a pasted text's letters) is dropped.
    editor_.setInputRestrictions(0, "0123456789");
    editor_.setTitle("Code digit " + juce::String(position));
    // The editor reports every key it took, also one that changed nothing (a Delete at the end):
    // only a change is an edit. A Backspace in an empty box is the editor's own report.
    editor_.onTextChange = [this] {
        if (!settingText_ && editor_.getText() != text_)
            edited();
    };
    addAndMakeVisible(editor_);
}

void VerifyCodeTextField::setCharacter(juce::juce_wchar c)
{
    text_ = c == vc::emptyBox ? juce::String() : juce::String::charToString(c);
    if (editor_.getText() != text_) {
        const juce::ScopedValueSetter<bool> setting(settingText_, true);
        editor_.setText(text_, false);
    }
    editor_.moveCaretToEnd();
}

void VerifyCodeTextField::edited()
{
    const auto kept = vc::keptAfterEdit(text_, editor_.getText());
    if (onChanged_)
        onChanged_(position_, kept);
}

void VerifyCodeTextField::resized()
{
    const int lineHeight = juce::roundToInt(text_themes::textTheme.headline4.lineHeightInPoints());
    editor_.setBounds(getLocalBounds().withSizeKeepingCentre(getWidth(), lineHeight + 4));
}

void VerifyCodeTextField::paint(juce::Graphics& g)
{
    g.setColour(Theme::white);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), cornerRadius);
    if (editor_.hasKeyboardFocus(false))
        focus_ring::paint(g, getLocalBounds().toFloat(), cornerRadius);
}

VerifyCodeWidget::VerifyCodeWidget(std::function<void(juce::String)> onCodeChanged)
    : onCodeChanged_(std::move(onCodeChanged))
{
    for (int position = 1; position <= vc::boxCount; ++position) {
        auto box =
            std::make_unique<VerifyCodeTextField>(position, [this](int at, juce::String text) { verifyCodeUpdated(at, text); });
        addAndMakeVisible(*box);
        boxes_[static_cast<size_t>(position - 1)] = std::move(box);
    }
}

void VerifyCodeWidget::verifyCodeUpdated(int position, const juce::String& text)
{
    lastEditReachedEnd_ = text.isNotEmpty() && position + text.length() - 1 >= vc::boxCount;
    vc::spread(characters_, position, text);
    for (int i = 1; i <= vc::boxCount; ++i)
        box(i).setCharacter(characters_[static_cast<size_t>(i - 1)]);
    moveFocus(position, vc::focusAfterEdit(position, text));
    if (onCodeChanged_)
        onCodeChanged_(vc::codeText(characters_));
}

void VerifyCodeWidget::moveFocus(int position, vc::FocusMove move)
{
    switch (move) {
    case vc::FocusMove::next:
        focusBox(position + 1);
        break;
    case vc::FocusMove::previous:
        focusBox(position - 1);
        break;
    case vc::FocusMove::drop:
        focusedBox_ = 0;
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && isParentOf(focused))
            releaseFocusToHolder(*focused);
        break;
    }
}

void VerifyCodeWidget::focusBox(int position)
{
    focusedBox_ = position;
    auto& editor = box(position).editor();
    if (editor.isShowing())
        editor.grabKeyboardFocus();
    editor.moveCaretToEnd();
}

void VerifyCodeWidget::focusFirstBox()
{
    focusBox(1);
}

int VerifyCodeWidget::heightForWidth(int width) const
{
    // One row when it fits, else the boxes wrap.
    const int perRow = juce::jmax(1, (width + gap) / (VerifyCodeTextField::width + gap));
    const int rows = (vc::boxCount + perRow - 1) / perRow;
    return rows * VerifyCodeTextField::height + (rows - 1) * gap;
}

void VerifyCodeWidget::resized()
{
    const int perRow = juce::jmin(vc::boxCount, juce::jmax(1, (getWidth() + gap) / (VerifyCodeTextField::width + gap)));
    for (int i = 0; i < vc::boxCount; ++i) {
        const int row = i / perRow, column = i % perRow;
        const int inRow = juce::jmin(perRow, vc::boxCount - row * perRow);
        const int rowWidth = inRow * VerifyCodeTextField::width + (inRow - 1) * gap;
        const int left = (getWidth() - rowWidth) / 2;
        boxes_[static_cast<size_t>(i)]->setBounds(left + column * (VerifyCodeTextField::width + gap),
                                                  row * (VerifyCodeTextField::height + gap), VerifyCodeTextField::width,
                                                  VerifyCodeTextField::height);
    }
}

}  // namespace kelvanto
