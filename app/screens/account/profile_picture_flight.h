#pragma once
// The profile picture's flight between the profile page's circle and the full-screen view. While
// the full-screen page fades in, the picture grows from the circle's place on screen into the
// full-screen picture's place, its corners going from the circle's radius to square; when the page
// closes it shrinks back the same way, from wherever it is. While it flies, the circle and the
// full-screen view hide their own pictures, so the picture shows once.

#include "screens/account/profile_picture_widget.h"
#include "widgets/navigation/page_routes.h"

namespace kelvanto {

class ProfilePictureFlight : public PageFlight {
public:
    // `destination` is the page of the route this flight goes with.
    ProfilePictureFlight(ProfilePictureWidget& source, ProfilePictureDetailWidget& destination);
    ~ProfilePictureFlight() override;

    void flightMoved(double progress) override;
    double progress() const { return progress_; }
    bool isFlying() const { return progress_ > 0.0 && progress_ < 1.0; }

    // Where the picture is drawn now, in this component's space, and its corner radius.
    juce::Rectangle<float> pictureBounds() const;
    float cornerRadius() const;

    void paint(juce::Graphics& g) override;

private:
    // The circle on the profile page (where it was last seen once that page is gone) and the
    // full-screen picture's place, in this component's space.
    juce::Rectangle<float> sourceBounds() const;
    juce::Rectangle<float> destinationBounds() const;
    void setEndsHidden(bool hidden);

    juce::Component::SafePointer<ProfilePictureWidget> source_;
    juce::Component::SafePointer<ProfilePictureDetailWidget> destination_;
    mutable juce::Rectangle<float> lastSource_;
    double progress_ = 0.0;
};

}  // namespace kelvanto
