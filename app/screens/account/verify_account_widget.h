#pragma once
// VerifyAccountWidget: the code form of every flow confirmed with a six-digit code sent by e-mail:
// the introduction, an error and a success banner, the six boxes (a finished code is checked at
// once, and only once until it is edited), "Verify" and "Resend code". Only six ASCII digits are ever sent; an incomplete code shows
// "Please fill in all fields." instead. A wrong code never signs anyone out. Checking and resending
// run independently, each at most once at a time.

#include "runtime/Task.h"
#include "screens/account/account_context.h"
#include "screens/account/validation_widget.h"
#include "screens/account/verify_code_widget.h"
#include "services/analytics/analytics_types.h"
#include "widgets/kelvanto_button.h"
#include "widgets/paragraph_view.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

namespace kelvanto {

class VerifyAccountWidget : public juce::Component, public runtime::TaskOwner {
public:
    static constexpr int sideMargin = 16;

    // Run after the code was accepted; its failure shows in the error banner like the check's.
    using OnVerified = std::function<runtime::Task<void>()>;

    VerifyAccountWidget(AccountContext context, std::string vid, VerifyAccountType type, OnVerified onVerified);
    ~VerifyAccountWidget() override;

    static juce::String introduction(VerifyAccountType type);
    static constexpr const char* spamHint =
        "\nDidn't receive the email? Please check your spam folder or resend verification code.";

    runtime::Task<void> verify();
    runtime::Task<void> resendCode();

    bool isVerifying() const { return verifying_; }
    bool isResending() const { return resending_; }
    const juce::String& code() const { return code_; }
    const std::string& vid() const { return vid_; }
    VerifyCodeWidget& codeBoxes() { return boxes_; }
    ValidationWidget& errorBanner() { return errorBanner_; }
    ValidationWidget& successBanner() { return successBanner_; }
    KelvantoButton& verifyButton() { return verifyButton_; }
    KelvantoButton& resendButton() { return resendButton_; }
    ParagraphView& introductionView() { return intro_; }

    // The height of the column at `width`.
    int heightForWidth(int width) const;
    // Called when the column's height changes (a banner shows or hides).
    std::function<void()> onHeightChanged;

    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    // Gives the first box the focus the first time the form is on screen.
    void takeFirstFocus();
    void codeChanged(const juce::String& code);
    void setErrorBanner(std::optional<FormValidationState> state);
    void setSuccessBanner(std::optional<FormValidationState> state);
    void updateButtons();
    void bannersMoved();

    AccountContext context_;
    std::string vid_;
    VerifyAccountType type_;
    OnVerified onVerified_;
    juce::String code_;
    juce::String lastCheckedCode_;  // the code of the last check, sent automatically once
    bool verifying_ = false;
    bool resending_ = false;
    bool firstFocusDone_ = false;

    ParagraphView intro_;
    ParagraphView hint_;
    ValidationWidget errorBanner_;
    ValidationWidget successBanner_;
    VerifyCodeWidget boxes_;
    KelvantoButton verifyButton_;
    KelvantoButton resendButton_;
};

}  // namespace kelvanto
