#pragma once
// The player's picture on the profile page and full screen:
// - ProfilePictureWidget: 120 x 120 points, centred, clipped to a circle; the placeholder picture
//   while there is no address or while the picture loads, the picture fading in over it in
//   100 ms once it arrives and out in 100 ms when it changes or goes. With a picture, a tap opens
//   it full screen, the picture growing from the circle into the full-screen view; the
//   placeholder takes no taps.
// - ProfilePictureDetailWidget: the picture centred over black; a tap or the end of a drag closes it.

#include "widgets/network_image_view.h"
#include "widgets/pressable.h"

#include <optional>
#include <string>

namespace kelvanto {

class ProfilePictureWidget : public Pressable {
public:
    static constexpr int side = 120;
    static constexpr runtime::Milliseconds fade{100};
    static constexpr const char* placeholderKey = "assets/images/account/profile-picture-placeholder.png";

    explicit ProfilePictureWidget(std::optional<std::string> url, NetworkImageCache* cache = nullptr);

    void setUrl(std::optional<std::string> url);
    const std::optional<std::string>& url() const { return url_; }
    NetworkImageView& picture() { return picture_; }
    const NetworkImageView& picture() const { return picture_; }
    juce::Rectangle<int> circle() const;

    // While the picture flies to or from the full-screen view, the circle shows nothing: the
    // flying picture stands for it.
    void setHiddenForFlight(bool hidden);
    bool isHiddenForFlight() const { return hiddenForFlight_; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool hitTest(int x, int y) override;

protected:
    // A circle along the picture's edge.
    juce::Rectangle<float> focusRingArea() const override;
    float focusRingRadius() const override;

private:
    void openDetail();

    std::optional<std::string> url_;
    NetworkImageCache* cache_;
    NetworkImageView picture_;
    bool hiddenForFlight_ = false;
};

class ProfilePictureDetailWidget : public juce::Component {
public:
    explicit ProfilePictureDetailWidget(std::string url, NetworkImageCache* cache = nullptr);

    NetworkImageView& picture() { return picture_; }
    const NetworkImageView& picture() const { return picture_; }

    // The same for the full-screen picture while the flying picture stands for it.
    void setHiddenForFlight(bool hidden);

    void resized() override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    NetworkImageView picture_;
};

}  // namespace kelvanto
