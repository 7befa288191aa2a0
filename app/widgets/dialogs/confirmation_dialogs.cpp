/*
 * Builds three confirmation dialogs on the standard frame by stacking a title, a message, two
 * buttons and, for deleting, a picture in the column they inherit. Nothing here measures, places
 * or pops by itself: each button's handler ends in close(), runThenClose() or closeThenRun() of
 * the base. The handlers hold a pointer to their dialog, which owns the buttons, and an empty
 * callback from the caller is accepted.
 */
#include "widgets/dialogs/confirmation_dialogs.h"

#include "services/analytics/analytics_controller.h"
#include "widgets/dialogs/dialog_layout.h"

namespace kelvanto {
namespace {

using namespace dialog_layout;

KelvantoButton::Options smallButton(const juce::String& title, KelvantoButtonStyle style, std::function<void()> onPressed)
{
    return {title, style, KelvantoButtonSize::small, false, std::move(onPressed), true};
}

}  // namespace

ExitPracticeDialog::ExitPracticeDialog(std::function<void()> onExit)
    : DialogContent(DialogFrameStyle::standard),
      onExit_(std::move(onExit))
{
    // The order is top, left, bottom, right. With 32 on both sides the narrowest button box needs
    // 216 + 64 = 280, and at the maximum width of 500 the text wraps at 436.
    setMargins({verticalMargin, 32, verticalMargin, 32});
    setMaximumWidth(maximumWidth);
    addParagraph("Exit Practice", titleStyle(), 0);
    addParagraph("Are you sure you want to exit practice mode?", messageStyle(), textSpacing);
    addButton(smallButton("Exit", KelvantoButtonStyle::primary,
                          [this] {
                              // The callback runs while the dialog is shown; closing afterwards takes
                              // only this dialog's own route, even when the callback closed it already.
                              runThenClose([this] {
                                  if (onExit_)
                                      onExit_();
                                  // Noted after the caller's callback has returned, and also when
                                  // there is none.
                                  analytics::AnalyticsController::instance().noteHighwayCancelled();
                              });
                          }),
              buttonsGap);
    addButton(smallButton("Cancel", KelvantoButtonStyle::secondary, [this] { close(); }), buttonSpacing);
}

ResetProgressDialog::ResetProgressDialog(std::function<void()> onReset)
    : DialogContent(DialogFrameStyle::standard),
      onReset_(std::move(onReset))
{
    setMargins({verticalMargin, 32, verticalMargin, 32});
    setMaximumWidth(maximumWidth);
    addParagraph("Reset Score", titleStyle(), 0);
    addParagraph("Are you sure you want to reset your current score?", messageStyle(), textSpacing);
    addButton(smallButton("Reset", KelvantoButtonStyle::primary,
                          [this] {
                              // The callback is copied into the work, so that nothing reads this
                              // dialog's members once close() has run; the score is reset before
                              // the caller hears of it.
                              closeThenRun([onReset = onReset_] {
                                  analytics::AnalyticsController::instance().resetScore();
                                  if (onReset)
                                      onReset();
                              });
                          }),
              buttonsGap);
    addButton(smallButton("Cancel", KelvantoButtonStyle::secondary, [this] { close(); }), buttonSpacing);
}

DeleteConfirmationDialog::DeleteConfirmationDialog(std::function<void()> onDelete)
    : DialogContent(DialogFrameStyle::standard),
      onDelete_(std::move(onDelete))
{
    setMargins({verticalMargin, 16, verticalMargin, 16});
    addParagraph("Delete Current Photo", titleStyle(), 0);
    addPicture(pictureKey, textSpacing);
    addParagraph("Are you sure you want to delete your current profile photo?", messageStyle(), textSpacing);
    // closeThenRun takes its callback by value, so onDelete_ is copied before the dialog closes.
    addButton(smallButton("Delete", KelvantoButtonStyle::primary, [this] { closeThenRun(onDelete_); }), buttonsGap);
    addButton(smallButton("Cancel", KelvantoButtonStyle::secondary, [this] { close(); }), buttonSpacing);
}

}  // namespace kelvanto
