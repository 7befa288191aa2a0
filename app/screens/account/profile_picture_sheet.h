#pragma once
// ProfilePictureSheet: the sheet that rises from the bottom of the window when the player asks to
// change the profile picture: "Delete Current Photo" (only with a picture) and "Choose Photo". A
// tap outside (or Escape) closes it; a cancelled file chooser changes nothing. A chosen file is read and turned into an upright square JPEG off the
// message thread while a busy dialog shows, then uploaded; pictures too large to decode safely and
// files that are no picture are refused with a message and nothing is sent. Every message shows on
// the profile page, with the alert icon unless it is the upload's offline one. The stored picture
// changes only through the user the web service answers.

#include "runtime/Task.h"
#include "screens/account/account_context.h"
#include "utils/images/image_manipulation.h"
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

    static constexpr const char* noPhotoMessage = "Couldn't find photo, please try again";
    static constexpr const char* unreadablePhotoMessage = "Couldn't upload photo, please try again";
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

    // The toast for an upload refused with `message`.
    static juce::String uploadFailureMessage(const std::string& message);
    // The toast for a photo that gave no JPEG.
    static juce::String refusalMessage(image_manipulation::PhotoRefusal refusal);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    AccountContext context_;
    juce::Component::SafePointer<juce::Component> profilePage_;
    std::vector<std::unique_ptr<TextButton>> entries_;
    bool choosing_ = false;
};

}  // namespace kelvanto
