#pragma once
// A picture at a web address, drawn through the network image cache: a plain placeholder colour
// while it loads, when it fails, and while it has no address to load; the picture once it
// arrives, covering or filling the view, with rounded corners and an optional darkening.

#include "services/images/network_image_cache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <optional>
#include <string>

namespace kelvanto {

class NetworkImageView : public juce::Component {
public:
    enum class Fit {
        cover,    // scaled to cover the view, keeping its proportions, the overflow cut off
        stretch,  // stretched to fill the view
    };

    struct Style {
        Fit fit = Fit::cover;
        juce::Colour placeholder;
        float cornerRadius = 0.0f;
        // Black drawn over the picture at this opacity (0: none).
        float darkening = 0.0f;
    };

    explicit NetworkImageView(Style style, NetworkImageCache* cache = nullptr);
    ~NetworkImageView() override;

    // The address and the request headers to load it with; none shows the placeholder alone and
    // sends no request. The same source again changes nothing.
    void setSource(std::optional<std::string> url, std::map<std::string, std::string> headers = {});
    const std::optional<std::string>& url() const { return url_; }

    bool hasPicture() const { return picture_.isValid(); }
    bool hasFailed() const { return failed_; }
    const Style& style() const { return style_; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

private:
    void requestPicture();
    juce::Point<int> pixelSize() const;

    Style style_;
    NetworkImageCache* cache_;
    std::optional<std::string> url_;
    std::map<std::string, std::string> headers_;
    NetworkImageCache::Ticket ticket_;
    juce::Image picture_;
    juce::Point<int> requestedSize_;
    bool failed_ = false;
};

}  // namespace kelvanto
