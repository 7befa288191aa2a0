#include "screens/account/profile_picture_sheet.h"

#include "runtime/Curves.h"
#include "screens/account/account_form_page.h"
#include "screens/account/image_file_picker.h"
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
        const int height = juce::jmin(area.getHeight(), static_cast<ProfilePictureSheet&>(page).preferredHeight());
        page.setBounds(area.withTop(area.getBottom() - height));
        const double hidden = 1.0 - runtime::Curves::easeOut.transform(t);
        page.setTransform(juce::AffineTransform::translation(0.0f, static_cast<float>(std::round(hidden * height))));
    }
    juce::Colour barrierColour() const override { return juce::Colour(0x8A000000); }
    bool barrierDismissible() const override { return true; }
    bool isOpaque() const override { return false; }
};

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

// Converts and uploads; closes the busy dialog and the sheet whatever happens (free coroutines:
// their arguments live in their own frames, and they outlive the sheet).
runtime::Task<void> computeImage(juce::File path, juce::Component::SafePointer<ProfilePictureSheet> sheet,
                                 juce::Component::SafePointer<ActivityIndicator> dialog,
                                 juce::Component::SafePointer<juce::Component> page, AccountContext context)
{
    std::optional<PictureToast> toast;
    try {
        const auto prepared = co_await image_manipulation::fixOrientationAsync(path);
        if (!prepared.jpeg) {
            toast = PictureToast{ProfilePictureSheet::refusalMessage(prepared.refusal), ToastIcon::alert};
        } else {
            const auto& jpeg = *prepared.jpeg;
            co_await UserApiService::uploadPhoto(context.user(), &context.drumKit(), context.notes(),
                                                 std::string(static_cast<const char*>(jpeg.getData()), jpeg.getSize()));
        }
    } catch (const ErrorResponse& error) {
        const auto message = ProfilePictureSheet::uploadFailureMessage(error.message());
        toast = PictureToast{
            message, message == ProfilePictureSheet::uploadOfflineMessage ? ToastIcon::connectionIssue : ToastIcon::alert};
    } catch (...) {
        // The file could not be read (gone, no permission).
        toast = PictureToast{ProfilePictureSheet::unreadablePhotoMessage, ToastIcon::alert};
    }
    if (dialog != nullptr)
        dialog->close();
    closeSheet(sheet);
    if (toast)
        toastOn(page, *toast);
}

runtime::Task<void> pickAndUpload(juce::Component::SafePointer<ProfilePictureSheet> sheet,
                                  juce::Component::SafePointer<juce::Component> page, AccountContext context)
{
    const auto path = co_await ImageFilePicker::current().pickImage();
    if (sheet == nullptr)
        co_return;
    // A cancelled chooser is the player's choice: nothing to say, the sheet stays open.
    if (!path) {
        sheet->choosingEnded();
        co_return;
    }
    if (!path->exists()) {
        sheet->choosingEnded();
        toastOn(page, PictureToast{ProfilePictureSheet::noPhotoMessage, ToastIcon::alert});
        co_return;
    }
    auto indicator = std::make_unique<ActivityIndicator>("Uploading photo");
    juce::Component::SafePointer<ActivityIndicator> dialog(indicator.get());
    auto shown = showKelvantoDialog(*sheet, std::move(indicator), false);
    static_cast<void>(computeImage(*path, sheet, dialog, page, context));
    try {
        co_await std::move(shown);
    } catch (...) {
    }
    analytics::AnalyticsController::instance().profilePictureChanged(ImageSource::gallery);
}

// Removes the picture; a failure is told on the profile page like every picture message, and the
// sheet stays open for another try.
runtime::Task<void> removePicture(juce::Component::SafePointer<ProfilePictureSheet> sheet,
                                  juce::Component::SafePointer<juce::Component> page, AccountContext context)
{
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
    return message == "file-too-large" ? tooLargeMessage : uploadOfflineMessage;
}

juce::String ProfilePictureSheet::refusalMessage(image_manipulation::PhotoRefusal refusal)
{
    return refusal == image_manipulation::PhotoRefusal::tooLarge ? tooLargeMessage : unreadablePhotoMessage;
}

runtime::Task<void> ProfilePictureSheet::changeProfilePicture(juce::Component& profilePage, AccountContext context)
{
    auto* navigator = windowNavigator(profilePage);
    if (navigator == nullptr)
        return runtime::completedTask();
    const auto& user = context.user().user();
    const bool hasPicture = user && user->profilePictureUrl && !user->profilePictureUrl->empty();
    return navigator->push(std::make_unique<BottomSheetRoute>(
        std::make_unique<ProfilePictureSheet>(context, hasPicture, juce::Component::SafePointer<juce::Component>(&profilePage))));
}

ProfilePictureSheet::ProfilePictureSheet(AccountContext context, bool hasPicture,
                                         juce::Component::SafePointer<juce::Component> profilePage)
    : context_(context),
      profilePage_(profilePage)
{
    const auto style = text_themes::textTheme.subtitle1;
    if (hasPicture)
        entries_.push_back(std::make_unique<TextButton>("Delete Current Photo", style.withColour(Theme::accentRed),
                                                        juce::Justification::centred, [this] { deleteProfilePicture(); }));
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
    choosing_ = true;
    static_cast<void>(pickAndUpload(juce::Component::SafePointer<ProfilePictureSheet>(this), profilePage_, context_));
}

void ProfilePictureSheet::deleteProfilePicture()
{
    juce::Component::SafePointer<ProfilePictureSheet> self(this);
    auto context = context_;
    static_cast<void>(showKelvantoDialog(*this, std::make_unique<DeleteConfirmationDialog>([self, page = profilePage_, context] {
        static_cast<void>(removePicture(self, page, context));
    })));
}

int ProfilePictureSheet::preferredHeight() const
{
    return static_cast<int>(entries_.size()) * rowHeight + bottomGap + 8;
}

void ProfilePictureSheet::paint(juce::Graphics& g)
{
    g.setColour(Theme::white);
    const auto bounds = getLocalBounds().toFloat();
    // Rounded at the top only: the bottom runs past the window's edge.
    g.fillRoundedRectangle(bounds.withHeight(bounds.getHeight() + cornerRadius), cornerRadius);
    g.setColour(Theme::tabBarBorder);
    for (size_t i = 1; i < entries_.size(); ++i)
        g.fillRect(16.0f, 8.0f + static_cast<float>(i * rowHeight), bounds.getWidth() - 32.0f, 1.0f);
}

void ProfilePictureSheet::resized()
{
    auto area = getLocalBounds().withTrimmedTop(8);
    for (auto& entry : entries_)
        entry->setBounds(area.removeFromTop(rowHeight));
}

}  // namespace kelvanto
