// The six digit boxes: what a box keeps, where the focus goes, how a paste spreads, and that only
// a complete code of six digits counts.
#include "models/validation/verification_code.h"
#include "models/validation/form_validation_message.h"
#include "models/validation/kelvanto_text_input.h"

#include <gtest/gtest.h>

#include <regex>

namespace kelvanto {
namespace {

namespace vc = verification_code;

TEST(CodeEntry, ABoxKeepsWhatWasTypedLast)
{
    // Each row gives the box's old text, the text after the edit and what the box keeps. "75" and
    // "57" both keep 7, so the new digit wins on either side of the old 5. "5123456" loses only
    // the old 5 and stays six digits long, and "x" typed over 4 leaves the box empty.
    const struct {
        const char* old;
        const char* edited;
        const char* kept;
    } cases[] = {
        {"5", "55", "5"}, {"5", "75", "7"},         {"5", "57", "7"},           {"", "3", "3"}, {"", "", ""},
        {"", "a3", "3"},  {"", "123456", "123456"}, {"5", "5123456", "123456"}, {"4", "x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vc::keptAfterEdit(c.old, c.edited), juce::String(c.kept)) << c.old << " -> " << c.edited;
}

TEST(CodeEntry, FocusMovesOnBackOrAway)
{
    EXPECT_EQ(vc::focusAfterEdit(1, "1"), vc::FocusMove::next);
    // Boxes count from 1, so a digit in box 6 has no next box to go to and the focus is dropped.
    EXPECT_EQ(vc::focusAfterEdit(6, "1"), vc::FocusMove::drop);
    EXPECT_EQ(vc::focusAfterEdit(3, ""), vc::FocusMove::previous);  // Backspace in an empty box 3
    EXPECT_EQ(vc::focusAfterEdit(1, ""), vc::FocusMove::drop);
}

TEST(CodeEntry, APasteSpreadsFromItsBoxAndOnlySixDigitsCount)
{
    auto boxes = vc::emptyBoxes();
    // Only 1, 2 and 3 find a place, in boxes 4 to 6.
    vc::spread(boxes, 4, "123456");
    const auto partial = vc::codeText(boxes);
    // The text has six characters although three boxes are empty, so an empty box still takes up a
    // place and length alone can't show that a code is complete.
    EXPECT_EQ(partial.length(), 6);
    EXPECT_FALSE(vc::isCompleteCode(partial)) << "boxes 1 to 3 are still empty";
    vc::spread(boxes, 1, "987654");
    EXPECT_EQ(vc::codeText(boxes), "987654");
    EXPECT_TRUE(vc::isCompleteCode(vc::codeText(boxes)));
    // Spreading an empty text over a full code must leave it incomplete.
    vc::spread(boxes, 2, "");
    EXPECT_FALSE(vc::isCompleteCode(vc::codeText(boxes)));
    for (const char* code : {"", "12345", "1234567", "12a456"})
        EXPECT_FALSE(vc::isCompleteCode(code)) << code;
    // These are six characters of two bytes each, so the length fits and only the check for ASCII
    // digits can refuse them.
    EXPECT_FALSE(vc::isCompleteCode(juce::String(juce::CharPointer_UTF8("\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4\xd9\xa5\xd9\xa6"))))
        << "Arabic-Indic digits are not ASCII";
}

// The hand-written e-mail matcher agrees with the pattern as the standard library reads it on
// short ASCII texts, and a huge address returns at once.
TEST(Validation, EmailMatcherAgreesWithThePattern)
{
    const std::regex pattern(
        R"(^(([^<>()[\]\\.,;:\s@"]+(\.[^<>()[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)");
    std::vector<std::string> cases{"a@b.co",  "a.b@c.de",     "a..b@c.de",     ".a@b.co",     "a@b.c",
                                   "a@b",     "\"a b\"@x.co", "\"a\"b\"@x.co", "a@[1.2.3.4]", "a@[1.2.3]",
                                   "a@@b.co", "a b@c.co",     "a@-b-.co",      "a@b_c.co",    "a@b.co.",
                                   "@b.co",   "a@b.c0",       "\"\"@b.co",     "a(b@c.co",    "a@b..co"};
    // The fixed seed repeats the same texts on every run, so a mismatch can be reproduced.
    juce::Random random(45);
    const std::string alphabet = "ab.@\"[]1 -_";
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        // The length is drawn once per text, from 0 to 11, so empty texts occur as well.
        for (int n = random.nextInt(12); n > 0; --n)
            text += alphabet[static_cast<size_t>(random.nextInt(static_cast<int>(alphabet.size())))];
        cases.push_back(text);
    }
    for (const auto& text : cases)
        EXPECT_EQ(text_rules::isEmailAddress(juce::String(text)), std::regex_match(text, pattern)) << text;
    // This text stays out of the comparison above because std::regex implementations that recurse
    // can run out of stack on input this long.
    EXPECT_TRUE(text_rules::isEmailAddress(juce::String::repeatedString("a", 100000) + "@example.com"));
}

TEST(Validation, EveryStateHasItsText)
{
    using S = FormValidationState;
    const juce::String fallback = "Something went wrong, please try again later.";
    EXPECT_EQ(FormValidationStateExtension::userMessage(S::codeInvalid),
              FormValidationStateExtension::userMessage(S::invalidCode));
    EXPECT_EQ(FormValidationStateExtension::userMessage(S::codeResent), "Verification code sent. Please check your email.");
    EXPECT_EQ(FormValidationStateExtension::userMessage(S::networkIssue), "Can't reach the server, please try again later.");
    // These states share the fallback text; one that gets its own message has to leave this list.
    for (auto s : {S::issuerInvalid, S::audienceInvalid, S::tokenExpired, S::codeHashInvalid, S::notLoggedIn,
                   S::invalidCredentials, S::invalidDevice, S::invalidDeviceModel, S::invalidFeedback, S::invalidAppVersion})
        EXPECT_EQ(FormValidationStateExtension::userMessage(s), fallback);
    EXPECT_EQ(KelvantoTextInputExtension::validator(KelvantoTextInput::password, "        "), S::passwordShort)
        << "a password of white space only is refused here";
}

}  // namespace
}  // namespace kelvanto
