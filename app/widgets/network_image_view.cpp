#include "widgets/network_image_view.h"

#include "utils/platform/media_query_extension.h"

namespace kelvanto {

NetworkImageView::NetworkImageView(Style style, NetworkImageCache* cache) : style_(style), cache_(cache)
{
    setInterceptsMouseClicks(false, false);
}

NetworkImageView::~NetworkImageView() = default;

void NetworkImageView::setSource(std::optional<std::string> url, std::map<std::string, std::string> headers)
{
    if (url == url_ && headers == headers_)
        return;
    url_ = std::move(url);
    headers_ = std::move(headers);
    ticket_ = {};
    picture_ = {};
    failed_ = false;
    requestedSize_ = {};
    requestPicture();
    repaint();
}

juce::Point<int> NetworkImageView::pixelSize() const
{
    const double ratio = MediaQueryExtension::devicePixelRatio(this);
    return {juce::roundToInt(getWidth() * ratio), juce::roundToInt(getHeight() * ratio)};
}

void NetworkImageView::requestPicture()
{
    const auto size = pixelSize();
    if (!url_ || getWidth() <= 0 || getHeight() <= 0 || size == requestedSize_)
        return;
    requestedSize_ = size;
    auto& cache = cache_ != nullptr ? *cache_ : NetworkImageCache::shared();
    if (auto held = cache.cached(*url_, size); held.isValid()) {
        picture_ = held;
        failed_ = false;
        return;
    }
    ticket_ = cache.load(*url_, headers_, size, [this](const juce::Image& picture) {
        // The ticket is dropped with this view, so the delivery never reaches a view that is gone.
        picture_ = picture;
        failed_ = !picture.isValid();
        repaint();
    });
}

void NetworkImageView::resized() { requestPicture(); }

void NetworkImageView::parentHierarchyChanged() { requestPicture(); }

void NetworkImageView::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    juce::Path outline;
    outline.addRoundedRectangle(area, style_.cornerRadius);
    if (!picture_.isValid()) {
        g.setColour(style_.placeholder);
        g.fillPath(outline);
        return;
    }
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(outline);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    const auto placement = style_.fit == Fit::cover ? juce::RectanglePlacement(juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination)
                                                    : juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit);
    g.drawImage(picture_, area, placement);
    if (style_.darkening > 0.0f) {
        g.setColour(juce::Colours::black.withAlpha(style_.darkening));
        g.fillRect(area);
    }
}

}  // namespace kelvanto
