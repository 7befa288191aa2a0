/*
 * Draws the moving picture between two places that are measured again at each paint, so a window
 * resized in mid-flight still gets the right path. The route's progress arrives in flightMoved(),
 * which decides in one step whether this component or the two ends show the picture. Both ends are
 * safe pointers, since either page may be deleted during the flight.
 */
#include "screens/account/profile_picture_flight.h"

#include "utils/images/asset_drawing.h"

namespace kelvanto {

ProfilePictureFlight::ProfilePictureFlight(ProfilePictureWidget& source, ProfilePictureDetailWidget& destination)
    : source_(&source),
      destination_(&destination)
{
    setVisible(false);
}

ProfilePictureFlight::~ProfilePictureFlight()
{
    // A flight destroyed halfway would otherwise leave both ends without their pictures.
    setEndsHidden(false);
}

void ProfilePictureFlight::flightMoved(double progress)
{
    progress_ = progress;
    // Exactly 0 and exactly 1 do not count as flying: there the ends show their own pictures
    // again.
    const bool flying = isFlying();
    setEndsHidden(flying);
    setVisible(flying);
    if (flying)
        repaint();
}

void ProfilePictureFlight::setEndsHidden(bool hidden)
{
    if (source_ != nullptr)
        source_->setHiddenForFlight(hidden);
    if (destination_ != nullptr)
        destination_->setHiddenForFlight(hidden);
}

juce::Rectangle<float> ProfilePictureFlight::sourceBounds() const
{
    // Refreshed while the circle exists, so that the last place is still known after it is gone.
    if (source_ != nullptr)
        lastSource_ = getLocalArea(source_.getComponent(), source_->circle()).toFloat();
    return lastSource_;
}

juce::Rectangle<float> ProfilePictureFlight::destinationBounds() const
{
    if (destination_ == nullptr)
        return getLocalBounds().toFloat();
    const auto& picture = destination_->picture();
    return getLocalArea(&picture, picture.getLocalBounds()).toFloat();
}

juce::Rectangle<float> ProfilePictureFlight::pictureBounds() const
{
    const auto from = sourceBounds();
    const auto to = destinationBounds();
    const auto p = static_cast<float>(progress_);
    // At progress 0.25, an x going from 20 to 0 is 15 and a width going from 100 to 400 is 175.
    const auto mix = [p](float a, float b) { return a + (b - a) * p; };
    return {mix(from.getX(), to.getX()), mix(from.getY(), to.getY()), mix(from.getWidth(), to.getWidth()),
            mix(from.getHeight(), to.getHeight())};
}

float ProfilePictureFlight::cornerRadius() const
{
    // A circle on the profile page, square corners full screen.
    const auto from = sourceBounds();
    // A circle 100 wide starts with radius 50 and has 25 at progress 0.5.
    return juce::jmin(from.getWidth(), from.getHeight()) / 2.0f * static_cast<float>(1.0 - progress_);
}

void ProfilePictureFlight::paint(juce::Graphics& g)
{
    const auto area = pictureBounds();
    juce::Path outline;
    outline.addRoundedRectangle(area, cornerRadius());
    g.reduceClipRegion(outline);
    // The sharpest picture at hand: the full-screen view's once it has arrived, else the circle's.
    juce::Image picture;
    if (destination_ != nullptr && destination_->picture().hasPicture())
        picture = destination_->picture().shownPicture();
    else if (source_ != nullptr && source_->picture().hasPicture())
        picture = source_->picture().shownPicture();
    if (!picture.isValid()) {
        drawAssetImage(g, ProfilePictureWidget::placeholderKey, area);
        return;
    }
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    // Fills the whole area and keeps the picture's proportions; what sticks out is cut by the clip
    // set above.
    g.drawImage(picture, area, juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination);
}

}  // namespace kelvanto
