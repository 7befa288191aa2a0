#pragma once
// A picture at a web address, drawn through the network image cache: a plain placeholder colour
// while it loads, when it fails, and while it has no address to load; the picture once it
// arrives, covering or filling the view, with rounded corners and an optional darkening.
//
// With a fade, a picture that arrives fades in over the placeholder, and when the address changes
// or the picture goes, the shown picture fades out first (from wherever its fade is). A picture
// already in memory when the view is first laid out shows at once: what is there when a page
// opens is simply there, and only what changes while the player looks fades. The fade runs on the
// frame tick of the task scheduler the view was built under.

#include "services/images/network_image_cache.h"

#include "runtime/AnimationController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kelvanto {

class NetworkImageView : public juce::Component {
public:
    enum class Fit {
        cover,  // scaled to cover the view, keeping its proportions, the overflow cut off
        stretch,  // stretched to fill the view
    };

    struct Style {
        Fit fit = Fit::cover;
        juce::Colour placeholder;
        float cornerRadius = 0.0f;
        // Black drawn over the picture at this opacity (0: none).
        float darkening = 0.0f;
        // How long the picture takes to fade in or out (0: it shows and goes at once).
        runtime::Milliseconds fade{0};
    };

    explicit NetworkImageView(Style style, NetworkImageCache* cache = nullptr);
    ~NetworkImageView() override;

    // The address and the request headers to load it with; none shows the placeholder alone and
    // sends no request. The same source again changes nothing.
    void setSource(std::optional<std::string> url, std::map<std::string, std::string> headers = {});
    const std::optional<std::string>& url() const { return url_; }

    // Whether the picture at the current address has arrived.
    bool hasPicture() const { return picture_.isValid(); }
    bool hasFailed() const { return failed_; }
    // The picture drawn now (while a changed address fades the old one out, the old one) and its
    // opacity; an invalid image and 0 while only the placeholder shows.
    const juce::Image& shownPicture() const { return shown_; }
    float pictureOpacity() const;
    const Style& style() const { return style_; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

private:
    void requestPicture();
    juce::Point<int> pixelSize() const;
    // The picture for the current address arrived (an invalid one: it failed); `fromMemory` when
    // it was held in memory at the request.
    void arrived(const juce::Image& picture, bool fromMemory);
    void fadeOut();
    void fadedOut();

    Style style_;
    NetworkImageCache* cache_;
    std::optional<std::string> url_;
    std::map<std::string, std::string> headers_;
    NetworkImageCache::Ticket ticket_;
    juce::Image picture_;
    juce::Image shown_;
    juce::Point<int> requestedSize_;
    bool failed_ = false;
    bool laidOut_ = false;
    std::unique_ptr<runtime::AnimationController> opacity_;  // only with a fade
    runtime::Subscription opacityListener_;
    runtime::Subscription opacityStatusListener_;
};

}  // namespace kelvanto
