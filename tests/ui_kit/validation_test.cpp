// The account fields' local rules and their messages.
#include "models/validation/form_validation_message.h"
#include "models/validation/kelvanto_text_input.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using S = FormValidationState;
using K = KelvantoTextInput;

// Checks the rules for email, name, username and password, and the messages that go with them. The
// validator turns a text into an optional FormValidationState, where nullopt means that the text
// is accepted, and validatorString gives the user message for that same state. Further tests call
// the text_rules helpers for length, trimming and email addresses directly. Texts beyond ASCII are
// written as UTF-8 bytes and pass through this helper, because the plain char pointer constructor
// of juce::String is meant for ASCII only.
juce::String utf8(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text));
}

TEST(Validation, ValidatorTable)
{
    // The limits are tested from both sides: 50 and 51 characters for a name, 20 and 21 for a
    // username, 7 and 8 for a password.
    const struct {
        K kind;
        // No value at all differs from blank text: for an email the first gives formMissingFields,
        // the second emailEmpty.
        std::optional<juce::String> value;
        // The state of the first rule that fails, or nullopt if the text is accepted.
        std::optional<S> result;
    } cases[] = {
        {K::email, std::nullopt, S::formMissingFields},
        {K::email, "", S::emailEmpty},
        {K::email, " \t\n", S::emailEmpty},  // white space only
        {K::email, "player@example.com", std::nullopt},
        {K::email, "  player@example.com  ", std::nullopt},  // trimmed first
        {K::email, "first.last@mail.example.co", std::nullopt},
        {K::email, "\"odd@name\"@example.com", std::nullopt},  // a quoted local part may hold "@"
        {K::email, "player@[10.0.0.1]", std::nullopt},
        {K::email, "player@example", S::emailInvalid},
        {K::email, "player@example.c", S::emailInvalid},
        {K::email, "player.@example.com", S::emailInvalid},
        {K::email, "pla yer@example.com", S::emailInvalid},
        {K::email, "player@exam_ple.com", S::emailInvalid},
        {K::email, "@example.com", S::emailInvalid},
        {K::email, "player@example.com.", S::emailInvalid},
        {K::name, "", S::nameMissing},
        {K::name, "   ", S::nameMissing},
        {K::name, juce::String::repeatedString("a", 50), std::nullopt},
        {K::name, juce::String::repeatedString("a", 51), S::nameTooLong},
        {K::name, juce::String::repeatedString("a", 50) + "1", S::nameTooLong},  // length is checked first
        {K::name, utf8("Zo\xc3\xab \xc5\x81ukasz M\xc3\xbcller"), std::nullopt},  // accented letters
        {K::name, "O'Neil-Smith", std::nullopt},
        {K::name, "Dr. Smith, Jr.", std::nullopt},
        {K::name, "R2D2", S::nameInvalid},
        {K::name, utf8("Kim \xf0\x9f\x98\x80"), S::nameInvalid},  // an emoji
        {K::username, "", S::usernameEmpty},
        {K::username, "drummer_01", std::nullopt},
        {K::username, "drum-mer", S::usernameInvalid},
        {K::username, juce::String::repeatedString("u", 20), std::nullopt},
        {K::username, juce::String::repeatedString("u", 21), S::usernameTooLong},
        {K::password, "", S::passwordShort},
        {K::password, "1234567", S::passwordShort},
        {K::password, "12345678", std::nullopt},
        {K::password, "  1234567  ", S::passwordShort},  // trimmed before counting
    };
    for (const auto& c : cases) {
        // Names the failing row by its text, with a placeholder because a row may have no value.
        SCOPED_TRACE(c.value.value_or("<none>"));
        EXPECT_EQ(KelvantoTextInputExtension::validator(c.kind, c.value), c.result);
        const auto message = KelvantoTextInputExtension::validatorString(c.kind, c.value);
        // A message must exist exactly when there is a state, so accepted text yields none.
        EXPECT_EQ(message.has_value(), c.result.has_value());
        // Both optionals are read below, and reading an empty one is undefined; a mismatch has
        // already been reported by the line above.
        if (message && c.result) {
            EXPECT_EQ(*message, FormValidationStateExtension::userMessage(*c.result));
        }
    }
}

// Names are written in every script: letters are letters, whatever their alphabet; digits of any
// script, symbols and pictographs are still refused.
TEST(Validation, NamesOfEveryScript)
{
    // Marks and invisible characters depend on their kind and place: a combining accent is
    // accepted after a letter but refused at the start, and a joiner is accepted while a direction
    // override is refused.
    const struct {
        const char* script;
        // UTF-8 bytes, or nullptr for the row whose long name is built in the loop.
        const char* name;
        std::optional<S> result;
    } cases[] = {
        {"Cyrillic", "\xd0\x90\xd0\xbd\xd0\xbd\xd0\xb0 \xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2\xd0\xb0", std::nullopt},
        {"Greek", "\xce\x9d\xce\xb9\xce\xba\xcf\x8c\xce\xbb\xce\xb1\xce\xbf\xcf\x82", std::nullopt},
        {"Han", "\xe5\xbc\xa0\xe4\xbc\x9f", std::nullopt},
        {"Kana", "\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89 \xe3\x83\xa6\xe3\x82\xad", std::nullopt},
        {"Hangul", "\xea\xb9\x80\xeb\xaf\xbc\xec\xa4\x80", std::nullopt},
        {"Arabic", "\xd8\xb9\xd9\x84\xd9\x8a", std::nullopt},
        {"Hebrew", "\xd7\x93\xd7\x95\xd7\x93", std::nullopt},
        {"Devanagari with vowel signs", "\xe0\xa4\xaa\xe0\xa5\x8d\xe0\xa4\xb0\xe0\xa4\xbf\xe0\xa4\xaf\xe0\xa4\xbe", std::nullopt},
        {"Thai", "\xe0\xb8\xaa\xe0\xb8\xa1\xe0\xb8\x8a\xe0\xb8\xb2\xe0\xb8\xa2", std::nullopt},
        {"Latin beyond the listed accents", "Dvo\xc5\x99\xc3\xa1k \xc8\x98tefan", std::nullopt},
        {"a decomposed accent", "Jose\xcc\x81", std::nullopt},
        {"Cyrillic with a hyphen and apostrophe", "\xd0\x90\xd0\xbd\xd0\xbd\xd0\xb0-\xd0\x9c\xd0\xb0'\xd1\x80\xd0\xb8\xd1\x8f",
         std::nullopt},
        {"a joiner in a Persian name", "\xd9\x85\xd9\x87\xe2\x80\x8c\xd8\xb3\xd8\xa7", std::nullopt},
        {"an accent with nothing under it", "\xcc\x81Jose", S::nameInvalid},
        {"a direction override", "Kim \xe2\x80\xae\xd0\xaf", S::nameInvalid},
        {"an Arabic-Indic digit", "\xd8\xb9\xd9\x84\xd9\x8a \xd9\xa3", S::nameInvalid},
        {"a Devanagari digit", "\xe0\xa4\xaa \xe0\xa5\xa8", S::nameInvalid},
        {"a full-width digit", "\xe5\xbc\xa0\xef\xbc\x91", S::nameInvalid},
        {"an ASCII digit in Greek", "\xce\x9d\xce\xb9\xce\xba\xce\xbf 2", S::nameInvalid},
        {"a CJK full stop", "\xe5\xbc\xa0\xe3\x80\x82", S::nameInvalid},
        {"a symbol", "Kim \xe2\x82\xac", S::nameInvalid},
        {"an at sign", "Kim@home", S::nameInvalid},
        {"an underscore", "Kim_Lee", S::nameInvalid},
        {"51 Cyrillic letters", nullptr, S::nameTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // The repeated letter takes two bytes in UTF-8 but one UTF-16 code unit, so the name
        // counts as 51, one over the limit.
        const juce::String name = c.name != nullptr ? utf8(c.name) : juce::String::repeatedString(utf8("\xd0\xaf"), 51);
        EXPECT_EQ(KelvantoTextInputExtension::validator(K::name, name), c.result);
    }
}

// A character outside the basic plane is a surrogate pair in UTF-16 and counts as two, which
// matters at both the upper and the lower limits.
TEST(Validation, LengthsCountUtf16CodeUnits)
{
    // 19 letters and one character outside the basic plane: 21 code units.
    const auto text = juce::String::repeatedString("a", 19) + utf8("\xf0\x9f\xa5\x81");
    EXPECT_EQ(text_rules::utf16Length(text), 21);
    // Counted as characters the text would be 20 long and pass; its 21 code units put it over the
    // username limit.
    EXPECT_EQ(KelvantoTextInputExtension::validator(K::username, text), S::usernameTooLong);
    // Four characters of two code units each make 8, just enough for a password.
    EXPECT_EQ(KelvantoTextInputExtension::validator(K::password,
                                                    utf8("\xf0\x9f\xa5\x81\xf0\x9f\xa5\x81\xf0\x9f\xa5\x81\xf0\x9f\xa5\x81")),
              std::nullopt);
}

TEST(Validation, TrimmingKeepsZeroWidthSpace)
{
    // The no-break space U+00A0 and the ideographic space U+3000 count as white space, so both
    // ends are trimmed along with the ordinary spaces.
    EXPECT_EQ(text_rules::trimWhiteSpace(utf8("\xc2\xa0 name \xe3\x80\x80")), "name");
    // U+200B is not treated as white space, so the text comes back unchanged.
    EXPECT_EQ(text_rules::trimWhiteSpace(utf8("\xe2\x80\x8bname")), utf8("\xe2\x80\x8bname"));
}

// Long repeated input is where a recursive or backtracking matcher can run out of stack or time,
// so the check has to cope with about 100,000 characters.
TEST(Validation, AHugeAddressIsCheckedWithoutTrouble)
{
    // The local part is 100,001 characters long and is followed by 1,001 "@" signs in a row, which
    // makes the address invalid.
    const auto huge = juce::String::repeatedString("a.", 50'000) + "a@" + juce::String::repeatedString("@", 1000) + "x.com";
    EXPECT_FALSE(text_rules::isEmailAddress(huge));
    // The same long local part with a single "@" is accepted, so the refusal above is not due to
    // length.
    EXPECT_TRUE(text_rules::isEmailAddress(juce::String::repeatedString("a.", 50'000) + "a@x.com"));
}

TEST(Validation, MessagesOfLocalStatesAndTheDefault)
{
    EXPECT_EQ(FormValidationStateExtension::userMessage(S::emailInvalid), "Email address needs to be in the right format.");
    EXPECT_EQ(FormValidationStateExtension::userMessage(S::usernameEmpty), "Username can't be empty.");
    // A state without a message of its own falls back to this general one.
    EXPECT_EQ(FormValidationStateExtension::userMessage(S::tokenExpired), "Something went wrong, please try again later.");
}

}  // namespace
}  // namespace kelvanto
