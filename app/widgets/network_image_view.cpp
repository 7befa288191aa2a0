/*
 * Requests a picture from the cache at the view's size in device pixels and draws it over a
 * placeholder. Both a memory hit and a later delivery end in arrived(). There picture_ becomes the
 * current address's picture, while shown_ is the one being drawn. They differ while an old picture
 * fades out: arrived() then leaves shown_ alone, and fadedOut() brings in the waiting picture.
 * Without a fade there is no controller and shown_ takes each arrival directly.
 */
#include "widgets/network_image_view.h"

#include "runtime/Task.h"
#include "utils/platform/media_query_extension.h"

namespace kelvanto {

NetworkImageView::NetworkImageView(Style style, NetworkImageCache* cache)
    : style_(style),
      cache_(cache)
{
    setInterceptsMouseClicks(false, false);
    if (style_.fade > runtime::Milliseconds(0)) {
        opacity_ = std::make_unique<runtime::AnimationController>(runtime::taskScheduler(), style_.fade);
        opacityListener_ = opacity_->addListener([this] { repaint(); });
        opacityStatusListener_ = opacity_->addStatusListener([this](runtime::AnimationStatus status) {
            if (status == runtime::AnimationStatus::dismissed)
                fadedOut();
        });
    }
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
    // Cleared because requestPicture() skips a size it has already asked for, even when the
    // address is new.
    requestedSize_ = {};
    // Must come before the request: a picture held in memory arrives within that call, and
    // arrived() has to find the fade-out already running.
    fadeOut();
    requestPicture();
    repaint();
}

float NetworkImageView::pictureOpacity() const
{
    if (!shown_.isValid())
        return 0.0f;
    return opacity_ ? static_cast<float>(opacity_->value()) : 1.0f;
}

juce::Point<int> NetworkImageView::pixelSize() const
{
    const double ratio = MediaQueryExtension::devicePixelRatio(this);
    return {juce::roundToInt(getWidth() * ratio), juce::roundToInt(getHeight() * ratio)};
}

void NetworkImageView::requestPicture()
{
    const auto size = pixelSize();
    // A view without a size waits for resized(). A failed picture is not requested again until the
    // pixel size or the source changes.
    if (!url_ || getWidth() <= 0 || getHeight() <= 0 || size == requestedSize_)
        return;
    requestedSize_ = size;
    auto& cache = cache_ != nullptr ? *cache_ : NetworkImageCache::shared();
    if (auto held = cache.cached(*url_, size); held.isValid()) {
        arrived(held, true);
        return;
    }
    ticket_ = cache.load(*url_, headers_, size, [this](const juce::Image& picture) {
        // The ticket is dropped with this view, so the delivery never reaches a view that is gone.
        arrived(picture, false);
    });
}

void NetworkImageView::arrived(const juce::Image& picture, bool fromMemory)
{
    picture_ = picture;
    failed_ = !picture.isValid();
    repaint();
    if (!opacity_) {
        shown_ = picture_;
        return;
    }
    // The previous address's picture is still fading out: this one follows once it has gone.
    if (opacity_->status() == runtime::AnimationStatus::reverse)
        return;
    if (!picture_.isValid()) {
        fadeOut();
        // A failed reload at a new size also takes the old picture away, through the fade.
        return;
    }
    // The same picture again, decoded for a new size: it takes the old one's place as it is.
    if (shown_.isValid()) {
        // The opacity is left alone, so a fade-in that has reached 0.4 carries on from there with
        // the new picture.
        shown_ = picture_;
        return;
    }
    shown_ = picture_;
    if (fromMemory && !laidOut_)
        opacity_->setValue(1.0);
    else
        opacity_->forward(0.0);
}

void NetworkImageView::fadeOut()
{
    // With nothing visible there is no fade to wait for, so the picture is dropped at once.
    if (!opacity_ || opacity_->value() <= 0.0) {
        shown_ = {};
        if (opacity_)
            opacity_->setValue(0.0);
        return;
    }
    opacity_->reverse();
}

void NetworkImageView::fadedOut()
{
    shown_ = {};
    repaint();
    // The picture at the new address, when it arrived while the old one faded out.
    if (picture_.isValid()) {
        shown_ = picture_;
        opacity_->forward(0.0);
    }
}

void NetworkImageView::resized()
{
    requestPicture();
    // Set after the request, so that a picture found in memory during the first layout still
    // counts as early and appears without a fade.
    if (!getLocalBounds().isEmpty())
        laidOut_ = true;
}

void NetworkImageView::parentHierarchyChanged()
{
    // The pixel ratio is looked up through this view and may differ under a new parent; an
    // unchanged pixel size requests nothing.
    requestPicture();
}

void NetworkImageView::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    juce::Path outline;
    outline.addRoundedRectangle(area, style_.cornerRadius);
    const float opacity = pictureOpacity();
    if (opacity < 1.0f) {
        g.setColour(style_.placeholder);
        g.fillPath(outline);
    }
    if (opacity <= 0.0f)
        return;
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(outline);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    const auto placement = style_.fit == Fit::cover
        ? juce::RectanglePlacement(juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination)
        : juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit);
    g.setOpacity(opacity);
    g.drawImage(shown_, area, placement);
    if (style_.darkening > 0.0f) {
        // The darkening fades with the picture: 0.4 at half opacity is drawn as 0.2.
        g.setColour(juce::Colours::black.withAlpha(style_.darkening * opacity));
        g.fillRect(area);
    }
}

}  // namespace kelvanto
