/*
 * Supplies the inputs of the account forms and the column that submits them. A submission marks
 * the column busy, awaits the request and ends in finishRequest, which shows the failure as a
 * banner or clears the old one. A watcher shares the banner's state and removes it once the fields
 * it speaks of have changed in a way that makes it outdated.
 */
#include "screens/account/account_form_parts.h"

#include "screens/account/form_failure.h"

namespace kelvanto {

KelvantoTextField::Options accountFieldOptions(KelvantoTextInput kind, juce::String label, juce::String hint,
                                               TextInputAction action, std::function<void()> onEditingComplete)
{
    KelvantoTextField::Options options;
    options.kind = kind;
    options.label = std::move(label);
    options.hint = std::move(hint);
    options.textInputAction = action;
    options.onEditingComplete = std::move(onEditingComplete);
    return options;
}

TextInput::TextInput(KelvantoTextField::Options options, KelvantoForm* form)
    : value(juce::String()),
      field(value, std::move(options), form)
{
}

PasswordInput::PasswordInput(juce::String label, juce::String hint, TextInputAction action, KelvantoForm* form,
                             std::function<void()> onEditingComplete, bool autofocus)
    : value(juce::String()),
      field(
          value,
          [&] {
              auto options = accountFieldOptions(KelvantoTextInput::password, std::move(label), std::move(hint), action,
                                                 std::move(onEditingComplete));
              options.obscureText = true;
              options.secondary = &eye;
              options.autofocus = autofocus;
              return options;
          }(),
          form)
{
    // The field's options already point to the eye, but the eye can be tied to the field only now
    // that the field exists.
    eye.attach(field);
}

SubmittingColumn::SubmittingColumn(juce::String submitTitle, std::function<void()> onSubmit, std::function<void()> onLinkTap)
    : banner_(
          ValidationState::error, [this] { setBanner(std::nullopt); }, std::move(onLinkTap)),
      staleBanner_([this] { return banner_.state(); }, [this] { setBanner(std::nullopt); }),
      submit_(KelvantoButton::Options{std::move(submitTitle), KelvantoButtonStyle::primary, KelvantoButtonSize::regular, false,
                                      std::move(onSubmit)})
{
    banner_.onHeightChanged = [this] { heightChanged(); };
    addAndMakeVisible(banner_);
    addAndMakeVisible(submit_);
}

void SubmittingColumn::setBusy(bool busy)
{
    busy_ = busy;
    auto options = submit_.options();
    options.loading = busy;
    submit_.setOptions(options);
    // Without closableWhileBusy_, the page cannot be closed during the request. A column that is
    // not in a page has no close control to change.
    if (!closableWhileBusy_)
        if (auto* page = AccountFormPage::of(*this))
            page->setCloseAllowed(!busy);
}

void SubmittingColumn::setBanner(std::optional<FormValidationState> state)
{
    // The state goes in first because the watcher reads it back through the banner; the height is
    // measured last, with the new content in place.
    banner_.setState(state);
    staleBanner_.bannerChanged();
    heightChanged();
}

runtime::Task<bool> SubmittingColumn::submitRequest(runtime::Task<void> request)
{
    setBusy(true);
    // The exception is kept so that success and failure share the one finishing step below. The
    // caller gets false for a failure, not a throw.
    std::exception_ptr failure;
    try {
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    finishRequest(failure);
    co_return failure == nullptr;
}

void SubmittingColumn::finishRequest(std::exception_ptr failure)
{
    setBusy(false);
    setBanner(failure ? bannerStateOf(failure) : std::nullopt);
}

void SubmittingColumn::followField(KelvantoTextField& field)
{
    field.onMessageChanged = [this] { heightChanged(); };
    // A disabled field still reports height changes, but is not watched for edits.
    if (!field.options().enabled)
        return;
    staleBanner_.watch(field.editor(), [kind = field.options().kind](FormValidationState state, bool edited) {
        // An edited e-mail field outdates a banner about the address. A network failure belongs to
        // no field kind, so it equals none and stays.
        return edited && KelvantoTextInputExtension::fieldKindOf(state) == kind;
    });
}

// A mismatch banner goes once both texts agree after trimming, so "abc " and "abc" count as equal,
// whichever field changed. A password that contains the username is outdated only by an edit of
// the password field. The watchers hold references to both fields, which must stay alive as long
// as they can be called.
void SubmittingColumn::watchNewPassword(KelvantoTextField& password, KelvantoTextField& repeat)
{
    const auto matching = [&password, &repeat] {
        return text_rules::trimWhiteSpace(password.text()) == text_rules::trimWhiteSpace(repeat.text());
    };
    staleBanner_.watch(password.editor(), [matching](FormValidationState state, bool edited) {
        return (state == FormValidationState::passwordContainsUsername && edited) ||
            (state == FormValidationState::wrongPassword && matching());
    });
    staleBanner_.watch(repeat.editor(), [matching](FormValidationState state, bool) {
        return state == FormValidationState::wrongPassword && matching();
    });
}

ColumnItem SubmittingColumn::submitItem(int gapAbove) const
{
    return {&submit_, static_cast<int>(KelvantoButton::heightFor(KelvantoButtonSize::regular)), gapAbove};
}

ColumnItem SubmittingColumn::bannerItem(int width, int gapAbove) const
{
    // Measured at the width that stack() will give it, inside both side margins; a wider measure
    // could miss a wrapped line.
    return {&banner_, banner_.heightForWidth(width - 2 * sideMargin), gapAbove};
}

}  // namespace kelvanto
