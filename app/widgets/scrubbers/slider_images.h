#pragma once
// The pictures of the app's sliders: the plain track of the settings slider (grey, red up to the
// thumb) and the image thumb that both the settings slider and the song's seek slider draw.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto::slider_images {

// The thumb's box and the press highlight whose half insets the track at each end (the highlight
// itself is never drawn).
constexpr float thumbBox = 28.0f;
constexpr float highlightWidth = 28.0f;

// The track inside the slider's `box`: inset horizontally by `horizontalInset` at each end,
// vertically centred, `trackHeight` high. Empty when nothing is left.
juce::Rectangle<float> trackRectangle(juce::Rectangle<float> box, float horizontalInset, float trackHeight);

// The thumb centre's x for a value 0..1 (clamped) on `track`.
float thumbCentreX(juce::Rectangle<float> track, double value);
// The value 0..1 under x on `track`, clamped.
double valueAt(juce::Rectangle<float> track, float x);

// TrackImage: the whole track in a light grey gradient and the part left of the thumb centre in
// a red one, both with corner radius of the track's height.
void paintTrackImage(juce::Graphics& g, juce::Rectangle<float> track, float thumbCentre);

// ThumbImage: the image's square (w x w pixels, w its width) drawn into the 28 x 28 box centred
// on `centre`; nothing without an image.
void paintThumbImage(juce::Graphics& g, const juce::Image& image, juce::Point<float> centre);
// A square of twice the image's width; 0 without an image.
float thumbPreferredSize(const juce::Image& image);

// The sliders' thumb picture "learn/slider-thumb.png" at the pixel ratio of the display that shows
// `context`; none when it cannot be loaded.
juce::Image loadSliderThumb(const juce::Component* context);

}  // namespace kelvanto::slider_images
