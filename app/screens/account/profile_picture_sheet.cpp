/*
 * Lets the player replace or delete the profile picture from a sheet at the bottom of the window.
 * changeProfilePicture() pushes the sheet on a route; choosePhoto() starts pickAndUpload(), which
 * awaits the file chooser, shows a busy dialog and has computeImage() convert and upload the file,
 * while deletion goes through a confirmation to removePicture(). These coroutines can outlive the
 * sheet, so they hold safe pointers and test them after each wait. Problems with the file are told
 * in the sheet, failed requests in a toast on the profile page.
 */
#include "screens/account/profile_picture_sheet.h"

#include "runtime/Curves.h"
#include "screens/account/account_form_page.h"
#include "screens/account/image_file_picker.h"
#include "screens/account/validation_widget.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/error_response.h"
#include "services/api/user_api_service.h"
#include "state/drum_kit_model.h"
#include "state/notes_model.h"
#include "state/user_model.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/dialogs/activity_indicator.h"
#include "widgets/dialogs/confirmation_dialogs.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/kelvanto_toast.h"
#include "widgets/navigation/navigator.h"

#include <cmath>

namespace kelvanto {
namespace {

// A sheet that rises from the bottom edge over a barrier of black at 54 %; a tap on the barrier
// closes it.
class BottomSheetRoute : public Route {
public:
    static constexpr runtime::Milliseconds duration{300};

    explicit BottomSheetRoute(std::unique_ptr<ProfilePictureSheet> sheet)
        : Route(std::move(sheet))
    {
    }

    runtime::Milliseconds transitionDuration() const override { return duration; }
    void layoutPage(juce::Component& page, juce::Rectangle<int> area, double t) override
    {
        // The height is asked for at each layout, since a message makes the sheet taller. In an
        // area 600 high, a sheet of 120 has its top at 480.
        const int height = juce::jmin(area.getHeight(), static_cast<ProfilePictureSheet&>(page).preferredHeight());
        page.setBounds(area.withTop(area.getBottom() - height));
        // The bounds stay at the final place and only the transform moves: at t = 0 the sheet is
        // shifted down by its full height, out of view, and at t = 1 not at all.
        const double hidden = 1.0 - runtime::Curves::easeOut.transform(t);
        page.setTransform(juce::AffineTransform::translation(0.0f, static_cast<float>(std::round(hidden * height))));
    }
    juce::Colour barrierColour() const override { return juce::Colour(0x8A000000); }
    bool barrierDismissible() const override { return true; }
    bool isOpaque() const override { return false; }
};

constexpr const char* messageIconKey = "assets/images/account/validation-error.png";

TextStyle messageStyle()
{
    return text_themes::textTheme.bodyText1.withColour(ValidationWidget::foreground(ValidationState::error));
}

void closeSheet(juce::Component::SafePointer<ProfilePictureSheet> sheet)
{
    if (sheet != nullptr)
        Navigator::closeRouteHolding(*sheet);
}

// A failure to tell on the profile page: the network's, or the picture's own (no network icon).
struct PictureToast {
    juce::String message;
    ToastIcon icon;
};

// A toast on the profile page (the sheet may be gone by then).
void toastOn(juce::Component::SafePointer<juce::Component> page, const PictureToast& toast)
{
    if (page != nullptr)
        KelvantoToast::showToast(page.getComponent(), toast.message, toast.icon);
}

// Reads and converts the chosen file: the JPEG, or the sheet's message saying why there is none.
struct ConvertedPhoto {
    std::optional<juce::MemoryBlock> jpeg;
    juce::String refusal;
};

runtime::Task<ConvertedPhoto> convert(juce::File path)
{
    // Exceptions end here as a refusal text, so computeImage() has a single failure to test: no
    // JPEG.
    try {
        auto prepared = co_await image_manipulation::fixOrientationAsync(path);
        if (prepared.jpeg)
            co_return ConvertedPhoto{std::move(prepared.jpeg), {}};
        co_return ConvertedPhoto{std::nullopt, ProfilePictureSheet::refusalMessage(prepared.refusal)};
    } catch (...) {
        // The file could not be read (gone meanwhile, no permission).
        co_return ConvertedPhoto{std::nullopt, ProfilePictureSheet::unreadableFileMessage};
    }
}

// Converts and uploads; closes the busy dialog whatever happens. A refused file leaves the sheet
// open with its message; an upload, done or failed, closes it. True when the picture was uploaded.
// (Free coroutines: their arguments live in their own frames, and they outlive the sheet.)
runtime::Task<bool> computeImage(juce::File path, juce::Component::SafePointer<ProfilePictureSheet> sheet,
                                 juce::Component::SafePointer<ActivityIndicator> dialog,
                                 juce::Component::SafePointer<juce::Component> page, AccountContext context)
{
    const auto converted = co_await convert(path);
    if (!converted.jpeg) {
        // pickAndUpload() waits for this dialog to end before it looks at the result, so both the
        // refusal and the upload path must close it.
        if (dialog != nullptr)
            dialog->close();
        if (sheet != nullptr) {
            sheet->choosingEnded();
            sheet->showMessage(converted.refusal);
        }
        co_return false;
    }
    std::optional<PictureToast> toast;
    try {
        const auto& jpeg = *converted.jpeg;
        // The size is passed along because JPEG data contains zero bytes, at which a plain C
        // string would end.
        co_await UserApiService::uploadPhoto(context.user(), &context.drumKit(), context.notes(),
                                             std::string(static_cast<const char*>(jpeg.getData()), jpeg.getSize()));
    } catch (const ErrorResponse& error) {
        const auto message = ProfilePictureSheet::uploadFailureMessage(error.message());
        // The icon follows from the chosen text: "file-too-large" gets the alert, any other error
        // response reads as offline and gets the connection icon.
        toast = PictureToast{
            message, message == ProfilePictureSheet::uploadOfflineMessage ? ToastIcon::connectionIssue : ToastIcon::alert};
    } catch (...) {
        toast = PictureToast{ProfilePictureSheet::uploadFailedMessage, ToastIcon::alert};
    }
    if (dialog != nullptr)
        dialog->close();
    // The sheet goes first, so the toast on the page below is not covered by it.
    closeSheet(sheet);
    if (toast)
        toastOn(page, *toast);
    // No toast means that the upload threw nothing, which is the only case reported as a change.
    co_return !toast;
}

runtime::Task<void> pickAndUpload(juce::Component::SafePointer<ProfilePictureSheet> sheet,
                                  juce::Component::SafePointer<juce::Component> page, AccountContext context)
{
    const auto path = co_await ImageFilePicker::current().pickImage();
    // The chooser can stay open for long; if the sheet was closed meanwhile, the picked file is
    // dropped.
    if (sheet == nullptr)
        co_return;
    // A cancelled chooser is the player's choice: nothing to say, the sheet stays open.
    if (!path) {
        sheet->choosingEnded();
        co_return;
    }
    // A chooser can return a path that no longer exists, or a typed name that never did.
    if (!path->exists()) {
        sheet->choosingEnded();
        sheet->showMessage(ProfilePictureSheet::noPhotoMessage);
        co_return;
    }
    auto indicator = std::make_unique<ActivityIndicator>("Uploading photo");
    // Taken before the move below: the dialog object stays the same while its ownership passes on,
    // and the pointer turns null once it is deleted.
    juce::Component::SafePointer<ActivityIndicator> dialog(indicator.get());
    // The dialog is shown before the work starts, so that even a file refused at once finds an
    // open dialog to close.
    auto shown = showKelvantoDialog(*sheet, std::move(indicator), false);
    auto uploaded = computeImage(*path, sheet, dialog, page, context);
    try {
        // An error from the dialog is swallowed so that the upload's result is still awaited.
        co_await std::move(shown);
    } catch (...) {
    }
    // Only a picture that reached the web service is a change; a refused file or a failed upload
    // changed nothing.
    bool changed = false;
    try {
        changed = co_await std::move(uploaded);
    } catch (...) {
    }
    if (sheet != nullptr)
        sheet->choosingEnded();
    if (changed)
        analytics::AnalyticsController::instance().profilePictureChanged(ImageSource::gallery);
}

// Removes the picture; a failure is told on the profile page like every picture message, and the
// sheet stays open for another try.
runtime::Task<void> removePicture(juce::Component::SafePointer<ProfilePictureSheet> sheet,
                                  juce::Component::SafePointer<juce::Component> page, AccountContext context)
{
    // Any failure, whatever its kind, gets the same message, and the early return skips both the
    // analytics event and the closing of the sheet.
    try {
        co_await UserApiService::removePhoto(context.user(), &context.drumKit(), context.notes());
    } catch (...) {
        toastOn(page, PictureToast{ProfilePictureSheet::editOfflineMessage, ToastIcon::alert});
        co_return;
    }
    analytics::AnalyticsController::instance().deletedProfilePicture();
    closeSheet(sheet);
}

}  // namespace

juce::String ProfilePictureSheet::uploadFailureMessage(const std::string& message)
{
    // Only this one code has its own wording; any other text, an empty one included, is told as
    // being offline.
    return message == "file-too-large" ? tooLargeMessage : uploadOfflineMessage;
}

juce::String ProfilePictureSheet::tooLargePictureMessage()
{
    constexpr auto bytesPerMegabyte = 1024 * 1024;
    constexpr auto pixelsPerMegapixel = 1'000'000;
    // Built from the limits themselves, so the text follows when they change. A limit of
    // 10,485,760 bytes would read as 10 MB, and 25,000,000 pixels as 25 megapixels.
    return "This picture is too large. Choose one of at most " +
        juce::String(image_manipulation::maximumFileBytes / bytesPerMegabyte) + " MB and " +
        juce::String(static_cast<juce::int64>(image_manipulation::maximumPixels / pixelsPerMegapixel)) + " megapixels.";
}

juce::String ProfilePictureSheet::refusalMessage(image_manipulation::PhotoRefusal refusal)
{
    // There is no default case, so a compiler can warn when a new refusal is added. A missing JPEG
    // with refusal none still needs a text and gets the "not a picture" one.
    switch (refusal) {
    case image_manipulation::PhotoRefusal::tooLarge:
        return tooLargePictureMessage();
    case image_manipulation::PhotoRefusal::damaged:
        return damagedPictureMessage;
    case image_manipulation::PhotoRefusal::none:
    case image_manipulation::PhotoRefusal::notAPicture:
        break;
    }
    return notAPictureMessage;
}

runtime::Task<void> ProfilePictureSheet::changeProfilePicture(juce::Component& profilePage, AccountContext context)
{
    auto* navigator = windowNavigator(profilePage);
    // Without a navigator there is nowhere to show the sheet: the caller gets a task that is
    // already done instead of one that never ends.
    if (navigator == nullptr)
        return runtime::completedTask();
    const auto& user = context.user().user();
    // No user, no URL and an empty URL all count as having no picture, and the sheet then has no
    // delete row.
    const bool hasPicture = user && user->profilePictureUrl && !user->profilePictureUrl->empty();
    return navigator->push(std::make_unique<BottomSheetRoute>(
        std::make_unique<ProfilePictureSheet>(context, hasPicture, juce::Component::SafePointer<juce::Component>(&profilePage))));
}

ProfilePictureSheet::ProfilePictureSheet(AccountContext context, bool hasPicture,
                                         juce::Component::SafePointer<juce::Component> profilePage)
    : context_(context),
      profilePage_(profilePage),
      messageIcon_(messageIconKey, juce::Rectangle<float>(0, 0, messageIconSize, messageIconSize))
{
    // Added without being made visible; showMessage() shows it together with a text.
    addChildComponent(messageIcon_);
    const auto style = text_themes::textTheme.subtitle1;
    if (hasPicture)
        entries_.push_back(std::make_unique<TextButton>("Delete Current Photo", style.withColour(Theme::accentRed),
                                                        juce::Justification::centred, [this] { deleteProfilePicture(); }));
    // This row is added in either case, so entries_ is never empty, which paint() needs when it
    // takes the first entry.
    entries_.push_back(std::make_unique<TextButton>("Choose Photo", style.withColour(Theme::titleGrey),
                                                    juce::Justification::centred, [this] { choosePhoto(); }));
    for (auto& entry : entries_)
        addAndMakeVisible(*entry);
}

TextButton* ProfilePictureSheet::entryLabelled(const juce::String& label) const
{
    for (const auto& entry : entries_)
        if (entry->label() == label)
            return entry.get();
    return nullptr;
}

void ProfilePictureSheet::choosePhoto()
{
    // A second click while the chooser is open (or the upload runs) starts nothing.
    if (choosing_)
        return;
    // Set before the coroutine starts: one that ended at once would otherwise report its end first
    // and then be marked as still choosing.
    choosing_ = true;
    // A refusal of the previous file must not stand beside a new choice.
    showMessage({});
    static_cast<void>(pickAndUpload(juce::Component::SafePointer<ProfilePictureSheet>(this), profilePage_, context_));
}

void ProfilePictureSheet::deleteProfilePicture()
{
    // The confirmation's callback takes copies and a safe pointer instead of `this`, since the
    // sheet may be gone when the player answers.
    juce::Component::SafePointer<ProfilePictureSheet> self(this);
    auto context = context_;
    static_cast<void>(showKelvantoDialog(*this, std::make_unique<DeleteConfirmationDialog>([self, page = profilePage_, context] {
        static_cast<void>(removePicture(self, page, context));
    })));
}

void ProfilePictureSheet::showMessage(const juce::String& message)
{
    if (message == message_.text())
        return;
    // Stored before the resize below, because preferredHeight() measures message_.
    message_ = StyledText(message, messageStyle());
    messageIcon_.setVisible(message.isNotEmpty());
    // Grows or shrinks upwards: the rows stay where the pointer is, at the bottom of the window.
    const auto bottom = getBottom();
    setBounds(getBounds().withHeight(preferredHeight()).withBottomY(bottom));
    // setBounds() calls resized() only when the size changes. Another message of the same height
    // still needs its text laid out, hence the direct call.
    resized();
    repaint();
}

int ProfilePictureSheet::messageHeight(int width) const
{
    if (message_.text().isEmpty())
        return 0;
    // Measures a copy, so that asking for a height leaves the layout used for drawing alone.
    auto text = message_;
    // This width must match the one resized() lays the text out in, or the box would be too short
    // or too tall for its lines. The floor of 1 covers a sheet that has no width yet.
    text.layout(
        static_cast<float>(juce::jmax(1, width - 2 * (messageInset + messagePadding) - messageIconSize - messageIconGap)));
    // A one-line text lower than the icon still gets the icon's height. The inset added last is
    // the gap between the box and the first row.
    return juce::jmax(messageIconSize, static_cast<int>(std::ceil(text.height()))) + 2 * messagePadding + messageInset;
}

juce::Rectangle<int> ProfilePictureSheet::messageBounds() const
{
    const auto height = messageHeight(getWidth());
    if (height == 0)
        return {};
    // Takes that gap off again, so the box itself is only the icon or text and its padding, 8
    // below the sheet's top.
    return juce::Rectangle<int>(0, 8, getWidth(), height).withTrimmedBottom(messageInset).reduced(messageInset, 0);
}

int ProfilePictureSheet::preferredHeight() const
{
    // Must add up to what resized() hands out: 8 at the top, the message, the rows, and bottomGap
    // left over below them.
    return static_cast<int>(entries_.size()) * rowHeight + bottomGap + 8 + messageHeight(getWidth());
}

void ProfilePictureSheet::paint(juce::Graphics& g)
{
    g.setColour(Theme::white);
    const auto bounds = getLocalBounds().toFloat();
    // Rounded at the top only: the bottom runs past the window's edge.
    g.fillRoundedRectangle(bounds.withHeight(bounds.getHeight() + cornerRadius), cornerRadius);
    const auto message = messageBounds();
    if (!message.isEmpty()) {
        g.setColour(ValidationWidget::background(ValidationState::error));
        g.fillRoundedRectangle(message.toFloat(), ValidationWidget::cornerRadius);
        // The same insets as in resized(), so the text starts to the right of the icon and its
        // lines fit.
        const auto text = message.reduced(messagePadding).withTrimmedLeft(messageIconSize + messageIconGap).toFloat();
        message_.draw(g, {text.getX(), text.getCentreY() - message_.height() / 2.0f});
    }
    g.setColour(Theme::tabBarBorder);
    const auto rowsTop = static_cast<float>(entries_.front()->getY());
    // Starts at 1 to draw lines between rows only: two rows get one line, a single row none. They
    // are counted from the first row's place, so they move down with it when a message appears.
    for (size_t i = 1; i < entries_.size(); ++i)
        g.fillRect(16.0f, rowsTop + static_cast<float>(i * rowHeight), bounds.getWidth() - 32.0f, 1.0f);
}

void ProfilePictureSheet::resized()
{
    const auto message = messageBounds();
    if (!message.isEmpty()) {
        message_.layout(static_cast<float>(message.getWidth() - 2 * messagePadding - messageIconSize - messageIconGap));
        messageIcon_.setBounds(message.reduced(messagePadding)
                                   .removeFromLeft(messageIconSize)
                                   .withSizeKeepingCentre(messageIconSize, messageIconSize));
    }
    // With no message messageHeight() is 0 and the rows begin 8 below the top.
    auto area = getLocalBounds().withTrimmedTop(8 + messageHeight(getWidth()));
    for (auto& entry : entries_)
        entry->setBounds(area.removeFromTop(rowHeight));
}

}  // namespace kelvanto
