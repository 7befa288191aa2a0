#pragma once
// ProfileScreen: the signed-in player's account: the picture and "Change profile picture", the
// name and the username edited in place, the e-mail address, password and deletion rows that open
// their pages, and "Log Out". It follows the stored user (a spinner while there is none); the
// fields keep what the player typed. At most one profile update runs at a time, and an edit
// completed meanwhile is sent once it has ended, with the user it stored. Validation and web
// service messages show in the banner. The inline fields are marked as editable, with a dot while
// an edit is not saved; leaving a field saves its edit, Escape takes it back.

#include "models/database/user.h"
#include "models/requests/update_user_request.h"
#include "runtime/Observable.h"
#include "runtime/Task.h"
#include "screens/account/account_button.h"
#include "screens/account/account_context.h"
#include "screens/account/account_form_page.h"
#include "screens/account/inline_edit_mark.h"
#include "screens/account/profile_picture_widget.h"
#include "screens/account/stale_banner_watch.h"
#include "screens/account/validation_widget.h"
#include "widgets/activity_spinner.h"
#include "widgets/kelvanto_text_field.h"
#include "widgets/profile_widget.h"
#include "widgets/text_button.h"

#include <memory>
#include <optional>

namespace kelvanto {

class ProfileColumn : public AccountColumn, public runtime::TaskOwner, private juce::TextEditor::Listener {
public:
    // Seven black circles (U+25CF), drawn as shapes: the app's font has no such glyph.
    static constexpr const char* passwordDots = "\u25CF \u25CF \u25CF \u25CF \u25CF \u25CF \u25CF";

    explicit ProfileColumn(AccountContext context, NetworkImageCache* pictureCache = nullptr);
    ~ProfileColumn() override;

    // Sends the changed name and username of the fields, compared with `user`.
    void userChanged(const User& user);
    runtime::Task<void> logOut();
    // The fields' "done": release the focus, check the text into the banner, log an edit that the
    // check accepts, send.
    void nameDone();
    void usernameDone();

    // Whether the field holds an edit that is not saved: its trimmed text differs from the stored
    // value. Leaving the field saves such an edit as "done" does; Escape takes it back.
    bool isUnsaved(const KelvantoTextField& field) const;
    void undoEdit(KelvantoTextField& field);
    InlineEditMark& nameMark() { return nameMark_; }
    InlineEditMark& usernameMark() { return usernameMark_; }

    bool isBusy() const { return busy_; }
    bool isSigningOut() const { return signingOut_; }
    bool hasPendingEdit() const { return pendingEdit_; }
    bool showsSpinner() const { return spinner_.isVisible(); }
    ProfilePictureWidget& picture() { return picture_; }
    TextButton& changePictureButton() { return changePicture_; }
    ValidationWidget& banner() { return banner_; }
    KelvantoTextField& nameField() { return nameField_; }
    KelvantoTextField& usernameField() { return usernameField_; }
    ProfileWidget& nameRow() { return nameRow_; }
    ProfileWidget& emailRow() { return emailRow_; }
    ProfileWidget& passwordRow() { return passwordRow_; }
    ProfileWidget& deleteRow() { return deleteRow_; }
    AccountButton& logOutButton() { return logOut_; }

    int heightForWidth(int width) const override;
    void resized() override;

private:
    runtime::Task<void> sendUpdate(UpdateUserRequest request);
    void userModelChanged();
    void setBanner(std::optional<FormValidationState> state);
    std::vector<ColumnItem> items(int width) const;
    void openPage(std::unique_ptr<juce::Component> page);
    void textEditorFocusLost(juce::TextEditor& editor) override;

    AccountContext context_;
    std::optional<User> shownUser_;
    bool busy_ = false;
    bool pendingEdit_ = false;
    bool signingOut_ = false;
    ActivitySpinner spinner_;
    ProfilePictureWidget picture_;
    TextButton changePicture_;
    ValidationWidget banner_;
    juce::Value name_, username_;
    KelvantoTextField nameField_;
    KelvantoTextField usernameField_;
    ProfileWidget nameRow_;
    ProfileWidget usernameRow_;
    InlineEditMark nameMark_;
    InlineEditMark usernameMark_;
    juce::String lastDoneName_, lastDoneUsername_;  // the texts their "done" last ran for
    ProfileWidget emailRow_;
    ProfileWidget passwordRow_;
    std::unique_ptr<juce::Component> hiddenPassword_;
    ProfileWidget deleteRow_;
    AccountButton logOut_;
    runtime::Subscription userListening_;
    // The field whose check the banner shows (none: the service's answer, about both fields); an
    // edit of that field takes the banner away.
    const KelvantoTextField* bannerField_ = nullptr;
    StaleBannerWatch staleBanner_;
};

class ProfileScreen : public AccountFormPage {
public:
    explicit ProfileScreen(AccountContext context, NetworkImageCache* pictureCache = nullptr);
    ProfileColumn& content() const { return static_cast<ProfileColumn&>(column()); }
};

}  // namespace kelvanto
