#include "widgets/kelvanto_text_field.h"

#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/focus_ring.h"
#include "widgets/key_forwarding.h"

#include <cmath>

namespace kelvanto {
namespace {

constexpr juce::juce_wchar obscuringCharacter = 0x2022;  // a bullet
// The font has no larger dot than its bullet, which at the text's size is a speck: hidden
// characters are drawn in a larger size of the font.
constexpr float obscuredScale = 1.7f;
constexpr float editorHeight = 24.0f;
// The editor keeps this much room at the right of its text for the caret; text wider than the
// rest makes it scroll.
constexpr float editorCaretRoom = 2.0f;

const TextStyle& entryStyle()
{
    return text_themes::textTheme.bodyText1;
}
TextStyle labelStyle()
{
    return text_themes::textTheme.headline5.withSize(16.0f);
}
TextStyle messageStyle()
{
    return text_themes::textTheme.caption.withColour(Theme::accentRed);
}

}  // namespace

KelvantoTextField::KelvantoTextField(juce::Value controller, Options options, KelvantoForm* form)
    : options_(std::move(options)),
      form_(form),
      label_("   " + options_.label + "   ", labelStyle())
{
    editor_.setFont(entryStyle().font());
    // What the player typed reads clearly darker than the grey hint; a disabled field's text is
    // as pale as a hint.
    editor_.setColour(juce::TextEditor::textColourId, options_.enabled ? Theme::titleGrey : Theme::neutralGrey);
    // Referred to after the font and colour are set, so that the controller's text takes them.
    editor_.getTextValue().referTo(controller);
    editor_.setTextToShowWhenEmpty(options_.hint, Theme::neutralGrey);
    editor_.setMultiLine(false);
    editor_.setReturnKeyStartsNewLine(false);
    editor_.setPopupMenuEnabled(true);
    editor_.setIndents(0, 0);
    editor_.setBorder({});
    editor_.setJustification(options_.style == TextFieldStyle::inlineRow ? juce::Justification::centredRight
                                                                         : juce::Justification::centredLeft);
    setObscured(options_.obscureText);
    editor_.setInputRestrictions(options_.maxLength > 0 ? options_.maxLength
                                                        : KelvantoTextInputExtension::longestText(options_.kind));
    editor_.setEnabled(options_.enabled);
    editor_.setReadOnly(!options_.enabled);
    editor_.setTitle(options_.label.isNotEmpty() ? options_.label : options_.hint);
    editor_.onFocusChange = [this] { repaint(); };
    editor_.onReturnKey = [this] { returnPressed(); };
    editor_.onEscapeKey = [this] {
        if (onEscape)
            onEscape();
        else
            passKeyToParents(*this, juce::KeyPress(juce::KeyPress::escapeKey));
    };
    editor_.onTextChange = [this] {
        updateShortenedText();
        if (obscured_)
            repaint();  // the hint it draws comes or goes
        if (form_ != nullptr)
            form_->fieldChanged(*this);
    };
    addAndMakeVisible(editor_);
    // Tab goes to the text, then to the control at its end (which stands higher than the text).
    editor_.setExplicitFocusOrder(1);
    if (options_.secondary != nullptr && options_.style == TextFieldStyle::regular) {
        addAndMakeVisible(options_.secondary);
        options_.secondary->setExplicitFocusOrder(2);
    }
    if (form_ != nullptr)
        form_->addField(*this);
}

KelvantoTextField::~KelvantoTextField()
{
    if (form_ != nullptr)
        form_->removeField(*this);
}

bool KelvantoTextField::validate()
{
    auto message = KelvantoTextInputExtension::validatorString(options_.kind, editor_.getText());
    const auto changed = message != errorMessage_;
    errorMessage_ = std::move(message);
    if (changed) {
        repaint();
        if (onMessageChanged)
            onMessageChanged();
    }
    return !errorMessage_.has_value();
}

void KelvantoTextField::setObscured(bool obscured)
{
    obscured_ = obscured;
    editor_.setPasswordCharacter(obscured ? obscuringCharacter : juce::juce_wchar(0));
    const auto font = entryStyle().font();
    editor_.applyFontToAllText(obscured ? font.withHeight(font.getHeight() * obscuredScale) : font);
    // The editor would draw its hint in the dots' size: the field draws it instead (paint()).
    editor_.setTextToShowWhenEmpty(obscured ? juce::String() : options_.hint, Theme::neutralGrey);
    editor_.repaint();
    repaint();
}

void KelvantoTextField::focusOfChildComponentChanged(FocusChangeType)
{
    updateShortenedText();
    repaint();
}

void KelvantoTextField::updateShortenedText()
{
    const bool shortened = options_.style == TextFieldStyle::inlineRow && !obscured_ && !editor_.hasKeyboardFocus(false) &&
        entryStyle().font().getStringWidthFloat(editor_.getText()) > static_cast<float>(editor_.getWidth()) - editorCaretRoom;
    if (shortened == shortened_)
        return;
    shortened_ = shortened;
    // The editor stays in place, invisible, so that clicks and the keyboard still reach it.
    editor_.setAlpha(shortened ? 0.0f : 1.0f);
    repaint();
}

void KelvantoTextField::Editor::focusGained(FocusChangeType cause)
{
    juce::TextEditor::focusGained(cause);
    if (onFocusChange)
        onFocusChange();
}

void KelvantoTextField::Editor::focusLost(FocusChangeType cause)
{
    juce::TextEditor::focusLost(cause);
    if (onFocusChange)
        onFocusChange();
}

void KelvantoTextField::returnPressed()
{
    if (options_.onEditingComplete) {
        options_.onEditingComplete();
        return;
    }
    if (options_.textInputAction == TextInputAction::next)
        focusNextField();
    else if (options_.textInputAction == TextInputAction::done)
        releaseFocusToHolder(editor_);
}

void KelvantoTextField::focusNextField()
{
    // The next text box in Tab's order, past the buttons and toggles between (a password's eye).
    auto* container = editor_.findKeyboardFocusContainer();
    if (container == nullptr)
        return;
    const auto traverser = container->createKeyboardFocusTraverser();
    juce::Component* next = &editor_;
    while ((next = traverser->getNextComponent(next)) != nullptr && next != &editor_)
        if (auto* field = dynamic_cast<juce::TextEditor*>(next); field != nullptr && !field->isReadOnly()) {
            field->grabKeyboardFocus();
            return;
        }
}

void KelvantoTextField::takeAutofocus()
{
    if (options_.autofocus && !autofocusDone_ && options_.enabled && isShowing()) {
        autofocusDone_ = true;
        editor_.grabKeyboardFocus();
    }
}

void KelvantoTextField::parentHierarchyChanged()
{
    takeAutofocus();
}
void KelvantoTextField::visibilityChanged()
{
    takeAutofocus();
}

int KelvantoTextField::preferredHeight() const
{
    const auto messageHeight = messageStyle().lineHeightInPoints() + messageGap;
    if (options_.style == TextFieldStyle::inlineRow)
        return static_cast<int>(std::ceil(editorHeight + (errorMessage_ ? messageHeight : 0.0f)));
    return static_cast<int>(std::ceil(frameTop + frameHeight + messageHeight));
}

juce::Rectangle<float> KelvantoTextField::frameBounds() const
{
    return {0.5f, frameTop, static_cast<float>(getWidth()) - 1.0f, frameHeight};
}

juce::Rectangle<float> KelvantoTextField::labelBounds() const
{
    return {startArea, frameTop - label_.height() / 2.0f, label_.width(), label_.height()};
}

juce::Colour KelvantoTextField::frameColour() const
{
    return errorMessage_ ? Theme::accentRed : Theme::neutralGrey;
}

void KelvantoTextField::resized()
{
    label_.layout(1.0e4f, false);
    if (options_.style == TextFieldStyle::inlineRow) {
        editor_.setBounds(0, 0, getWidth(), static_cast<int>(editorHeight));
        updateShortenedText();
        return;
    }
    auto frame = frameBounds();
    auto content = frame.withTrimmedLeft(startArea);
    if (options_.secondary != nullptr)
        options_.secondary->setBounds(content.removeFromRight(secondaryArea).toNearestInt());
    else
        content.removeFromRight(startArea);
    editor_.setBounds(content.withSizeKeepingCentre(content.getWidth(), editorHeight).toNearestInt());
}

void KelvantoTextField::paint(juce::Graphics& g)
{
    auto messageTop = editorHeight;
    if (options_.style == TextFieldStyle::regular) {
        const auto label = labelBounds();
        {
            // The frame's line stops 4 points before the label and starts again 4 points after it.
            juce::Graphics::ScopedSaveState state(g);
            g.excludeClipRegion(label.expanded(labelGap, 0.0f).toNearestInt());
            g.setColour(frameColour());
            g.drawRoundedRectangle(frameBounds(), frameRadius, 1.0f);
            // The field that has the keyboard shows the focus ring inside its frame.
            if (editor_.hasKeyboardFocus(false))
                focus_ring::paint(g, frameBounds().reduced(1.0f), frameRadius - 1.0f);
        }
        label_.draw(g, label.getTopLeft());
        messageTop = frameTop + frameHeight;
    } else if (editor_.hasKeyboardFocus(false)) {
        focus_ring::paint(g, editor_.getBounds().toFloat().expanded(0.0f, 2.0f).getIntersection(getLocalBounds().toFloat()),
                          4.0f);
    }
    // The hint of a hidden field, in the text's own size, where the editor shows its text; like
    // the editor's hint, only while the field is empty and without the keyboard.
    if (shortened_)
        drawStyledLine(g, editor_.getText(), entryStyle().withColour(editor_.findColour(juce::TextEditor::textColourId)),
                       editor_.getBounds().toFloat(), editor_.getJustificationType());
    if (obscured_ && editor_.isEmpty() && !editor_.hasKeyboardFocus(false))
        drawStyledLine(g, options_.hint, entryStyle().withColour(Theme::neutralGrey), editor_.getBounds().toFloat(),
                       editor_.getJustificationType());
    if (errorMessage_) {
        const auto style = messageStyle();
        const auto left = options_.style == TextFieldStyle::regular ? startArea : 0.0f;
        drawStyledLine(g, *errorMessage_, style,
                       {left, messageTop + messageGap / 2.0f, static_cast<float>(getWidth()) - left, style.lineHeightInPoints()},
                       options_.style == TextFieldStyle::regular ? juce::Justification::centredLeft
                                                                 : juce::Justification::centredRight);
    }
}

}  // namespace kelvanto
