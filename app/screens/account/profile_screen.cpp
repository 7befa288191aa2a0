/*
 * Follows the stored user and turns finished edits of the two inline fields into profile updates.
 * An edit runs from nameDone or usernameDone through the validator and the banner to userChanged,
 * which builds a request of what differs from the user, and on to sendUpdate. busy_ and
 * pendingEdit_ keep the updates one at a time. The banner is also a gate: while it holds a
 * message, userChanged sends nothing. userModelChanged brings a changed user to the rows but
 * leaves the text of the fields alone.
 */
#include "screens/account/profile_screen.h"

#include "models/validation/kelvanto_text_input.h"
#include "screens/account/change_email_screen.h"
#include "screens/account/change_password_screen.h"
#include "screens/account/delete_account_screen.h"
#include "screens/account/form_failure.h"
#include "screens/account/profile_picture_sheet.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/security_api_service.h"
#include "services/api/user_api_service.h"
#include "state/drum_kit_model.h"
#include "state/notes_model.h"
#include "state/user_model.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/key_forwarding.h"
#include "widgets/kelvanto_toast.h"
#include "widgets/navigation/kelvanto_navigator.h"

namespace kelvanto {
namespace {

KelvantoTextField::Options inlineOptions(KelvantoTextInput kind, juce::String label, juce::String hint,
                                         std::function<void()> done)
{
    KelvantoTextField::Options options;
    options.kind = kind;
    options.label = std::move(label);
    options.hint = std::move(hint);
    options.style = TextFieldStyle::inlineRow;
    options.textInputAction = TextInputAction::done;
    options.onEditingComplete = std::move(done);
    return options;
}

// The password row's seven dots, right-aligned, in the row text's grey.
class PasswordDots : public juce::Component {
public:
    static constexpr float diameter = 7.0f, gap = 5.0f;
    PasswordDots()
    {
        setInterceptsMouseClicks(false, false);
        setTitle(juce::CharPointer_UTF8(ProfileColumn::passwordDots));
    }
    void paint(juce::Graphics& g) override
    {
        g.setColour(text_themes::textTheme.bodyText1.resolvedColour());
        // Starts at the right edge and steps left by 12, the diameter plus the gap. In a width of
        // 100 the dots begin at 93, 81 and so on down to 21.
        float x = static_cast<float>(getWidth()) - diameter;
        for (int i = 0; i < 7; ++i, x -= diameter + gap)
            g.fillEllipse(x, (static_cast<float>(getHeight()) - diameter) / 2.0f, diameter, diameter);
    }
};

juce::String textOf(const std::optional<std::string>& value)
{
    return value ? juce::String(*value) : juce::String();
}

// The trimmed text when it differs from the stored value, else none.
std::optional<std::string> changed(const juce::String& text, const std::optional<std::string>& stored)
{
    const auto trimmed = text_rules::trimWhiteSpace(text).toStdString();
    // A missing stored value compares as empty text. With "Ann" stored, " Ann " gives none, while
    // an emptied field gives an empty string, which is a change.
    if (trimmed == stored.value_or(""))
        return std::nullopt;
    return trimmed;
}

}  // namespace

// Members are initialised in the order the header declares them. shownUser_ has to come before the
// picture and the two text values that read it, and the fields before the marks that refer to
// them, so keep that order when adding members.
ProfileColumn::ProfileColumn(AccountContext context, NetworkImageCache* pictureCache)
    : context_(context),
      shownUser_(context.user().user()),
      spinner_(10.0f, Theme::bodyGrey),
      picture_(shownUser_ ? shownUser_->profilePictureUrl : std::nullopt, pictureCache),
      changePicture_("Change profile picture", text_themes::textTheme.subtitle1.withColour(Theme::accentRed),
                     juce::Justification::centred,
                     [this] { static_cast<void>(ProfilePictureSheet::changeProfilePicture(*this, context_)); }),
      banner_(ValidationState::error, [this] { setBanner(std::nullopt); }),
      name_(shownUser_ ? textOf(shownUser_->name) : juce::String()),
      username_(shownUser_ ? textOf(shownUser_->username) : juce::String()),
      nameField_(name_, inlineOptions(KelvantoTextInput::name, "Full Name", "Your full name", [this] { nameDone(); })),
      usernameField_(username_,
                     inlineOptions(KelvantoTextInput::username, "Username", "Your username", [this] { usernameDone(); })),
      nameRow_("Name", {}, false, [this] { nameField_.editor().grabKeyboardFocus(); }),
      usernameRow_("Username", {}, false, [this] { usernameField_.editor().grabKeyboardFocus(); }),
      nameMark_(nameField_, [this] { return isUnsaved(nameField_); }),
      usernameMark_(usernameField_, [this] { return isUnsaved(usernameField_); }),
      emailRow_("Email", {}, true,
                [this] {
                    analytics::AnalyticsController::instance().changeEmailTapped();
                    openPage(std::make_unique<ChangeEmailScreen>(context_));
                }),
      passwordRow_("Password", juce::String(juce::CharPointer_UTF8(passwordDots)), true,
                   [this] {
                       analytics::AnalyticsController::instance().changePasswordTapped();
                       openPage(std::make_unique<ChangePasswordScreen>(context_));
                   }),
      deleteRow_("Delete Account", {}, true,
                 [this] {
                     analytics::AnalyticsController::instance().deleteAccountTapped();
                     openPage(std::make_unique<DeleteAccountScreen>(context_));
                 }),
      logOut_([this] { static_cast<void>(logOut()); }),
      staleBanner_([this] { return banner_.state(); }, [this] { setBanner(std::nullopt); })
{
    // Each condition ignores edits while the banner speaks about the other field. After a refused
    // username, typing in the name leaves the message up; with bannerField_ null, typing in either
    // field meets the condition.
    staleBanner_.watch(nameField_.editor(),
                       [this](FormValidationState, bool edited) { return edited && bannerField_ != &usernameField_; });
    staleBanner_.watch(usernameField_.editor(),
                       [this](FormValidationState, bool edited) { return edited && bannerField_ != &nameField_; });
    banner_.onHeightChanged = [this] { heightChanged(); };
    hiddenPassword_ = std::make_unique<PasswordDots>();
    passwordRow_.setTrailingComponent(hiddenPassword_.get(), 12);
    nameRow_.setTrailingComponent(&nameField_, nameField_.preferredHeight());
    usernameRow_.setTrailingComponent(&usernameField_, usernameField_.preferredHeight());
    addChildComponent(spinner_);
    // The marks come last and so lie above the rows, whose fields they frame.
    for (auto* child :
         std::initializer_list<juce::Component*>{&picture_, &changePicture_, &banner_, &nameRow_, &usernameRow_, &emailRow_,
                                                 &passwordRow_, &deleteRow_, &logOut_, &nameMark_, &usernameMark_})
        addAndMakeVisible(child);
    // The name and username rows are reached through their fields; the others are stops of Tab.
    for (auto* control : std::initializer_list<Pressable*>{&changePicture_, &emailRow_, &passwordRow_, &deleteRow_, &logOut_})
        control->setKeyboardFocusable(true);
    for (auto* field : {&nameField_, &usernameField_}) {
        field->editor().addListener(this);
        // The first Escape takes an unsaved edit back. With nothing to undo the key goes on to the
        // parents, so that it can still act on the page.
        field->onEscape = [this, field] {
            if (isUnsaved(*field))
                undoEdit(*field);
            else
                passKeyToParents(*field, juce::KeyPress(juce::KeyPress::escapeKey));
        };
    }
    userListening_ = context_.user().addListener([this] { userModelChanged(); });
    // Runs once by hand because the listener only hears later changes; this first call sets the
    // visibility of the spinner and the rows.
    userModelChanged();
}

ProfileColumn::~ProfileColumn() = default;

void ProfileColumn::userModelChanged()
{
    shownUser_ = context_.user().user();
    const bool signedIn = shownUser_.has_value();
    spinner_.setVisible(!signedIn);
    // The e-mail row is missing from this list because it also depends on the user having an
    // address.
    for (auto* child : std::initializer_list<juce::Component*>{&picture_, &changePicture_, &banner_, &nameRow_, &usernameRow_,
                                                               &passwordRow_, &deleteRow_, &logOut_, &nameMark_, &usernameMark_})
        child->setVisible(signedIn);
    // Whether a mark shows an unsaved edit depends on the stored user as well as the text, so a
    // new user calls for a repaint even if nobody typed.
    nameMark_.repaint();
    usernameMark_.repaint();
    emailRow_.setVisible(signedIn && shownUser_->email && !shownUser_->email->empty());
    if (signedIn) {
        picture_.setUrl(shownUser_->profilePictureUrl);
        emailRow_.setTrailingText(textOf(shownUser_->email));
    }
    // The e-mail row may have come or gone, and without a user the column has no height.
    heightChanged();
}

// Every change of the banner in this class goes through here, so that the stale-banner watch and
// the page's height keep up with it.
void ProfileColumn::setBanner(std::optional<FormValidationState> state)
{
    banner_.setState(state);
    staleBanner_.bannerChanged();
    heightChanged();
}

bool ProfileColumn::isUnsaved(const KelvantoTextField& field) const
{
    if (!shownUser_)
        return false;
    // Any field other than nameField_ is taken for the username.
    return changed(field.text(), &field == &nameField_ ? shownUser_->name : shownUser_->username).has_value();
}

void ProfileColumn::undoEdit(KelvantoTextField& field)
{
    // The stored text goes back before the focus is released. In the other order,
    // textEditorFocusLost would find the edit still unsaved and send it.
    if (shownUser_)
        field.editor().setText(textOf(&field == &nameField_ ? shownUser_->name : shownUser_->username), true);
    releaseFocusToHolder(field.editor());
}

void ProfileColumn::textEditorFocusLost(juce::TextEditor& editor)
{
    // Leaving a field with an edit saves it as its "done" does; an edit that "done" already ran for
    // (its focus goes as it runs) is not sent twice.
    const bool isName = &editor == &nameField_.editor();
    auto& field = isName ? nameField_ : usernameField_;
    // The last "done" text also covers a refused edit: leaving the field again with the same text
    // does not repeat the check or the request.
    if (!isUnsaved(field) || field.text() == (isName ? lastDoneName_ : lastDoneUsername_))
        return;
    if (isName)
        nameDone();
    else
        usernameDone();
}

void ProfileColumn::nameDone()
{
    // Must be noted before the focus is released, since losing the focus calls
    // textEditorFocusLost, which would otherwise start nameDone a second time.
    lastDoneName_ = nameField_.text();
    releaseFocusToHolder(nameField_.editor());
    bannerField_ = &nameField_;
    const auto refusal = KelvantoTextInputExtension::validator(KelvantoTextInput::name, nameField_.text());
    // Without a refusal this clears the old message, which opens the gate in userChanged.
    setBanner(refusal);
    // A name the check refuses is no edit of the profile.
    if (!refusal)
        analytics::AnalyticsController::instance().nameChanged();
    if (shownUser_)
        userChanged(*shownUser_);
}

void ProfileColumn::usernameDone()
{
    // The steps keep the order of nameDone, for the same reason: the text is noted before the
    // focus goes.
    lastDoneUsername_ = usernameField_.text();
    releaseFocusToHolder(usernameField_.editor());
    bannerField_ = &usernameField_;
    const auto refusal = KelvantoTextInputExtension::validator(KelvantoTextInput::username, usernameField_.text());
    setBanner(refusal);
    if (!refusal)
        analytics::AnalyticsController::instance().usernameChanged();
    if (shownUser_)
        userChanged(*shownUser_);
}

void ProfileColumn::userChanged(const User& user)
{
    // An edit completed while an update runs is sent after it, against the user it stored.
    if (busy_) {
        // One flag is enough for several edits, because the later pass reads both fields as they
        // are then.
        pendingEdit_ = true;
        return;
    }
    // A refusal just set by nameDone or usernameDone stops the send here.
    if (banner_.state())
        return;
    // Only differences go out: with "Ann" and "annb" stored, the texts "Anna" and "annb" give a
    // new name and no new username. If neither differs, no request is made.
    UpdateUserRequest request{changed(nameField_.text(), user.name), changed(usernameField_.text(), user.username)};
    if (!request.newName && !request.newUsername)
        return;
    // The request owns copies of its texts and is passed by value, so it does not depend on `user`
    // while the update waits.
    static_cast<void>(sendUpdate(std::move(request)));
}

runtime::Task<void> ProfileColumn::sendUpdate(UpdateUserRequest request)
{
    busy_ = true;
    // The exception is kept so that success and failure share the steps below.
    std::exception_ptr failure;
    try {
        co_await UserApiService::updateUser(context_.user(), &context_.drumKit(), context_.notes(), std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    // Has to be cleared before the pending edit runs, or userChanged would only set pendingEdit_
    // again.
    busy_ = false;
    if (failure) {
        // The service's answer may concern either field, so neither is named as its source.
        bannerField_ = nullptr;
        setBanner(bannerStateOf(failure));
    }
    if (pendingEdit_) {
        // Cleared before the call, because userChanged can start another update, during which a
        // new edit may set the flag again.
        pendingEdit_ = false;
        if (shownUser_)
            userChanged(*shownUser_);
    }
}

runtime::Task<void> ProfileColumn::logOut()
{
    analytics::AnalyticsController::instance().logOutTapped();
    signingOut_ = true;
    logOut_.setBusy(true);
    // Any exception from the service counts as not signed out: the page stays open and the toast
    // shows.
    bool signedOut = true;
    try {
        co_await SecurityApiService::logoutUser(context_.user(), context_.drumKit());
    } catch (...) {
        signedOut = false;
    }
    signingOut_ = false;
    // The busy state is taken back on both paths, and before the page closes; nothing of the
    // column is used after closePageOf.
    logOut_.setBusy(false);
    if (signedOut) {
        closePageOf(*this);
        co_return;
    }
    KelvantoToast::showToast(this, ProfilePictureSheet::editOfflineMessage);
}

void ProfileColumn::openPage(std::unique_ptr<juce::Component> page)
{
    static_cast<void>(KelvantoNavigator::push(*this, std::move(page)));
}

// heightForWidth and resized both work from this list, so the measured height and the layout
// cannot drift apart.
std::vector<ColumnItem> ProfileColumn::items(int width) const
{
    const int rowHeight = nameRow_.preferredHeight();
    // The banner is measured without the side margins, as its text wraps within them.
    std::vector<ColumnItem> result{{&picture_, ProfilePictureWidget::side, 24},
                                   {&changePicture_, 44, 8},
                                   {&banner_, banner_.heightForWidth(width - 2 * sideMargin), 8},
                                   {&nameRow_, rowHeight, 16},
                                   {&usernameRow_, rowHeight, 8}};
    // A hidden row is left out altogether, so that it takes neither height nor spacing.
    if (emailRow_.isVisible())
        result.push_back({&emailRow_, rowHeight, 8});
    result.push_back({&passwordRow_, rowHeight, 8});
    result.push_back({&deleteRow_, rowHeight, 8});
    result.push_back({&logOut_, AccountButton::height, 24});
    return result;
}

int ProfileColumn::heightForWidth(int width) const
{
    return shownUser_ ? stackedHeight(items(width)) : 0;
}

void ProfileColumn::resized()
{
    // Placed before the early return, since the spinner is what shows while there is no user.
    spinner_.setBounds(getLocalBounds().withSizeKeepingCentre(24, 24));
    if (!shownUser_)
        return;
    stack(items(getWidth()));
    // Follows stack, which gives the rows the bounds their fields depend on. The field's area is
    // converted into the column's coordinates because the field sits inside a row and the mark
    // does not.
    nameMark_.setBounds(InlineEditMark::boundsAround(getLocalArea(&nameField_, nameField_.getLocalBounds())));
    usernameMark_.setBounds(InlineEditMark::boundsAround(getLocalArea(&usernameField_, usernameField_.getLocalBounds())));
}

// content() casts the page's column to ProfileColumn without a check, so the column passed here
// must be one.
ProfileScreen::ProfileScreen(AccountContext context, NetworkImageCache* pictureCache)
    : AccountFormPage(std::make_unique<ProfileColumn>(context, pictureCache), "profile", "Profile", Leading::back)
{
}

}  // namespace kelvanto
