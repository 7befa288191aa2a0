#include "models/validation/kelvanto_text_input.h"

#include "models/validation/form_validation_message.h"

namespace kelvanto {
namespace {

constexpr int maximumNameLength = 50;
constexpr int maximumUsernameLength = 20;
constexpr int minimumPasswordLength = 8;

// The white space that the pattern's "\s" stands for.
bool isPatternSpace(juce::juce_wchar c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A)
        || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Trimming also removes U+0085 (next line).
bool isTrimmedSpace(juce::juce_wchar c)
{
    return c == 0x85 || isPatternSpace(c);
}

bool isLineTerminator(juce::juce_wchar c)
{
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

bool isAsciiLetter(juce::juce_wchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(juce::juce_wchar c) { return c >= '0' && c <= '9'; }

// Letters beyond A-Z that a name may hold, and the punctuation it may hold.
const juce::String& extraNameCharacters()
{
    static const juce::String characters = juce::CharPointer_UTF8(
        "\xc3\xa0\xc3\xa1\xc3\xa2\xc3\xa4\xc3\xa3\xc3\xa5\xc4\x85\xc4\x8d\xc4\x87\xc4\x99\xc3\xa8\xc3\xa9\xc3\xaa\xc3\xab"
        "\xc4\x97\xc4\xaf\xc3\xac\xc3\xad\xc3\xae\xc3\xaf\xc5\x82\xc5\x84\xc3\xb2\xc3\xb3\xc3\xb4\xc3\xb6\xc3\xb5\xc3\xb8"
        "\xc3\xb9\xc3\xba\xc3\xbb\xc3\xbc\xc5\xb3\xc5\xab\xc3\xbf\xc3\xbd\xc5\xbc\xc5\xba\xc3\xb1\xc3\xa7\xc5\xa1\xc5\xbe"
        "\xc3\x80\xc3\x81\xc3\x82\xc3\x84\xc3\x83\xc3\x85\xc4\x84\xc4\x86\xc4\x8c\xc4\x96\xc4\x98\xc3\x88\xc3\x89\xc3\x8a"
        "\xc3\x8b\xc3\x8c\xc3\x8d\xc3\x8e\xc3\x8f\xc4\xae\xc5\x81\xc5\x83\xc3\x92\xc3\x93\xc3\x94\xc3\x96\xc3\x95\xc3\x98"
        "\xc3\x99\xc3\x9a\xc3\x9b\xc3\x9c\xc5\xb2\xc5\xaa\xc5\xb8\xc3\x9d\xc5\xbb\xc5\xb9\xc3\x91\xc3\x9f\xc3\x87\xc5\x92"
        "\xc3\x86\xc5\xa0\xc5\xbd\xe2\x88\x82\xc3\xb0 ,.'-");
    return characters;
}

bool isNameCharacter(juce::juce_wchar c)
{
    return isAsciiLetter(c) || extraNameCharacters().containsChar(c);
}

bool isUsernameCharacter(juce::juce_wchar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '_';
}

template <typename Predicate>
bool allCharacters(const juce::String& text, Predicate predicate)
{
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (!predicate(*p))
            return false;
    return true;
}

// One or more runs of characters other than <>()[]\.,;:@" and white space, joined by single dots.
bool isDottedLocalPart(const juce::String& local)
{
    if (local.isEmpty() || local.startsWithChar('.') || local.endsWithChar('.') || local.contains(".."))
        return false;
    return allCharacters(local, [](juce::juce_wchar c) {
        return c == '.' || (!juce::String("<>()[]\\,;:@\"").containsChar(c) && !isPatternSpace(c));
    });
}

// A double quote, one or more characters other than line breaks, a double quote.
bool isQuotedLocalPart(const juce::String& local)
{
    return local.length() >= 3 && local.startsWithChar('"') && local.endsWithChar('"')
        && allCharacters(local.substring(1, local.length() - 1), [](juce::juce_wchar c) { return !isLineTerminator(c); });
}

bool isAddressLiteral(const juce::String& domain)
{
    if (!domain.startsWithChar('[') || !domain.endsWithChar(']'))
        return false;
    const auto groups = juce::StringArray::fromTokens(domain.substring(1, domain.length() - 1), ".", "");
    if (groups.size() != 4)
        return false;
    for (const auto& group : groups)
        if (group.isEmpty() || group.length() > 3 || !allCharacters(group, isAsciiDigit))
            return false;
    return true;
}

// One or more labels of letters, digits and hyphens, each followed by a dot, then two or more letters.
bool isHostName(const juce::String& domain)
{
    const auto labels = juce::StringArray::fromTokens(domain, ".", "");
    if (labels.size() < 2)
        return false;
    for (int i = 0; i < labels.size() - 1; ++i)
        if (labels[i].isEmpty()
            || !allCharacters(labels[i], [](juce::juce_wchar c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '-'; }))
            return false;
    const auto& last = labels[labels.size() - 1];
    return last.length() >= 2 && allCharacters(last, isAsciiLetter);
}

}  // namespace

namespace text_rules {

juce::String trimWhiteSpace(const juce::String& text)
{
    auto start = text.getCharPointer();
    while (!start.isEmpty() && isTrimmedSpace(*start))
        ++start;
    auto end = start;
    for (auto p = start; !p.isEmpty(); ++p)
        if (!isTrimmedSpace(*p))
            end = p + 1;
    return juce::String(start, end);
}

int utf16Length(const juce::String& text)
{
    int length = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        length += *p > 0xFFFF ? 2 : 1;
    return length;
}

bool isEmailAddress(const juce::String& text)
{
    // The domain part can never hold "@", so the address splits at the last one.
    const auto at = text.lastIndexOfChar('@');
    if (at <= 0)
        return false;
    const auto local = text.substring(0, at);
    const auto domain = text.substring(at + 1);
    return (isDottedLocalPart(local) || isQuotedLocalPart(local)) && (isAddressLiteral(domain) || isHostName(domain));
}

}  // namespace text_rules

namespace KelvantoTextInputExtension {

TextInputSettings settings(KelvantoTextInput kind)
{
    using K = TextInputSettings::Keyboard;
    using C = TextInputSettings::Capitalisation;
    switch (kind) {
    case KelvantoTextInput::email: return {K::emailAddress, C::none, false};
    case KelvantoTextInput::name: return {K::personName, C::everyWord, true};
    case KelvantoTextInput::username: return {K::plainText, C::none, false};
    case KelvantoTextInput::password: return {K::visiblePassword, C::none, false};
    }
    return {K::plainText, C::none, false};
}

std::optional<FormValidationState> validator(KelvantoTextInput kind, const std::optional<juce::String>& value)
{
    if (!value)
        return FormValidationState::formMissingFields;
    const auto text = text_rules::trimWhiteSpace(*value);
    const auto length = text_rules::utf16Length(text);
    switch (kind) {
    case KelvantoTextInput::email:
        if (text.isEmpty())
            return FormValidationState::emailEmpty;
        if (!text_rules::isEmailAddress(text))
            return FormValidationState::emailInvalid;
        break;
    case KelvantoTextInput::name:
        if (text.isEmpty())
            return FormValidationState::nameMissing;
        if (length > maximumNameLength)
            return FormValidationState::nameTooLong;
        if (!allCharacters(text, isNameCharacter))
            return FormValidationState::nameInvalid;
        break;
    case KelvantoTextInput::username:
        if (text.isEmpty())
            return FormValidationState::usernameEmpty;
        if (length > maximumUsernameLength)
            return FormValidationState::usernameTooLong;
        if (!allCharacters(text, isUsernameCharacter))
            return FormValidationState::usernameInvalid;
        break;
    case KelvantoTextInput::password:
        if (length < minimumPasswordLength)
            return FormValidationState::passwordShort;
        break;
    }
    return std::nullopt;
}

std::optional<juce::String> validatorString(KelvantoTextInput kind, const std::optional<juce::String>& value)
{
    if (const auto state = validator(kind, value))
        return FormValidationStateExtension::userMessage(*state);
    return std::nullopt;
}

}  // namespace KelvantoTextInputExtension
}  // namespace kelvanto
