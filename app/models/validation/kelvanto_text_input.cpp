#include "models/validation/kelvanto_text_input.h"

#include "models/validation/form_validation_message.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

namespace kelvanto {
namespace {

constexpr int maximumNameLength = 50;
constexpr int maximumUsernameLength = 20;
constexpr int minimumPasswordLength = 8;
// An address is at most 64 + 1 + 255 characters; names and passwords get room to spare.
constexpr int longestEmail = 320;
constexpr int longestNameOrPassword = 256;

// The white space that the pattern's "\s" stands for.
bool isPatternSpace(juce::juce_wchar c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
        c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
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

bool isAsciiLetter(juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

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

// The C library's Unicode character classes, read through a UTF-8 locale of their own so that the
// process's locale (often "C", which knows only ASCII) does not narrow them. Null when the system
// has no such locale; names then fall back to the Latin letters listed above.
locale_t unicodeClassesLocale()
{
    static const locale_t locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (const locale_t found = ::newlocale(LC_CTYPE_MASK, name, locale_t(nullptr)))
                return found;
        return locale_t(nullptr);
    }();
    return locale;
}

// The first code point of every run of ten decimal digits (Unicode's Nd), beyond the mathematical
// alphanumerics. The C library counts these digits of other scripts as letters; a name holds none.
bool isDecimalDigitOfAnyScript(juce::juce_wchar c)
{
    static constexpr juce::juce_wchar zeros[] = {
        0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,  0x0C66,  0x0CE6,  0x0D66,
        0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,
        0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30,
        0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11950, 0x11C50,
        0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0};
    if (c >= 0x1D7CE && c <= 0x1D7FF)
        return true;
    for (const juce::juce_wchar zero : zeros)
        if (c >= zero && c <= zero + 9)
            return true;
    return false;
}

// A letter of any script (Latin, Cyrillic, Greek, Han, Kana, Hangul, Arabic, Devanagari, ...).
bool isLetterOfAnyScript(juce::juce_wchar c)
{
    if (c < 0x80 || isDecimalDigitOfAnyScript(c))
        return false;
    const locale_t locale = unicodeClassesLocale();
    return locale != nullptr && ::iswalpha_l(static_cast<wint_t>(c), locale) != 0;
}

// A mark that joins the letter before it (an accent typed decomposed, a Devanagari virama, a
// zero-width joiner): it takes no width of its own. Direction overrides, which could make a
// name read as something else, are not among them.
bool isJoiningMark(juce::juce_wchar c)
{
    if (c < 0x0300 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F)
        return false;
    const locale_t locale = unicodeClassesLocale();
    if (locale == nullptr)
        return false;
    const locale_t previous = ::uselocale(locale);
    const int width = ::wcwidth(static_cast<wchar_t>(c));
    ::uselocale(previous);
    return width == 0;
}

bool isNameLetter(juce::juce_wchar c)
{
    return isAsciiLetter(c) || extraNameCharacters().containsChar(c) || isLetterOfAnyScript(c);
}

// Letters of any script with the punctuation a name may hold; a joining mark only after a letter
// or another mark.
bool isNameText(const juce::String& text)
{
    bool afterLetter = false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p) {
        const juce::juce_wchar c = *p;
        if (isNameLetter(c)) {
            afterLetter = isAsciiLetter(c) || !juce::String(" ,.'-").containsChar(c);
            continue;
        }
        if (!afterLetter || !isJoiningMark(c))
            return false;
    }
    return true;
}

bool isUsernameCharacter(juce::juce_wchar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '_';
}

template <typename Predicate> bool allCharacters(const juce::String& text, Predicate predicate)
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
    return local.length() >= 3 && local.startsWithChar('"') && local.endsWithChar('"') &&
        allCharacters(local.substring(1, local.length() - 1), [](juce::juce_wchar c) { return !isLineTerminator(c); });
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
        if (labels[i].isEmpty() ||
            !allCharacters(labels[i], [](juce::juce_wchar c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '-'; }))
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

bool containsUsername(const juce::String& password, const juce::String& username)
{
    const auto name = trimWhiteSpace(username);
    return name.isNotEmpty() && trimWhiteSpace(password).containsIgnoreCase(name);
}

}  // namespace text_rules

namespace KelvantoTextInputExtension {

TextInputSettings settings(KelvantoTextInput kind)
{
    using K = TextInputSettings::Keyboard;
    using C = TextInputSettings::Capitalisation;
    switch (kind) {
    case KelvantoTextInput::email:
        return {K::emailAddress, C::none, false};
    case KelvantoTextInput::name:
        return {K::personName, C::everyWord, true};
    case KelvantoTextInput::username:
        return {K::plainText, C::none, false};
    case KelvantoTextInput::password:
        return {K::visiblePassword, C::none, false};
    }
    return {K::plainText, C::none, false};
}

int longestText(KelvantoTextInput kind)
{
    return kind == KelvantoTextInput::email ? longestEmail : longestNameOrPassword;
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
        if (length > longestEmail || !text_rules::isEmailAddress(text))
            return FormValidationState::emailInvalid;
        break;
    case KelvantoTextInput::name:
        if (text.isEmpty())
            return FormValidationState::nameMissing;
        if (length > maximumNameLength)
            return FormValidationState::nameTooLong;
        if (!isNameText(text))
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

std::optional<KelvantoTextInput> fieldKindOf(FormValidationState state)
{
    switch (state) {
    case FormValidationState::emailMissing:
    case FormValidationState::wrongEmail:
    case FormValidationState::emailEmpty:
    case FormValidationState::sameEmail:
    case FormValidationState::emailNotVerified:
    case FormValidationState::emailExists:
    case FormValidationState::emailInvalid:
        return KelvantoTextInput::email;
    case FormValidationState::passwordInvalid:
    case FormValidationState::passwordShort:
        return KelvantoTextInput::password;
    case FormValidationState::nameTooLong:
    case FormValidationState::nameInvalid:
    case FormValidationState::nameMissing:
        return KelvantoTextInput::name;
    case FormValidationState::usernameTooLong:
    case FormValidationState::usernameInvalid:
    case FormValidationState::usernameEmpty:
    case FormValidationState::usernameExists:
        return KelvantoTextInput::username;
    // Two fields that must match, a code, or the request as a whole.
    case FormValidationState::wrongPassword:
    case FormValidationState::passwordsDoNotMatch:
    case FormValidationState::passwordContainsUsername:
    case FormValidationState::formMissingFields:
    case FormValidationState::idInvalid:
    case FormValidationState::ratingMissing:
    case FormValidationState::codeInvalid:
    case FormValidationState::invalidCode:
    case FormValidationState::expiredCode:
    case FormValidationState::missingDevice:
    case FormValidationState::inputNone:
    case FormValidationState::acceptTermsMissing:
    case FormValidationState::issuerInvalid:
    case FormValidationState::audienceInvalid:
    case FormValidationState::tokenExpired:
    case FormValidationState::codeHashInvalid:
    case FormValidationState::notLoggedIn:
    case FormValidationState::invalidCredentials:
    case FormValidationState::invalidDevice:
    case FormValidationState::invalidDeviceModel:
    case FormValidationState::invalidFeedback:
    case FormValidationState::invalidAppVersion:
    case FormValidationState::networkIssue:
    case FormValidationState::codeResent:
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace KelvantoTextInputExtension
}  // namespace kelvanto
