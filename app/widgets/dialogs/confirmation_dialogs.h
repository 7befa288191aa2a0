#pragma once
// The confirmation dialogs: a title, a message (and a picture), a primary and a secondary button.
// They differ in the order of closing and calling back, and that order is their contract:
// ExitPracticeDialog runs its callback while still shown and closes afterwards; ResetProgressDialog
// and DeleteConfirmationDialog close first and call back with the dialog already gone.

#include "widgets/dialogs/dialog_content.h"

#include <functional>

namespace kelvanto {

class ExitPracticeDialog : public DialogContent {
public:
    static constexpr int maximumWidth = 500;
    explicit ExitPracticeDialog(std::function<void()> onExit);

private:
    std::function<void()> onExit_;
};

class ResetProgressDialog : public DialogContent {
public:
    static constexpr int maximumWidth = 600;
    explicit ResetProgressDialog(std::function<void()> onReset);

private:
    std::function<void()> onReset_;
};

class DeleteConfirmationDialog : public DialogContent {
public:
    static constexpr const char* pictureKey = "assets/images/account/delete-icon.png";
    explicit DeleteConfirmationDialog(std::function<void()> onDelete);

private:
    std::function<void()> onDelete_;
};

}  // namespace kelvanto
