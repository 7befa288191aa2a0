#pragma once
// CreateAccountScreen: the modal registration form: full name, e-mail address, password and the
// acceptance of the terms (the sentence turns red while they are not accepted at a submit). A
// new account whose address must be confirmed goes on to the code page; one the web service
// reports verified already is signed in with the same details. A refused registration keeps
// every value and resets nothing.

#include "runtime/Task.h"
#include "screens/account/account_context.h"
#include "screens/account/account_form_page.h"
#include "screens/account/account_form_parts.h"
#include "screens/account/password_eye.h"
#include "screens/account/validation_widget.h"
#include "widgets/asset_image_view.h"
#include "widgets/kelvanto_button.h"
#include "widgets/kelvanto_form.h"
#include "widgets/kelvanto_text_field.h"
#include "widgets/paragraph_view.h"
#include "widgets/pressable.h"

#include <optional>

namespace kelvanto {

// "By signing up, you're agreeing to our Terms of Use and Privacy Policy." with both policies as
// links; all red while `showError`, else grey.
class CheckboxText : public ParagraphView {
public:
    explicit CheckboxText(bool showError);
    void setShowError(bool showError);
    static std::vector<Run> runsFor(bool showError);
};

class CreateAccountForm : public SubmittingColumn {
public:
    static constexpr const char* selectedKey = "assets/images/account/checkbox-selected.png";
    static constexpr const char* deselectedKey = "assets/images/account/checkbox-deselected.png";

    explicit CreateAccountForm(AccountContext context);
    ~CreateAccountForm() override;

    runtime::Task<void> registerAccount();
    void toggleTerms();

    bool termsAccepted() const { return termsAccepted_; }
    bool termsError() const { return termsError_; }
    KelvantoTextField& nameField() { return nameField_; }
    KelvantoTextField& emailField() { return emailField_; }
    KelvantoTextField& passwordField() { return passwordField_; }
    CheckboxText& termsText() { return termsText_; }
    juce::Component& termsRow() { return termsRow_; }
    KelvantoButton& createButton() { return submit_; }

    int heightForWidth(int width) const override;
    void resized() override;

private:
    std::vector<ColumnItem> items(int width) const;
    int termsTextWidth(int width) const;

    AccountContext context_;
    juce::Value name_, email_, password_;
    PasswordEye eye_;
    KelvantoTextField nameField_;
    KelvantoTextField emailField_;
    KelvantoTextField passwordField_;
    Pressable termsRow_;
    AssetImageView checkbox_;
    CheckboxText termsText_;
    bool termsAccepted_ = false;
    bool termsError_ = false;
};

class CreateAccountScreen : public AccountFormPage {
public:
    explicit CreateAccountScreen(AccountContext context);
    CreateAccountForm& form() const { return static_cast<CreateAccountForm&>(column()); }
};

}  // namespace kelvanto
