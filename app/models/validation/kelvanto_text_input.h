#pragma once
// The kinds of account form fields, their input settings and their local rules.

#include "models/form_validation_state.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace kelvanto {

enum class KelvantoTextInput { email, name, username, password };

// What a kind asks of the keyboard. A desktop's hardware keyboard has none of these modes; they
// are kept for the record and for on-screen keyboards.
struct TextInputSettings {
    enum class Keyboard { emailAddress, personName, plainText, visiblePassword };
    enum class Capitalisation { none, everyWord };
    Keyboard keyboard;
    Capitalisation capitalisation;
    bool suggestionsAndAutocorrect;
};

namespace KelvantoTextInputExtension {

TextInputSettings settings(KelvantoTextInput kind);

// The most text a field of the kind takes, in UTF-16 code units: beyond any real address, name
// or password, so that a player never meets it, while a pasted megabyte never reaches a check or
// a request.
int longestText(KelvantoTextInput kind);

// The result of the kind's local rule for the entered text (none: absent text), or none when the
// text is acceptable. The text is trimmed first; lengths count UTF-16 code units. An e-mail address
// longer than longestText() is not in the right format.
std::optional<FormValidationState> validator(KelvantoTextInput kind, const std::optional<juce::String>& value);

// The kind of field a form state speaks of ("Can't find an account with this email address." of
// the address), or none for a state about no one field (a network failure, a code, passwords
// that do not match each other).
std::optional<KelvantoTextInput> fieldKindOf(FormValidationState state);

// The message for validator()'s result, or none when the text is acceptable.
std::optional<juce::String> validatorString(KelvantoTextInput kind, const std::optional<juce::String>& value);

}  // namespace KelvantoTextInputExtension

// Helpers of the rules, exposed for their tests.
namespace text_rules {
// Removes leading and trailing white space (the Unicode white space characters, not U+200B).
juce::String trimWhiteSpace(const juce::String& text);
int utf16Length(const juce::String& text);
// The whole text is an e-mail address by the account forms' pattern; linear in the text's length.
bool isEmailAddress(const juce::String& text);
// Whether the password (trimmed) holds the username (trimmed, not empty) in any letter case.
bool containsUsername(const juce::String& password, const juce::String& username);
}  // namespace text_rules

}  // namespace kelvanto
