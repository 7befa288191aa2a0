/*
 * Holds the geometry and drawing that sliders share. A track rectangle is cut from the slider's
 * box first; the conversions between value and x, and the track painting, then work on that
 * rectangle in the same coordinates. The thumb is a separate picture, loaded once by its user and
 * drawn centred on a given point.
 */
#include "widgets/scrubbers/slider_images.h"

#include "utils/images/image_loader.h"
#include "widgets/scrubbers/rounded_corners.h"
#include "widgets/scrubbers/vertical_gradient.h"

#include <algorithm>

namespace kelvanto::slider_images {

juce::Rectangle<float> trackRectangle(juce::Rectangle<float> box, float horizontalInset, float trackHeight)
{
    // A 300 x 28 box at the origin with inset 14 and track height 16 gives x = 14, y = 14 - 8 = 6
    // and width 272.
    const float width = box.getWidth() - 2.0f * horizontalInset;
    if (width <= 0.0f || trackHeight <= 0.0f)
        return {};
    return {box.getX() + horizontalInset, box.getCentreY() - trackHeight / 2.0f, width, trackHeight};
}

float thumbCentreX(juce::Rectangle<float> track, double value)
{
    return track.getX() + track.getWidth() * static_cast<float>(juce::jlimit(0.0, 1.0, value));
}

double valueAt(juce::Rectangle<float> track, float x)
{
    // An empty track would divide by zero, so it reads as value 0.
    if (track.getWidth() <= 0.0f)
        return 0.0;
    return juce::jlimit(0.0, 1.0, static_cast<double>((x - track.getX()) / track.getWidth()));
}

void paintTrackImage(juce::Graphics& g, juce::Rectangle<float> track, float thumbCentre)
{
    if (track.isEmpty())
        return;
    // The full height is more than can fit, so roundedOnSides cuts it to half the height and the
    // ends become half circles.
    const float radius = track.getHeight();
    g.setGradientFill(verticalGradient({{0.0f, 0xFFDFDFDF}, {0.5f, 0xFFEFEFEF}, {0.75f, 0xFFF4F4F4}, {1.0f, 0xFFF6F6F6}},
                                       track.getY(), track.getBottom()));
    g.fillPath(roundedOnSides(track, radius, true, true));
    const float playedWidth = juce::jlimit(0.0f, track.getWidth(), thumbCentre - track.getX());
    if (playedWidth <= 0.0f)
        return;
    g.setGradientFill(verticalGradient({{0.0f, 0xFFCF1C3F},
                                        {0.25f, 0xFFDD143B},
                                        {0.5f, 0xFFF1224A},
                                        {0.75f, 0xFFFA5374},
                                        {0.875f, 0xFFFC6E8A},
                                        {1.0f, 0xFFFC8199}},
                                       track.getY(), track.getBottom()));
    // A short played part gets a smaller radius: 6 wide on a 16 high track, it is rounded by 3.
    g.fillPath(roundedOnSides(track.withWidth(playedWidth), radius, true, true));
}

void paintThumbImage(juce::Graphics& g, const juce::Image& image, juce::Point<float> centre)
{
    if (!image.isValid())
        return;
    const int side = image.getWidth();
    const auto box = juce::Rectangle<float>(thumbBox, thumbBox).withCentre(centre);
    // The square is taken from the top of the picture, so anything below the first w rows is left
    // out.
    const auto square = image.getClippedImage({0, 0, side, std::min(side, image.getHeight())});
    g.drawImage(square, box, juce::RectanglePlacement::stretchToFit);
}

juce::Image loadSliderThumb(const juce::Component* context)
{
    // A packaged picture loads at once.
    auto load = ImageLoader::loadImage(context, "learn", "slider-thumb.png");
    // The load is not waited for: one still pending at this point yields no picture, just like a
    // failed one.
    if (load.isDone() && !load.hasFailed())
        return load.result();
    static_cast<void>(load.failure());
    return {};
}

float thumbPreferredSize(const juce::Image& image)
{
    return image.isValid() ? 2.0f * static_cast<float>(image.getWidth()) : 0.0f;
}

}  // namespace kelvanto::slider_images
