#pragma once
// The pieces the account forms that submit one request share: a text field with the text it
// holds, a password field with its eye, and a form column with its error banner, its submit
// button and the busy flag that turns the button into its spinner and ignores a second submit.

#include "runtime/Task.h"
#include "screens/account/account_form_page.h"
#include "screens/account/password_eye.h"
#include "screens/account/stale_banner_watch.h"
#include "screens/account/validation_widget.h"
#include "widgets/kelvanto_button.h"
#include "widgets/kelvanto_form.h"
#include "widgets/kelvanto_text_field.h"

#include <exception>
#include <functional>
#include <optional>

namespace kelvanto {

// The options of a regular account field.
KelvantoTextField::Options accountFieldOptions(KelvantoTextInput kind, juce::String label, juce::String hint,
                                               TextInputAction action = TextInputAction::none,
                                               std::function<void()> onEditingComplete = {});

// A field and the text it holds.
struct TextInput {
    TextInput(KelvantoTextField::Options options, KelvantoForm* form);
    juce::Value value;
    KelvantoTextField field;
};

// A password field, hidden until its eye is tapped.
struct PasswordInput {
    PasswordInput(juce::String label, juce::String hint, TextInputAction action, KelvantoForm* form,
                  std::function<void()> onEditingComplete = {}, bool autofocus = false);
    juce::Value value;
    PasswordEye eye;
    KelvantoTextField field;
};

class SubmittingColumn : public AccountColumn, public runtime::TaskOwner {
public:
    bool isBusy() const { return busy_; }
    ValidationWidget& banner() { return banner_; }
    KelvantoButton& submitButton() { return submit_; }
    KelvantoForm& form() { return form_; }

protected:
    // `onSubmit` runs on a tap of the button (the owner starts its request there); `onLinkTap` on
    // a tap of the banner's "here" link, where the banner offers one.
    SubmittingColumn(juce::String submitTitle, std::function<void()> onSubmit, std::function<void()> onLinkTap = {});

    void setBusy(bool busy);
    void setBanner(std::optional<FormValidationState> state);
    // Awaits `request` with the busy flag set, then clears the banner, or shows the failure's
    // message in it; the answer, or none after a failure.
    template <typename T> runtime::Task<std::optional<T>> submitRequest(runtime::Task<T> request)
    {
        setBusy(true);
        std::exception_ptr failure;
        std::optional<T> answer;
        try {
            answer = co_await std::move(request);
        } catch (...) {
            failure = std::current_exception();
        }
        finishRequest(failure);
        co_return answer;
    }
    // The same for a request without an answer: whether it succeeded.
    runtime::Task<bool> submitRequest(runtime::Task<void> request);
    // Lays the column out again whenever the field's message comes or goes, and takes the banner
    // away once the field it speaks of is edited (an address the service did not know, a wrong
    // old password): what it said is no longer about what the field holds.
    void followField(KelvantoTextField& field);
    // A new password typed twice: "Password does not match." goes once the two hold the same
    // text (trimmed), and a verdict on the new password goes when it is edited.
    void watchNewPassword(KelvantoTextField& password, KelvantoTextField& repeat);
    // The column's submit button as a column item, `gapAbove` below the piece before it.
    ColumnItem submitItem(int gapAbove) const;
    ColumnItem bannerItem(int width, int gapAbove) const;

private:
    void finishRequest(std::exception_ptr failure);

protected:
    KelvantoForm form_;
    ValidationWidget banner_;
    StaleBannerWatch staleBanner_;
    KelvantoButton submit_;
    bool busy_ = false;
    // Whether the player may close the page while the request runs.
    bool closableWhileBusy_ = true;
};

}  // namespace kelvanto
