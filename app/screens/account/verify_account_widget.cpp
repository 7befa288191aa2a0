/*
 * Runs the form for a verification code: an edit in the boxes goes through codeChanged(), which
 * can start verify() by itself, and the two buttons start verify() and resendCode(). Each of these
 * tasks has a flag that turns away a second run of its kind and is handed to its button. An
 * accepted code goes on to onVerified_, a failure to the error banner and a resent code to the
 * success banner. Banner changes and their animation steps end in bannersMoved(), which lays out
 * the form and reports to the owner.
 */
#include "screens/account/verify_account_widget.h"

#include "models/validation/verification_code.h"
#include "screens/account/form_failure.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/verify_account_paths.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

namespace kelvanto {
namespace {

constexpr int bannerGapShown = 24, bannerGapHidden = 8, buttonGap = 16;

TextStyle introStyle()
{
    return text_themes::textTheme.bodyText1.withColour(Theme::bodyGrey);
}

juce::Justification alignmentFor(VerifyAccountType type)
{
    return isProtected(type) ? juce::Justification::centredTop : juce::Justification::topLeft;
}

std::vector<ParagraphView::Run> introRuns(VerifyAccountType type, const juce::String& email)
{
    // For a protected type the introduction ends with a line break, so the address added below
    // starts on its own line.
    std::vector<ParagraphView::Run> runs{{VerifyAccountWidget::introduction(type), introStyle(), {}, false}};
    if (isProtected(type))
        runs.push_back({email, text_themes::textTheme.subtitle1.withColour(Theme::titleGrey), {}, false});
    return runs;
}

}  // namespace

juce::String VerifyAccountWidget::introduction(VerifyAccountType type)
{
    if (isProtected(type))
        return "To confirm this change, please enter the 6-digit verification code we sent to:\n";
    return "Please check the email you used to register and enter the 6 digit verification code.";
}

VerifyAccountWidget::VerifyAccountWidget(AccountContext context, std::string vid, VerifyAccountType type, OnVerified onVerified)
    : context_(context),
      vid_(std::move(vid)),
      type_(type),
      onVerified_(std::move(onVerified)),
      intro_(introRuns(type, context.userEmail()), alignmentFor(type)),
      hint_(spamHint, introStyle(), alignmentFor(type)),
      errorBanner_(ValidationState::error, [this] { setErrorBanner(std::nullopt); }),
      successBanner_(ValidationState::success, [this] { setSuccessBanner(std::nullopt); }),
      boxes_([this](juce::String code) { codeChanged(code); }),
      verifyButton_(KelvantoButton::Options{"Verify", KelvantoButtonStyle::primary}),
      resendButton_(KelvantoButton::Options{"Resend code", KelvantoButtonStyle::secondary})
{
    // A banner changes its height over many steps, and each one has to move the boxes and buttons
    // below it.
    for (auto* banner : {&errorBanner_, &successBanner_})
        banner->onHeightChanged = [this] { bannersMoved(); };
    addAndMakeVisible(intro_);
    addAndMakeVisible(hint_);
    addAndMakeVisible(errorBanner_);
    addAndMakeVisible(successBanner_);
    addAndMakeVisible(boxes_);
    addAndMakeVisible(verifyButton_);
    addAndMakeVisible(resendButton_);
    // Gives the buttons their actions; up to here they have only captions and styles.
    updateButtons();
}

VerifyAccountWidget::~VerifyAccountWidget() = default;

void VerifyAccountWidget::takeFirstFocus()
{
    // Both hooks below may call this before the form is on screen, so the flag is set only once
    // isShowing() holds. Afterwards the focus is left where the player puts it.
    if (!firstFocusDone_ && isShowing()) {
        firstFocusDone_ = true;
        boxes_.focusFirstBox();
    }
}

// The form reaches the screen with its page (pushed, or put into a page already shown), seldom
// by a visibility change of its own.
void VerifyAccountWidget::visibilityChanged()
{
    takeFirstFocus();
}
void VerifyAccountWidget::parentHierarchyChanged()
{
    takeFirstFocus();
}

void VerifyAccountWidget::codeChanged(const juce::String& code)
{
    // Read before code_ is replaced, to tell a code that has just become complete from an edit of
    // one that already was.
    const bool wasComplete = verification_code::isCompleteCode(code_);
    code_ = code;
    // What the error said of the code in the boxes stops being true once they change.
    if (const auto shown = errorBanner_.state(); shown == FormValidationState::codeInvalid ||
        shown == FormValidationState::invalidCode || shown == FormValidationState::formMissingFields)
        setErrorBanner(std::nullopt);
    // A code is checked by itself once it is finished: when its last empty box is filled, or when
    // a digit typed over a full code reaches the sixth box. Retyping over six full boxes thus sends
    // one request, not one per digit, and a code that was checked is not sent again until it is
    // edited ("Verify" still sends it).
    const bool finished = !wasComplete || boxes_.lastEditReachedEnd();
    // With 123456 checked, typing 654321 over it first gives 623456: complete, but so was the code
    // before, and the edit did not reach the end, so nothing is sent. The sixth digit reaches the
    // end, and 654321 differs from lastCheckedCode_, so it goes out.
    if (verification_code::isCompleteCode(code_) && finished && code_ != lastCheckedCode_)
        static_cast<void>(verify());
}

// The buttons learn of verifying_ and resending_ only here, so this has to follow each change of
// either flag.
void VerifyAccountWidget::updateButtons()
{
    verifyButton_.setOptions({"Verify", KelvantoButtonStyle::primary, KelvantoButtonSize::regular, verifying_,
                              [this] { static_cast<void>(verify()); }});
    resendButton_.setOptions({"Resend code", KelvantoButtonStyle::secondary, KelvantoButtonSize::regular, resending_,
                              [this] { static_cast<void>(resendCode()); }});
}

// One banner at a time: a message that comes takes the place of the other kind's.
void VerifyAccountWidget::setErrorBanner(std::optional<FormValidationState> state)
{
    errorBanner_.setState(state);
    // Clearing a banner leaves the other one alone, so a close button hides just its own message.
    if (state)
        successBanner_.setState(std::nullopt);
    bannersMoved();
}

void VerifyAccountWidget::setSuccessBanner(std::optional<FormValidationState> state)
{
    successBanner_.setState(state);
    if (state)
        errorBanner_.setState(std::nullopt);
    bannersMoved();
}

void VerifyAccountWidget::bannersMoved()
{
    // Laid out here as well as through the owner, because the inner positions can change while the
    // form's total size does not.
    resized();
    if (onHeightChanged)
        onHeightChanged();
}

runtime::Task<void> VerifyAccountWidget::verify()
{
    if (verifying_)
        co_return;
    // Only a complete code of six digits goes out; anything else stays here.
    if (!verification_code::isCompleteCode(code_)) {
        setErrorBanner(FormValidationState::formMissingFields);
        co_return;
    }
    // Set before the first co_await, so that a tap or a finished code arriving during the request
    // returns at the top.
    verifying_ = true;
    // Kept whatever the answer is: a refused code is not sent again by codeChanged(), while the
    // button's call to verify() does not look at this value.
    lastCheckedCode_ = code_;
    updateButtons();
    std::exception_ptr failure;
    try {
        // The request holds its own copy of the code, so edits made during the wait do not alter
        // what is sent.
        const VerifyCodeRequest request{vid_, code_.toStdString()};
        co_await context_.account().verifyCode(request, type_);
        // Awaited inside the try: a failure in the step after acceptance also reaches the error
        // banner, and the button stays busy until that step ends.
        if (onVerified_)
            co_await onVerified_();
        verifying_ = false;
        updateButtons();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    verifying_ = false;
    updateButtons();
    // Cleared separately, since setErrorBanner() does so only when it is given a state. If
    // bannerStateOf() finds none for the failure, both banners end up hidden.
    setSuccessBanner(std::nullopt);
    setErrorBanner(bannerStateOf(failure));
}

runtime::Task<void> VerifyAccountWidget::resendCode()
{
    if (resending_)
        co_return;
    // Logged after the guard and before the request: a tap during a running resend is not counted,
    // but a resend that fails is.
    analytics::AnalyticsController::instance().resendCodeRequested();
    resending_ = true;
    updateButtons();
    std::exception_ptr failure;
    try {
        const ResendCodeRequest request{vid_};
        co_await SecurityApiService::resendCode(request);
        resending_ = false;
        updateButtons();
        setErrorBanner(std::nullopt);
        setSuccessBanner(FormValidationState::codeResent);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    resending_ = false;
    updateButtons();
    setSuccessBanner(std::nullopt);
    setErrorBanner(bannerStateOf(failure));
}

int VerifyAccountWidget::heightForWidth(int width) const
{
    const int inner = juce::jmax(1, width - 2 * sideMargin);
    // The gap follows the banners' states, not their heights, so it switches between 8 and 24 at
    // once while the banner itself is still growing or shrinking.
    const bool anyBanner = errorBanner_.state().has_value() || successBanner_.state().has_value();
    // Adds up what resized() hands out, so the two must change together. The loose 16, 8 and 16
    // stand for the top gap, the gap under the hint and the extra space above the first button, 40
    // in all.
    return intro_.heightForWidth(inner) + hint_.heightForWidth(inner) + 16 + errorBanner_.heightForWidth(inner) +
        successBanner_.heightForWidth(inner) + (anyBanner ? bannerGapShown : bannerGapHidden) + boxes_.heightForWidth(inner) +
        2 * (buttonGap + static_cast<int>(KelvantoButton::heightFor(KelvantoButtonSize::regular))) + 8 + 16;
}

void VerifyAccountWidget::resized()
{
    auto area = getLocalBounds().reduced(sideMargin, 0);
    // Before the first layout the area is empty; the texts are then measured at a width of 1, as
    // in heightForWidth().
    const int width = juce::jmax(1, area.getWidth());
    area.removeFromTop(16);
    intro_.setBounds(area.removeFromTop(intro_.heightForWidth(width)));
    hint_.setBounds(area.removeFromTop(hint_.heightForWidth(width)));
    area.removeFromTop(16);
    errorBanner_.setBounds(area.removeFromTop(errorBanner_.heightForWidth(width)));
    successBanner_.setBounds(area.removeFromTop(successBanner_.heightForWidth(width)));
    const bool anyBanner = errorBanner_.state().has_value() || successBanner_.state().has_value();
    area.removeFromTop(anyBanner ? bannerGapShown : bannerGapHidden);
    boxes_.setBounds(area.removeFromTop(boxes_.heightForWidth(width)));
    const int buttonHeight = static_cast<int>(KelvantoButton::heightFor(KelvantoButtonSize::regular));
    // The first button stands 16 + 8 = 24 below the boxes, the second 16 below the first.
    area.removeFromTop(buttonGap + 8);
    verifyButton_.setBounds(area.removeFromTop(buttonHeight));
    area.removeFromTop(buttonGap);
    resendButton_.setBounds(area.removeFromTop(buttonHeight));
}

}  // namespace kelvanto
