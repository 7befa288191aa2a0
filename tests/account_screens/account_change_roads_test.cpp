// The roads that change an account, through the window's own components against the test web
// service over loopback: a forgotten password reset with the mailed code, the profile's name and
// username (an edit completed during an update is sent after it), the picture uploaded and
// deleted (pictures too large to decode and files that are no picture refused, nothing sent), the
// e-mail address and the password changed, and the account deleted (signed out only once the code
// is accepted, with nothing of it left in the database file). After each, what the service holds
// matches what the screen shows.
#include "account_road.h"
#include "picture_files.h"

#include "screens/account/account_complete_page.h"
#include "screens/account/change_email_screen.h"
#include "screens/account/change_password_screen.h"
#include "screens/account/delete_account_screen.h"
#include "screens/account/edit_account_verify_screen.h"
#include "screens/account/forgot_password_screen.h"
#include "screens/account/image_file_picker.h"
#include "screens/account/profile_picture_sheet.h"
#include "screens/account/profile_screen.h"
#include "screens/account/sign_up_modal_screen.h"
#include "screens/free_play/free_play_screen.h"
#include "services/database/database_handler.h"
#include "services/database/local_store.h"
#include "state/tab_bar_model.h"
#include "support/database_file_bytes.h"
#include "widgets/dialogs/activity_indicator.h"
#include "widgets/dialogs/confirmation_dialogs.h"
#include "widgets/navigation/kelvanto_navigator.h"

#include <gmock/gmock.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <zlib.h>

namespace kelvanto::testing {
namespace {

namespace ids = content_ids;

// Hands out a scripted file (or none, a cancelled chooser).
class ScriptedPicker final : public ImageFilePicker {
public:
    // The task is complete on return, so no chooser has to be driven. The scripted file stays in
    // place after a pick, which lets a test choose the same file several times without setting it
    // again.
    runtime::Task<std::optional<juce::File>> pickImage() override
    {
        ++picks;
        return runtime::completedTask(next);
    }
    std::optional<juce::File> next;
    int picks = 0;
};

// PNG stores its numbers with the highest byte first. The swap does nothing on a machine that
// already has that order.
uint32_t bigEndian(uint32_t value)
{
    return juce::ByteOrder::swapIfLittleEndian(value);
}

// Writes length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data but not the length. For IHDR with 13 data bytes the length says 13, the
// checksum runs over 17 and the chunk takes 25 bytes.
void appendChunk(juce::MemoryBlock& png, const char* type, const juce::MemoryBlock& data)
{
    const auto length = bigEndian(static_cast<uint32_t>(data.getSize()));
    png.append(&length, 4);
    juce::MemoryBlock typed(type, 4);
    typed.append(data.getData(), data.getSize());
    png.append(typed.getData(), typed.getSize());
    const auto crc = bigEndian(
        static_cast<uint32_t>(crc32(0, static_cast<const Bytef*>(typed.getData()), static_cast<uInt>(typed.getSize()))));
    png.append(&crc, 4);
}

// A whole grey PNG of `side` x `side` pixels: valid to the last byte, small on disk (rows of
// zeros compress well), 4 bytes a pixel once decoded.
juce::MemoryBlock greyPng(uint32_t side)
{
    // The fixed PNG signature. Its length is passed explicitly, which leaves out the literal's
    // closing zero byte.
    juce::MemoryBlock png("\x89PNG\r\n\x1a\n", 8);
    juce::MemoryBlock header;
    const auto w = bigEndian(side), h = bigEndian(side);
    header.append(&w, 4);
    header.append(&h, 4);
    // Bit depth 8, colour type 0 (grey), then compression, filter and interlace methods, all 0.
    // With the width and height they make the 13 bytes IHDR must have.
    const uint8_t rest[] = {8, 0, 0, 0, 0};  // 8-bit grey
    header.append(rest, sizeof(rest));
    appendChunk(png, "IHDR", header);

    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    // A row is one filter byte (0, none) followed by one byte per pixel, hence side + 1. For a
    // side of 12000 that is 12001 bytes, and the same buffer serves for each row, so the whole
    // picture is never held in memory.
    std::vector<Bytef> row(side + 1, 0), out(1 << 16);
    juce::MemoryBlock compressed;
    // Runs one turn more than there are rows: the extra turn has no input and tells zlib to finish
    // the stream, without which the data would lack its end.
    for (uint32_t y = 0; y <= side; ++y) {
        const bool last = y == side;
        stream.next_in = last ? nullptr : row.data();
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        // A full output buffer means zlib may hold more, so deflate is called again until it
        // leaves some room. What was written is the buffer's size less avail_out.
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out.data(), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", {});
    return png;
}

// Lets the tests look at both ends of a change: the screens through the navigators, and the
// service's own users through serviceUser and serviceHasUser.
class AccountChangeRoad : public AccountRoad {
protected:
    void SetUp() override
    {
        AccountRoad::SetUp();
        // Recording starts before a test's first step, so that lastMailedCode can supply the codes
        // the screens ask for.
        recordMailedCodes();
    }

    ProfileColumn& openProfile()
    {
        // The result of the push is dropped on purpose, since no test waits for the page to close.
        // The returned column belongs to the page and may be used only while that page is open.
        static_cast<void>(KelvantoNavigator::push(topPage(), std::make_unique<ProfileScreen>(AccountContext{root()})));
        settle();
        auto* profile = dynamic_cast<ProfileScreen*>(&topPage());
        EXPECT_NE(profile, nullptr);
        return profile->content();
    }

    // Moves time on until a page of type T is on top and still.
    template <typename T> bool settledOn()
    {
        // Both conditions are needed: the type alone would already match while the page is still
        // sliding in, when its components have not reached their places.
        return drive([&] { return dynamic_cast<T*>(&topPage()) != nullptr && !left().isAnimating(); });
    }

    ServiceUser serviceUser(const std::string& email)
    {
        // A copy is filled inside the callback, so the caller holds nothing that points into the
        // service's content. An unknown address gives a default user, so absence has to be tested
        // with serviceHasUser.
        ServiceUser copy;
        service.withContent([&](ServiceContent& content) {
            if (auto* user = content.findUser(email))
                copy = *user;
        });
        return copy;
    }

    bool serviceHasUser(const std::string& email)
    {
        bool found = false;
        service.withContent([&](ServiceContent& content) { found = content.findUser(email) != nullptr; });
        return found;
    }

    Navigator& rootNavigator()
    {
        // Starts at the navigator of the left side and climbs to the outermost one. The picture
        // sheet and its dialogs open there, over the whole window, while the account pages open in
        // left().
        auto* navigator = &left();
        while (auto* outer = navigator->findParentComponentOfClass<Navigator>())
            navigator = outer;
        return *navigator;
    }

    juce::Component& rootTop() { return rootNavigator().topRoute()->page(); }

    // The code step's form, once it shows.
    VerifyAccountWidget& codeFormOn(VerifyColumn& column)
    {
        // Call this once the code step is showing: the form is dereferenced straight after the
        // check, which records a failure but does not stop.
        EXPECT_NE(column.codeForm(), nullptr);
        return *column.codeForm();
    }

    void enterCode(VerifyAccountWidget& form, const std::string& code)
    {
        // Passes the whole code to the boxes in one update instead of typing digits. The form
        // verifies by itself after that; the tests tap no button.
        form.codeBoxes().verifyCodeUpdated(1, juce::String(code));
    }

    // Counts since the start of the test. Clearing the service's log does not reset it, because
    // the events are recorded separately.
    int count(const std::string& event)
    {
        int n = 0;
        for (const auto& recorded : events.events)
            n += recorded.name == event ? 1 : 0;
        return n;
    }

    // The signed-in drummer's address and name where they can be read in the database's files.
    static std::vector<std::string> personalDataOnDisk()
    {
        // Gives back the texts that were found, so an empty list means that neither can be read.
        // The database must be open, as its path is taken from the live connection.
        return textsLeftInDatabaseFiles(DatabaseHandler::database()->path(), {ids::drummerEmail, "Dana Drummer"});
    }

    ScriptedPicker picker;
    // Declared after the picker it refers to: members are destroyed in reverse order, so it is
    // uninstalled while the picker still exists.
    ScopedImageFilePicker pickerInstalled{picker};
};

TEST_F(AccountChangeRoad, AForgottenPasswordIsResetWithTheMailedCode)
{
    auto& login = openLogin();
    // The spaces are there to show that the address is trimmed on its way to the reset page.
    login.emailField().editor().setText("  drummer@example.com ");
    tap(login.forgotPasswordButton());
    settle();
    auto* page = dynamic_cast<ForgotPasswordScreen*>(&topPage());
    ASSERT_NE(page, nullptr);
    auto& flow = page->flow();
    ASSERT_NE(flow.emailStep(), nullptr);
    EXPECT_EQ(flow.emailStep()->emailField().text(), "drummer@example.com") << "the login form's address, trimmed";
    EXPECT_EQ(count("forgot_password_tapped"), 1);

    tap(flow.emailStep()->submitButton());
    ASSERT_TRUE(drive([&] { return flow.step() == ForgotPasswordStep::resetPassword; }));
    EXPECT_FALSE(lastMailedCode().empty()) << "the service mailed a code";
    auto* reset = flow.resetStep();
    ASSERT_NE(reset, nullptr);

    // A mismatch is told before the length, and nothing is sent.
    service.clearLog();
    // Both passwords are too short and also different, so the banner shows which rule is checked
    // first.
    reset->passwordField().editor().setText("short");
    reset->repeatField().editor().setText("shorter");
    tap(reset->submitButton());
    EXPECT_EQ(reset->banner().state(), FormValidationState::wrongPassword);
    reset->passwordField().editor().setText("shortest");
    settle();
    EXPECT_EQ(reset->banner().state(), FormValidationState::wrongPassword) << "still different";
    reset->passwordField().editor().setText("short");
    // The spaces around the repeated password do not count: the two match once trimmed, and the
    // banner leaves. At five characters they then fail the length rule on submit.
    reset->repeatField().editor().setText(" short ");
    settle();
    EXPECT_FALSE(reset->banner().state().has_value()) << "the banner leaves once the two match";
    tap(reset->submitButton());
    EXPECT_EQ(reset->passwordField().errorMessage(), juce::String("Password needs to be 8 characters or more."));
    EXPECT_TRUE(service.requests().empty());

    // Fourteen characters once trimmed, so it passes the length rule; the request below must carry
    // it without the spaces.
    reset->passwordField().editor().setText(" brand-new-pass ");
    reset->repeatField().editor().setText("brand-new-pass");
    tap(reset->submitButton());
    ASSERT_TRUE(drive([&] { return flow.step() == ForgotPasswordStep::verifyEmail; }));
    EXPECT_EQ(service.requestsTo("POST", "/security/reset-password-step2").back().json()["password"], "brand-new-pass");
    settle();
    // The place is computed from the indicator's real width by the widget's own function. It is
    // compared after settle, when the marker has stopped moving.
    EXPECT_FLOAT_EQ(
        flow.indicator().shownMarkerLeft(),
        ForgotPasswordStepWidget::markerLeft(ForgotPasswordStep::verifyEmail, static_cast<float>(flow.indicator().getWidth())));

    auto& code = codeFormOn(*flow.codeStep());
    enterCode(code, lastMailedCode());
    ASSERT_TRUE(settledOn<ForgotPasswordCompleteScreen>());
    auto& complete = dynamic_cast<ForgotPasswordCompleteScreen&>(topPage());
    EXPECT_EQ(complete.text(), "Your new password has been saved.");
    EXPECT_EQ(serviceUser(ids::drummerEmail).password, "brand-new-pass") << "the service holds the new password";

    // Going back would lead into a flow that is already finished, so the page can be left by its
    // button alone.
    EXPECT_EQ(left().maybePop(), Navigator::PopResult::refused) << "the completion page refuses the back action";
    tap(complete.button(0));
    ASSERT_TRUE(settledOn<LoginScreen>()) << "back on the login form";
    auto& form = dynamic_cast<LoginScreen&>(topPage()).form();
    // Remembers how many events there are before the submit, so that the check looks just at what
    // this sign-in reports.
    const auto from = events.events.size();
    submit(form, "drummer@example.com", "brand-new-pass");
    ASSERT_TRUE(drive([&] { return showsPresetGrid() && signInReportedSince(from); })) << "the new password signs in";
}

TEST_F(AccountChangeRoad, AReplyAfterCancelChangesNothing)
{
    auto& login = openLogin();
    login.emailField().editor().setText("drummer@example.com");
    tap(login.forgotPasswordButton());
    settle();
    auto& flow = dynamic_cast<ForgotPasswordScreen&>(topPage()).flow();
    // Keeps the answer back long enough for the second tap and the pop to happen while the request
    // is still under way.
    service.scriptDelay("POST", "/security/reset-password-step1", 400ms);
    tap(flow.emailStep()->submitButton());
    EXPECT_TRUE(flow.emailStep()->isBusy());
    // A tap on a busy form must send nothing; the single request counted below confirms it.
    tap(flow.emailStep()->submitButton());
    // Closes the page with its request unanswered. The flow belongs to that page, so from here on
    // the test reads only the service's log and the top page.
    left().pop();
    ASSERT_TRUE(drive([&] { return service.requestsTo("POST", "/security/reset-password-step1").size() == 1; }));
    settle();
    EXPECT_NE(dynamic_cast<LoginScreen*>(&topPage()), nullptr) << "cancelled; the late answer opens nothing";
}

TEST_F(AccountChangeRoad, AProfileEditIsSentTrimmedAndShownAsTheServiceHoldsIt)
{
    signIn(ids::drummerEmail, ids::drummerPassword);
    auto& profile = openProfile();
    EXPECT_EQ(profile.emailRow().trailingText(), juce::String(ids::drummerEmail));

    // Nothing changed: nothing sent, but the event is logged.
    service.clearLog();
    // Done on an unchanged name still counts as name_changed, which is why the later checks for
    // refused names expect the count to stay at 1.
    profile.nameDone();
    EXPECT_EQ(count("name_changed"), 1);
    EXPECT_TRUE(service.requests().empty());

    // Invalid edits stay here, with the validator's message in the banner.
    const struct {
        const char* username;
        const char* message;
    } refused[] = {{"", "Username can't be empty."},
                   {"jo-drums", "Username can only contain alphanumeric characters and underscores."},
                   {"abcdefghijklmnopqrstu", "Username can't be longer than 20 characters."}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.username);
        profile.usernameField().editor().setText(c.username);
        profile.usernameDone();
        settle();
        EXPECT_TRUE(profile.banner().shownText().contains(c.message)) << profile.banner().shownText();
    }
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(count("username_changed"), 0) << "a refused username is no change";

    // The message leaves when its field changes, not when the other one does.
    profile.nameField().editor().setText("Dana D");
    settle();
    EXPECT_TRUE(profile.banner().state().has_value());
    profile.usernameField().editor().setText("dana_d");
    settle();
    EXPECT_FALSE(profile.banner().state().has_value());
    // No settle between the edit and Done: the notice of the edit can arrive after the banner is
    // up, and must not be taken for a newer edit that clears it.
    profile.nameField().editor().setText("R2D2");
    profile.nameDone();
    settle();
    EXPECT_EQ(profile.banner().state(), FormValidationState::nameInvalid) << "the edit before Done does not take it away";
    EXPECT_EQ(count("name_changed"), 1) << "a refused name is no change";
    // Typing clears the banner without a new check; whether the text is acceptable is decided at
    // the next Done.
    profile.nameField().editor().setText("R2");
    settle();
    EXPECT_FALSE(profile.banner().state().has_value()) << "a new edit, a new check at Done";
    EXPECT_TRUE(service.requests().empty());

    // A valid edit replaces the banner and sends both changed values, trimmed, in one request.
    profile.nameField().editor().setText("  Jo Beat  ");
    profile.usernameField().editor().setText("jo_beat");
    // Just the username is completed, yet the name typed before it goes out in the same request,
    // because both differ from the stored user.
    profile.usernameDone();
    ASSERT_TRUE(drive([&] { return !profile.isBusy(); }));
    const auto puts = service.requestsTo("PUT", "/users/self");
    ASSERT_EQ(puts.size(), 1u);
    // The name is sent without its spaces, while the field checked further down still shows them.
    EXPECT_EQ(puts[0].json(), (Json{{"newName", "Jo Beat"}, {"newUsername", "jo_beat"}}));
    EXPECT_EQ(count("username_changed"), 1);
    EXPECT_FALSE(profile.banner().state().has_value());
    EXPECT_EQ(profile.nameField().text(), "  Jo Beat  ") << "the field keeps what was typed";
    const auto held = serviceUser(ids::drummerEmail);
    EXPECT_EQ(held.name, "Jo Beat");
    EXPECT_EQ(held.username, "jo_beat");
    // The model is compared with what the service holds and not with the typed text, which ties
    // the two ends together.
    EXPECT_EQ(root().get<UserModel>().user()->name, held.name) << "the stored user is the service's";
    EXPECT_EQ(root().get<UserModel>().user()->username, held.username);

    // The service refuses a taken username; the message shows.
    profile.usernameField().editor().setText("sam");  // solo@example.com's
    // Passes the local rules, so this time a request goes out and the refusal comes from the
    // service; the stored username must remain jo_beat.
    profile.usernameDone();
    ASSERT_TRUE(drive([&] { return !profile.isBusy(); }));
    EXPECT_EQ(profile.banner().state(), FormValidationState::usernameExists);
    EXPECT_EQ(serviceUser(ids::drummerEmail).username, "jo_beat");
}

TEST_F(AccountChangeRoad, LoggingOutOfflineKeepsTheAccountAndOnlineClosesTheProfile)
{
    signIn(ids::drummerEmail, ids::drummerPassword);
    auto& profile = openProfile();
    // Shows that the search does find this account, so that the empty result after signing out
    // means something.
    ASSERT_FALSE(personalDataOnDisk().empty()) << "the check finds the signed-in account";
    // Signing out needs the service. Without it the account must stay, the button must become
    // usable again and the page must remain open.
    goOffline();
    tap(profile.logOutButton());
    EXPECT_TRUE(profile.logOutButton().isBusy()) << "the spinner while signing out";
    ASSERT_TRUE(drive([&] { return !profile.isSigningOut(); }));
    settle();
    const auto shown = toasts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), juce::String(ProfilePictureSheet::editOfflineMessage)), shown.end());
    EXPECT_FALSE(profile.logOutButton().isBusy());
    EXPECT_TRUE(root().get<UserModel>().isVerified()) << "still signed in";
    EXPECT_NE(dynamic_cast<ProfileScreen*>(&topPage()), nullptr);

    backOnline();
    tap(profile.logOutButton());
    // A route count of 1 leaves just the first page; waiting for the animation as well avoids
    // reading the state halfway through.
    ASSERT_TRUE(drive([&] { return left().routeCount() == 1 && !left().isAnimating(); })) << "the profile closes";
    EXPECT_FALSE(root().get<UserModel>().user().has_value());
    EXPECT_THAT(personalDataOnDisk(), ::testing::IsEmpty()) << "nothing of the account is left in the database file";
    // One sign-out reached the service though the button was tapped twice: the offline attempt is
    // logged as an event but not as a request.
    EXPECT_EQ(service.requestsTo("POST", "/security/signout").size(), 1u);
    EXPECT_EQ(count("log_out_tapped"), 2);
}

TEST_F(AccountChangeRoad, AnEditCompletedDuringAnUpdateIsSentAfterIt)
{
    signIn(ids::drummerEmail, ids::drummerPassword);
    auto& profile = openProfile();
    service.clearLog();
    // Holds the first update open, so that the username is completed while it is under way.
    service.scriptDelay("PUT", "/users/self", 300ms);
    profile.nameField().editor().setText("Jo Beat");
    profile.nameDone();
    ASSERT_TRUE(profile.isBusy());
    profile.usernameField().editor().setText("jo_beat");
    profile.usernameDone();
    EXPECT_TRUE(profile.hasPendingEdit());
    // Neither condition is enough alone: the second request is counted as soon as it arrives,
    // before its answer is stored, and the page could be idle without having sent it.
    ASSERT_TRUE(drive([&] { return service.requestsTo("PUT", "/users/self").size() == 2 && !profile.isBusy(); }));
    const auto puts = service.requestsTo("PUT", "/users/self");
    // An unchanged value is sent as null, not left out. In the second request newName is null
    // because the first answer already stored "Jo Beat"; compared with the user from before, the
    // name would go out again.
    EXPECT_EQ(puts[0].json(), (Json{{"newName", "Jo Beat"}, {"newUsername", nullptr}}));
    EXPECT_EQ(puts[1].json(), (Json{{"newName", nullptr}, {"newUsername", "jo_beat"}}))
        << "the second edit goes out against the user the first one stored";
    EXPECT_EQ(serviceUser(ids::drummerEmail).username, "jo_beat");
    EXPECT_EQ(root().get<UserModel>().user()->username, std::optional<std::string>("jo_beat"));
    EXPECT_FALSE(profile.hasPendingEdit());
}

TEST_F(AccountChangeRoad, APictureIsUploadedShownAndDeleted)
{
    signIn(ids::drummerEmail, ids::drummerPassword);
    auto& profile = openProfile();
    EXPECT_FALSE(profile.picture().url().has_value()) << "the placeholder";

    // A 1200 x 800 photo: red left, blue right; the upload is its centred square.
    juce::Image photo(juce::Image::RGB, 1200, 800, false);
    photo.clear({0, 0, 600, 800}, juce::Colours::red);
    photo.clear({600, 0, 600, 800}, juce::Colours::blue);
    // createTempFile just picks an unused name and creates nothing, so the name can be turned into
    // a folder.
    const auto folder = juce::File::createTempFile("pictures");
    ASSERT_TRUE(folder.createDirectory());
    picker.next = writeFile(folder, "photo.jpg", jpegOf(photo));

    tap(profile.changePictureButton());
    settle();
    // The sheet covers the window and so lies on the outermost navigator; topPage would still give
    // the profile.
    auto* sheet = dynamic_cast<ProfilePictureSheet*>(&rootTop());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->entryLabelled("Delete Current Photo"), nullptr) << "nothing to delete yet";
    tap(*sheet->entryLabelled("Choose Photo"));
    // Waits for the address on the profile and for the outer navigator to be back at one route,
    // since the upload puts a busy dialog and the sheet on it.
    ASSERT_TRUE(drive([&] {
        return profile.picture().url().has_value() && rootNavigator().routeCount() == 1 && !rootNavigator().isAnimating();
    })) << "the busy dialog and the sheet close, the new picture shows";
    const auto held = serviceUser(ids::drummerEmail);
    ASSERT_TRUE(held.profilePictureUrl.has_value());
    EXPECT_EQ(*profile.picture().url(), *held.profilePictureUrl);
    const auto uploads = service.requestsTo("POST", "/users/self/profile");
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(uploads[0].parts.size(), 1u);
    EXPECT_EQ(uploads[0].parts[0].name, "picture");
    EXPECT_EQ(uploads[0].parts[0].contentType, "image/jpeg");
    // The bytes the service received are decoded again, so the size is that of the uploaded
    // picture and not of one kept by the app.
    const auto sent = juce::ImageFileFormat::loadFrom(uploads[0].parts[0].data.data(), uploads[0].parts[0].data.size());
    EXPECT_EQ(sent.getWidth(), 1024);
    EXPECT_EQ(sent.getHeight(), 1024);
    EXPECT_EQ(count("profile_picture_changed"), 1);
    // The address is set first and the image is fetched from it afterwards, so having one does not
    // imply having the other.
    ASSERT_TRUE(drive([&] { return profile.picture().picture().hasPicture(); })) << "the picture arrives from the service";

    // Delete: "Cancel" in the question sends nothing; "Delete" removes it.
    tap(profile.changePictureButton());
    settle();
    // Looked up again because the first sheet closed after the upload and its pointer must not be
    // used.
    sheet = dynamic_cast<ProfilePictureSheet*>(&rootTop());
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->entryLabelled("Delete Current Photo"), nullptr);
    tap(*sheet->entryLabelled("Delete Current Photo"));
    settle();
    // The question is the top page now, above the sheet; its buttons are therefore searched for
    // from rootTop.
    ASSERT_NE(findChild<DeleteConfirmationDialog>(rootTop()), nullptr);
    tap(*findButton(rootTop(), "Cancel"));
    settle();
    // The same pointer as before: cancelling uncovers the sheet that was open, it does not build a
    // new one.
    EXPECT_EQ(dynamic_cast<ProfilePictureSheet*>(&rootTop()), sheet) << "the sheet stays";
    EXPECT_TRUE(service.requestsTo("DELETE", "/users/self/profile").empty());
    tap(*sheet->entryLabelled("Delete Current Photo"));
    settle();
    tap(*findButton(rootTop(), "Delete"));
    // The question and the sheet both close once the deletion is done, which brings the outer
    // navigator back to its single route.
    ASSERT_TRUE(drive([&] { return !profile.picture().url().has_value() && rootNavigator().routeCount() == 1; }));
    EXPECT_FALSE(serviceUser(ids::drummerEmail).profilePictureUrl.has_value());
    EXPECT_EQ(count("deleted_profile_picture"), 1);
    folder.deleteRecursively();
}

TEST_F(AccountChangeRoad, HugePicturesAndFilesThatAreNoPictureAreRefusedInTheSheetAndNothingIsSent)
{
    signIn(ids::drummerEmail, ids::drummerPassword);
    auto& profile = openProfile();
    const auto folder = juce::File::createTempFile("pictures");
    ASSERT_TRUE(folder.createDirectory());
    const std::string text = "these are notes, not a picture";
    tap(profile.changePictureButton());
    settle();
    auto* sheet = dynamic_cast<ProfilePictureSheet*>(&rootTop());
    ASSERT_NE(sheet, nullptr);
    // The height without a message, measured before the first refusal, is what each case is
    // compared with.
    const auto sheetHeight = sheet->getHeight();

    // Each refusal leaves the sheet open with its reason, for another choice; a cancelled chooser
    // takes the last reason away and says nothing.
    const struct {
        const char* name;
        std::optional<juce::File> chosen;
        juce::String message;
    } cases[] = {
        {"12000 x 12000", writeFile(folder, "huge.png", greyPng(12000)), ProfilePictureSheet::tooLargePictureMessage()},
        {"text named .jpg", writeFile(folder, "notes.jpg", juce::MemoryBlock(text.data(), text.size())),
         ProfilePictureSheet::notAPictureMessage},
        {"cancelled", std::nullopt, {}},
        {"gone", folder.getChildFile("gone.jpg"), ProfilePictureSheet::noPhotoMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        picker.next = c.chosen;
        tap(*sheet->entryLabelled("Choose Photo"));
        // The sheet must be done choosing and on top again, which means the busy dialog is gone.
        // The same sheet serves all four cases.
        ASSERT_TRUE(drive([&] { return !sheet->isChoosing() && rootNavigator().topRoute() != nullptr && &rootTop() == sheet; }))
            << "the busy dialog closes, the sheet stays";
        settle();
        EXPECT_EQ(sheet->message(), c.message);
        EXPECT_TRUE(toasts().empty()) << "nothing failed to upload";
        // Compares two truths: the sheet is taller than at the start exactly when it has a
        // message, so after the cancelled chooser it must have shrunk back.
        EXPECT_EQ(sheet->getHeight() > sheetHeight, c.message.isNotEmpty()) << "the sheet makes room for its message";
        EXPECT_EQ(sheet->getBottom(), rootNavigator().getHeight()) << "at the bottom of the window";
    }
    EXPECT_TRUE(service.requestsTo("POST", "/users/self/profile").empty()) << "nothing was sent";
    EXPECT_FALSE(profile.picture().url().has_value());
    EXPECT_EQ(count("profile_picture_changed"), 0) << "no picture changed";
    folder.deleteRecursively();
}

TEST_F(AccountChangeRoad, AFailedUploadIsToldOnTheProfilePageAndLogsNoChange)
{
    signIn(ids::drummerEmail, ids::drummerPassword);
    auto& profile = openProfile();
    const auto folder = juce::File::createTempFile("pictures");
    ASSERT_TRUE(folder.createDirectory());
    // Small and valid, so it passes the checks made in the sheet and the failure can come only
    // from the scripted answer.
    juce::Image photo(juce::Image::RGB, 64, 64, false);
    photo.clear(photo.getBounds(), juce::Colours::orange);
    picker.next = writeFile(folder, "photo.jpg", jpegOf(photo));
    const struct {
        const char* name;
        int status;
        const char* code;
        const char* toast;
    } cases[] = {
        {"refused as too large", 413, "file-too-large", ProfilePictureSheet::tooLargeMessage},
        {"any other failure", 500, "server-error", ProfilePictureSheet::uploadOfflineMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew in each round for the next upload. The chosen file needs no setting, as the
        // picker keeps it.
        service.scriptError("POST", "/users/self/profile", c.status, c.code);
        tap(profile.changePictureButton());
        settle();
        auto* sheet = dynamic_cast<ProfilePictureSheet*>(&rootTop());
        ASSERT_NE(sheet, nullptr);
        tap(*sheet->entryLabelled("Choose Photo"));
        // Unlike a picture refused locally, a failed upload closes the sheet too, and the reason
        // appears as a toast on the profile.
        ASSERT_TRUE(drive([&] { return rootNavigator().routeCount() == 1 && !rootNavigator().isAnimating(); }))
            << "the busy dialog and the sheet close";
        settle();
        EXPECT_EQ(toasts(), std::vector<juce::String>{c.toast});
        // Waits until the toast has gone, because the next case expects its own message to be the
        // single one in the list.
        ASSERT_TRUE(drive([&] { return toasts().empty(); }));
    }
    EXPECT_FALSE(profile.picture().url().has_value());
    EXPECT_EQ(count("profile_picture_changed"), 0) << "the picture did not change";
    folder.deleteRecursively();
}

TEST_F(AccountChangeRoad, TheEmailAddressChangesOnceTheCodeIsAcceptedAndThePlayerLogsInAgain)
{
    signIn(ids::drummerEmail, ids::drummerPassword);
    auto& profile = openProfile();
    tap(profile.emailRow());
    settle();
    auto* page = dynamic_cast<ChangeEmailScreen*>(&topPage());
    ASSERT_NE(page, nullptr);
    auto& form = page->form();
    EXPECT_EQ(form.currentField().text(), juce::String(ids::drummerEmail));
    EXPECT_FALSE(form.currentField().editor().isEnabled()) << "the current address is not editable";

    service.clearLog();
    form.newField().editor().setText("not an address");
    tap(form.submitButton());
    EXPECT_EQ(form.newField().errorMessage(), juce::String("Email address needs to be in the right format."));
    EXPECT_TRUE(service.requests().empty());

    // The form does not compare the two addresses itself: a request goes out, and the sameEmail
    // banner is the service's answer.
    form.newField().editor().setText(ids::drummerEmail);
    tap(form.submitButton());
    ASSERT_TRUE(drive([&] { return !form.isBusy(); }));
    EXPECT_EQ(form.banner().state(), FormValidationState::sameEmail) << "the same address is sent; the service decides";

    form.newField().editor().setText(" drums@example.com ");
    tap(form.submitButton());
    ASSERT_TRUE(settledOn<EditAccountVerifyScreen>());
    auto& verify = dynamic_cast<EditAccountVerifyScreen&>(topPage());
    auto& code = codeFormOn(verify.content());
    EXPECT_TRUE(code.introductionView().fullText().contains(ids::drummerEmail)) << "the code page names the address";

    // A wrong code signs nobody out.
    const auto right = lastMailedCode();
    // The wrong code is chosen by looking at the right one, so the two cannot be equal by chance,
    // whatever code was mailed.
    enterCode(code, right == "000000" ? "111111" : "000000");
    ASSERT_TRUE(drive([&] { return !code.isVerifying(); }));
    EXPECT_TRUE(code.errorBanner().state().has_value());
    EXPECT_TRUE(root().get<UserModel>().isVerified());

    // The right code still works after a wrong attempt, on the same form and without asking for a
    // new one.
    enterCode(code, right);
    ASSERT_TRUE(settledOn<EditAccountCompleteScreen>());
    auto& complete = dynamic_cast<EditAccountCompleteScreen&>(topPage());
    // Two routes are the first page and the completion page: the profile, the form and the code
    // page have been removed from between them.
    EXPECT_EQ(left().routeCount(), 2u) << "every page above the first closed";
    EXPECT_EQ(complete.text(), EditAccountCompleteScreen::textsFor(EditProfileType::changeEmail).text);
    EXPECT_FALSE(root().get<UserModel>().user().has_value()) << "signed out here";
    EXPECT_TRUE(serviceHasUser("drums@example.com"));
    EXPECT_FALSE(serviceHasUser(ids::drummerEmail));
    EXPECT_EQ(left().maybePop(), Navigator::PopResult::refused);

    ASSERT_EQ(complete.buttonCount(), 2u);
    tap(complete.button(0));  // "Log in"
    ASSERT_TRUE(settledOn<LoginScreen>());
    EXPECT_EQ(left().routeCount(), 2u) << "the login page over the first page";
    const auto from = events.events.size();
    // The password is the old one: changing the address must leave it valid.
    submit(dynamic_cast<LoginScreen&>(topPage()).form(), "drums@example.com", ids::drummerPassword);
    ASSERT_TRUE(drive([&] { return showsPresetGrid() && signInReportedSince(from); })) << "the new address signs in";
}

TEST_F(AccountChangeRoad, ThePasswordChangesOnceTheCodeIsAccepted)
{
    signIn(ids::drummerEmail, ids::drummerPassword);
    auto& profile = openProfile();
    tap(profile.passwordRow());
    settle();
    auto* page = dynamic_cast<ChangePasswordScreen*>(&topPage());
    ASSERT_NE(page, nullptr);
    auto& form = page->form();
    service.clearLog();

    // The first row breaks two rules, a mismatch and a short old password, and just the mismatch
    // is told. In the second the new passwords agree, so the five-character old one is reached and
    // reported at its field, with no banner.
    const struct {
        const char *old, *fresh, *repeat;
        std::optional<FormValidationState> banner;
        const char* oldMessage;
    } local[] = {
        {"short", "abc", "abcd", FormValidationState::wrongPassword, nullptr},
        {"short", "new-password-1", "new-password-1", std::nullopt, "Password needs to be 8 characters or more."},
    };
    for (const auto& c : local) {
        SCOPED_TRACE(c.fresh);
        // Cleared by hand so that the second row, which expects no banner, does not see the one
        // left by the first.
        form.banner().setState(std::nullopt);
        form.oldPassword().field.editor().setText(c.old);
        form.newPassword().field.editor().setText(c.fresh);
        form.repeatPassword().field.editor().setText(c.repeat);
        tap(form.submitButton());
        EXPECT_EQ(form.banner().state(), c.banner);
        if (c.oldMessage) {
            EXPECT_EQ(form.oldPassword().field.errorMessage(), juce::String(c.oldMessage));
        }
    }
    EXPECT_TRUE(service.requests().empty());

    // The mismatch banner leaves as soon as the two match; the username rule is checked here.
    form.oldPassword().field.editor().setText(ids::drummerPassword);
    // The two differ in case alone and still count as a mismatch, while the username rule ignores
    // case: "DANA" is found to contain "dana". That rule is checked once the two match.
    form.newPassword().field.editor().setText("my-DANA-pass");
    form.repeatPassword().field.editor().setText("my-dana-pass");
    tap(form.submitButton());
    settle();
    EXPECT_EQ(form.banner().state(), FormValidationState::wrongPassword);
    form.repeatPassword().field.editor().setText("my-DANA-pass");
    settle();
    EXPECT_FALSE(form.banner().state().has_value()) << "the two match now";
    tap(form.submitButton());
    settle();
    EXPECT_EQ(form.banner().state(), FormValidationState::passwordContainsUsername) << "the username is \"dana\"";
    EXPECT_TRUE(service.requests().empty());
    form.newPassword().field.editor().setText("new-password-1");
    form.repeatPassword().field.editor().setText("new-password-1");
    settle();
    EXPECT_FALSE(form.banner().state().has_value());

    // Long enough to pass the local rules, so the service has to compare it with the real password
    // and refuse it.
    form.oldPassword().field.editor().setText("not-my-password");
    tap(form.submitButton());
    ASSERT_TRUE(drive([&] { return !form.isBusy(); }));
    EXPECT_EQ(form.banner().state(), FormValidationState::passwordInvalid);

    form.oldPassword().field.editor().setText(ids::drummerPassword);
    tap(form.submitButton());
    ASSERT_TRUE(settledOn<EditAccountVerifyScreen>());
    // The code page is looked up again at this point because it has only just become the top page.
    enterCode(codeFormOn(dynamic_cast<EditAccountVerifyScreen&>(topPage()).content()), lastMailedCode());
    ASSERT_TRUE(settledOn<EditAccountCompleteScreen>());
    auto& complete = dynamic_cast<EditAccountCompleteScreen&>(topPage());
    EXPECT_EQ(complete.text(), EditAccountCompleteScreen::textsFor(EditProfileType::changePassword).text);
    EXPECT_EQ(serviceUser(ids::drummerEmail).password, "new-password-1");
    EXPECT_FALSE(root().get<UserModel>().user().has_value());

    // Selects another tab first; otherwise the final check for tab 0 would pass even if the button
    // changed nothing.
    root().get<TabBarModel>().changeSelectedTabBar(1);
    tap(complete.button(1));  // "Go to Free Play"
    ASSERT_TRUE(drive([&] { return left().routeCount() == 1 && !left().isAnimating(); }));
    EXPECT_EQ(root().get<TabBarModel>().selectedTabBar(), 0);
}

TEST_F(AccountChangeRoad, DeletionSignsOutOnlyOnceTheCodeIsAccepted)
{
    signIn(ids::drummerEmail, ids::drummerPassword);
    auto& profile = openProfile();
    tap(profile.deleteRow());
    settle();
    auto* page = dynamic_cast<DeleteAccountScreen*>(&topPage());
    ASSERT_NE(page, nullptr);
    auto& form = page->form();

    // A failed request must keep the player signed in and leave the form usable, as the retry
    // below uses the same one.
    goOffline();
    tap(form.submitButton());
    ASSERT_TRUE(drive([&] { return !form.isBusy(); }));
    EXPECT_EQ(form.banner().state(), FormValidationState::networkIssue);
    settle();
    EXPECT_TRUE(form.banner().shownText().contains("Can't reach the server, please try again later."));
    EXPECT_TRUE(root().get<UserModel>().isVerified()) << "still signed in";

    backOnline();
    tap(form.submitButton());
    ASSERT_TRUE(settledOn<EditAccountVerifyScreen>());
    // Asking for the deletion mails a code and nothing more; the account changes when that code is
    // accepted.
    EXPECT_TRUE(root().get<UserModel>().isVerified()) << "the request alone signs nobody out";
    EXPECT_TRUE(codeFormOn(dynamic_cast<EditAccountVerifyScreen&>(topPage()).content())
                    .introductionView()
                    .fullText()
                    .contains(ids::drummerEmail));

    // Backing out of the code page leaves the account as it was.
    left().maybePop();
    ASSERT_TRUE(settledOn<DeleteAccountScreen>());
    EXPECT_TRUE(root().get<UserModel>().isVerified());
    EXPECT_TRUE(serviceHasUser(ids::drummerEmail));

    // A change the account made that never reached the service, and one of another account.
    auto& database = local_store::database();
    // One queued change for each of two accounts, alike but for the address, so the check at the
    // end can tell whether the deletion picks rows by account.
    for (const auto* account : {ids::drummerEmail, ids::soloEmail})
        database.execute("INSERT INTO failed_requests (url, method, body, type, account) "
                         "VALUES ('/users/self/drumkit', 'PUT', '{\"id\":11}', 1, ?)",
                         {account});

    // The delete page stayed open beneath the code page, so the form from before is still valid
    // and can ask a second time. The code used is the latest mailed.
    tap(form.submitButton());
    ASSERT_TRUE(settledOn<EditAccountVerifyScreen>());
    // Drops the host calls made by the sign-in, so that the kit counted below comes from the
    // deletion.
    fake_host::reset();
    enterCode(codeFormOn(dynamic_cast<EditAccountVerifyScreen&>(topPage()).content()), lastMailedCode());
    ASSERT_TRUE(settledOn<EditAccountCompleteScreen>());
    // Counts kit loads instead of comparing the full list of calls: a reset run twice would show 2
    // here.
    int kitsSent = 0;
    for (const auto& call : fake_host::calls())
        kitsSent += call.name == "setupDrumKit" ? 1 : 0;
    EXPECT_EQ(kitsSent, 1) << "the sign-out reset runs once: one built-in kit goes to the host";
    auto& complete = dynamic_cast<EditAccountCompleteScreen&>(topPage());
    EXPECT_EQ(complete.text(),
              "Your account is now removed from our database. To access all features, create a Kelvanto account.");
    ASSERT_EQ(complete.buttonCount(), 1u) << "no \"Log in\" after a deletion";
    EXPECT_EQ(complete.button(0).options().title, "Go to Free Play");
    EXPECT_FALSE(root().get<UserModel>().user().has_value());
    EXPECT_FALSE(serviceHasUser(ids::drummerEmail));
    EXPECT_THAT(personalDataOnDisk(), ::testing::IsEmpty()) << "nothing of the account is left in the database file";
    // Exactly the other account's row is left. The sign-out test keeps unsent changes for a later
    // sign-in, but a deleted account has none.
    EXPECT_EQ(database.query("SELECT account FROM failed_requests"), (std::vector<ColumnMap>{{{"account", ids::soloEmail}}}))
        << "the deleted account's changes went with it";
}

TEST_F(AccountChangeRoad, TheKitButtonOffersTheSignUpScreenWhichClosesWithItsEventAndThePresetsOnceSignedIn)
{
    FreePlayScreen freePlay(root(), clock);
    // The page shows the screen without owning it: it belongs to the test, which takes it off
    // again before the end.
    topPage().addAndMakeVisible(freePlay);
    // The task is kept because it stays open as long as the sign-up screen does; it is checked
    // once that screen has closed.
    auto opened = freePlay.editKitPressed();
    settle();
    auto* modal = dynamic_cast<SignUpModalScreen*>(&topPage());
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->location(), SignUpLocation::onboarding);
    ASSERT_NE(modal->bottomWidget(), nullptr);
    tap(*modal->bottomWidget());
    ASSERT_TRUE(drive([&] { return left().routeCount() == 1 && !left().isAnimating(); })) << "\"Close\" closes it";
    ASSERT_EQ(count("skip_log_in_tapped"), 1);
    // Reads the newest event, so closing the screen must log nothing after skip_log_in_tapped.
    EXPECT_EQ(events.events.back().parameters,
              (analytics::AnalyticsParameters{{"location", std::string("SignUpLocation.onboarding")}}));
    EXPECT_TRUE(opened.isDone()) << "the kit button's wait ends with the screen";

    // Taken off the page for the sign-in and put back afterwards, so the same screen object
    // answers the second press. It must look up the account at that moment and not remember the
    // signed-out state.
    topPage().removeChildComponent(&freePlay);
    signIn(ids::drummerEmail, ids::drummerPassword);
    topPage().addAndMakeVisible(freePlay);
    auto grid = freePlay.editKitPressed();
    settle();
    ASSERT_EQ(left().routeCount(), 2u);
    // The grid may be the page itself or a component inside it, so both are accepted; what matters
    // is that it opens in place of the sign-up screen.
    EXPECT_TRUE(dynamic_cast<DrumKitGridScreen*>(&topPage()) != nullptr || findChild<DrumKitGridScreen>(topPage()) != nullptr)
        << "the presets for a verified account";
    // The grid is closed before the screen is detached, which leaves the navigator with its first
    // page when the test ends.
    left().pop();
    settle();
    topPage().removeChildComponent(&freePlay);
}

}  // namespace
}  // namespace kelvanto::testing
