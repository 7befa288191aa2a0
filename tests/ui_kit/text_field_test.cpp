// The account text field: its check shows and clears with the form, its looks, and its keys.
#include "support/message_pump.h"
#include "utils/styles/theme.h"
#include "widgets/kelvanto_text_field.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

// Exercises KelvantoTextField alone and together with a KelvantoForm. The text lives in a
// juce::Value that the editor follows, while error messages appear or clear when the form
// validates, or on an edit once autovalidation is on. Changes that travel over the message thread
// are awaited by pumping messages until a condition holds. These options are the common starting
// point, returned by value so that a test can alter its own copy.
KelvantoTextField::Options emailOptions()
{
    return {"Email address", KelvantoTextInput::email, "Email"};
}

TEST(TextField, TheMessageAndRedFrameShowOnlyAfterValidationAndClearWhenFixed)
{
    // The field gets a copy of this Value, but copies of a juce::Value refer to the same source,
    // so a later assignment here reaches the field.
    juce::Value email(juce::String("player@example"));
    KelvantoForm form;
    KelvantoTextField field(email, emailOptions(), &form);
    field.setBounds(0, 0, 343, field.preferredHeight());

    EXPECT_FALSE(field.errorMessage().has_value());  // nothing before the form is validated
    EXPECT_EQ(field.frameColour(), Theme::neutralGrey);

    EXPECT_FALSE(form.validate());
    ASSERT_TRUE(field.errorMessage().has_value());
    EXPECT_EQ(*field.errorMessage(), "Email address needs to be in the right format.");
    EXPECT_EQ(field.frameColour(), Theme::accentRed);

    // Fixing the text changes nothing until the form checks again, unless it autovalidates.
    email = "player@example.com";  // the editor follows its controller on the message thread
    // Value listeners are told asynchronously, so messages must run before the editor holds the
    // new text; without that text the checks below would mean nothing, hence the ASSERT.
    ASSERT_TRUE(testing::pumpMessagesUntil([&] { return field.text() == "player@example.com"; }));
    // The text is right by now, but the message is still the result of the last validation.
    EXPECT_TRUE(field.errorMessage().has_value());
    EXPECT_TRUE(form.validate());
    EXPECT_FALSE(field.errorMessage().has_value());
    EXPECT_EQ(field.frameColour(), Theme::neutralGrey);

    form.setAutovalidate(true);
    // Passing true sends the change notification, which an autovalidating form needs to notice the
    // edit; "x" is no address, so the message returns without a call to validate.
    field.editor().setText("x", true);
    EXPECT_TRUE(testing::pumpMessagesUntil([&] { return field.errorMessage().has_value(); }));
}

TEST(TextField, AFormChecksEveryFieldSoThatEveryMessageShows)
{
    KelvantoForm form;
    KelvantoTextField email(juce::Value(juce::String("")), emailOptions(), &form);
    // Five characters, below the password minimum of eight.
    KelvantoTextField password(juce::Value(juce::String("short")), {"Password", KelvantoTextInput::password, "Password"}, &form);
    // Validation must not stop at the first field that fails, or the password's message would be
    // absent below.
    EXPECT_FALSE(form.validate());
    EXPECT_TRUE(email.errorMessage().has_value());
    EXPECT_TRUE(password.errorMessage().has_value());
}

TEST(TextField, LooksAndEntrySettings)
{
    auto options = emailOptions();
    options.obscureText = true;
    options.maxLength = 5;
    KelvantoTextField obscured(juce::Value(juce::String()), options);
    EXPECT_NE(obscured.editor().getPasswordCharacter(), 0);
    // This is the route typed text takes in a juce::TextEditor, so the length limit applies: of
    // eight characters the first five stay.
    obscured.editor().insertTextAtCaret("abcdefgh");
    EXPECT_EQ(obscured.text(), "abcde");

    auto inlineOptions = emailOptions();
    inlineOptions.style = TextFieldStyle::inlineRow;
    KelvantoTextField inlineField(juce::Value(juce::String("x")), inlineOptions);
    EXPECT_EQ(inlineField.editor().getJustificationType().getOnlyHorizontalFlags(), juce::Justification::right);
    // JUCE returns 0 here when the text is shown as it is.
    EXPECT_EQ(inlineField.editor().getPasswordCharacter(), 0);

    auto disabledOptions = emailOptions();
    disabledOptions.enabled = false;
    KelvantoTextField disabled(juce::Value(juce::String("a@b.co")), disabledOptions);
    EXPECT_FALSE(disabled.editor().isEnabled());
    EXPECT_TRUE(disabled.editor().isReadOnly());

    // The label floats on the frame's top edge, also when the field is empty.
    KelvantoTextField empty(juce::Value(juce::String()), emailOptions());
    empty.setBounds(0, 0, 343, empty.preferredHeight());
    // Half a pixel of tolerance leaves room for label bounds rounded to whole pixels.
    EXPECT_NEAR(empty.labelBounds().getCentreY(), KelvantoTextField::frameTop, 0.5f);
}

TEST(TextField, TabGoesFromFieldToFieldTopToBottom)
{
    juce::Component form;
    // Makes this component the root within which the traverser looks for the next and previous
    // field.
    form.setFocusContainerType(juce::Component::FocusContainerType::keyboardFocusContainer);
    KelvantoTextField first(juce::Value(juce::String()), emailOptions());
    KelvantoTextField second(juce::Value(juce::String()), {"Password", KelvantoTextInput::password, "Password"});
    // JUCE orders components without an explicit focus order by their position, top first, so y =
    // 0 comes before y = 100 whatever the order of adding.
    form.addAndMakeVisible(second);  // added first, placed below
    form.addAndMakeVisible(first);
    form.setBounds(0, 0, 343, 200);
    first.setBounds(0, 0, 343, first.preferredHeight());
    second.setBounds(0, 100, 343, second.preferredHeight());
    auto traverser = form.createKeyboardFocusTraverser();
    EXPECT_EQ(traverser->getNextComponent(&first.editor()), &second.editor());
    EXPECT_EQ(traverser->getPreviousComponent(&second.editor()), &first.editor());
}

TEST(TextField, TheActionKeyRunsOnEditingCompleteOrMovesOn)
{
    int completed = 0;
    auto options = emailOptions();
    options.textInputAction = TextInputAction::next;
    options.onEditingComplete = [&] { ++completed; };
    KelvantoTextField field(juce::Value(juce::String()), options);
    // Calling an empty std::function throws, so the test stops here if no handler is set.
    ASSERT_TRUE(field.editor().onReturnKey);
    // The handler is called directly, which needs no keyboard focus or window; the callback must
    // run exactly once.
    field.editor().onReturnKey();
    EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace kelvanto
