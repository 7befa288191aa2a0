#pragma once
// ProfilePictureSheet: the sheet that rises from the bottom of the window when the player asks to
// change the profile picture: "Delete Current Photo" (only with a picture) and "Choose Photo". A
// tap outside (or Escape) closes it; a cancelled file chooser changes nothing. A chosen file is
// read and turned into an upright square JPEG off the message thread while a busy dialog shows,
// then uploaded. A file refused on this computer (gone, unreadable, no picture, damaged, too
// large) is never sent: the sheet stays open and says why in its own message, so that the player
// can choose another. Failures of the upload close the sheet and show on the profile page, with
// the alert icon unless it is the upload's offline one. The stored picture changes only through
// the user the web service answers, and only a picture that was uploaded counts as changed.

#include "runtime/Task.h"
#include "screens/account/account_context.h"
#include "utils/images/image_manipulation.h"
#include "utils/styles/text_style.h"
#include "widgets/asset_image_view.h"
#include "widgets/text_button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

class ActivityIndicator;

class ProfilePictureSheet : public juce::Component {
public:
    static constexpr int rowHeight = 56;
    static constexpr int bottomGap = 24;
    static constexpr float cornerRadius = 10.0f;

    static constexpr int messageInset = 16;
    static constexpr int messagePadding = 12;
    static constexpr int messageIconSize = 24;
    static constexpr int messageIconGap = 8;

    // The sheet's own messages, for a file refused before anything is sent.
    static constexpr const char* noPhotoMessage = "Couldn't find photo, please try again";
    static constexpr const char* unreadableFileMessage = "This file can't be opened. Choose another photo.";
    static constexpr const char* notAPictureMessage = "This file isn't a picture. Choose a JPEG, PNG or GIF photo.";
    static constexpr const char* damagedPictureMessage = "This picture is damaged and can't be opened. Choose another photo.";
    // The upload's messages, shown on the profile page.
    static constexpr const char* uploadFailedMessage = "Couldn't upload photo, please try again";
    static constexpr const char* tooLargeMessage = "Image too large, try again.";
    static constexpr const char* uploadOfflineMessage = "You are offline. Internet connection is required to upload your photo.";
    static constexpr const char* editOfflineMessage = "You are offline. Internet connection is required to edit your profile.";

    // Opens the sheet over the window that shows `profilePage`, for the stored user's picture.
    static runtime::Task<void> changeProfilePicture(juce::Component& profilePage, AccountContext context);

    ProfilePictureSheet(AccountContext context, bool hasPicture, juce::Component::SafePointer<juce::Component> profilePage);

    // "Choose Photo": pick, convert and upload; the event is logged once the busy dialog closed.
    // One at a time: "Choose Photo" does nothing while a pick or its upload runs.
    void choosePhoto();
    bool isChoosing() const { return choosing_; }
    // The pick ended without an upload (cancelled, or the file is gone).
    void choosingEnded() { choosing_ = false; }
    // "Delete Current Photo": asks first, then removes the picture.
    void deleteProfilePicture();

    size_t entryCount() const { return entries_.size(); }
    TextButton& entry(size_t index) const { return *entries_.at(index); }
    // The entry with this label, or null.
    TextButton* entryLabelled(const juce::String& label) const;
    int preferredHeight() const;

    // The sheet's message for a picture refused on this computer (it names the size limits).
    static juce::String tooLargePictureMessage();
    // The toast for an upload refused with `message`.
    static juce::String uploadFailureMessage(const std::string& message);
    // The sheet's message for a photo that gave no JPEG.
    static juce::String refusalMessage(image_manipulation::PhotoRefusal refusal);

    // Shows why the chosen file was refused (empty: no message); the sheet grows to hold it.
    void showMessage(const juce::String& message);
    const juce::String& message() const { return message_.text(); }
    juce::Rectangle<int> messageBounds() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    int messageHeight(int width) const;

    AccountContext context_;
    juce::Component::SafePointer<juce::Component> profilePage_;
    std::vector<std::unique_ptr<TextButton>> entries_;
    bool choosing_ = false;
    StyledText message_;
    AssetImageView messageIcon_;
};

}  // namespace kelvanto
