#pragma once
// The pressed-in look of buttons and switch tracks: a shadow of `colour`, blurred by `blur` (a
// Gaussian sigma in points), that falls inwards from the child's edges on the side opposite to
// `offset`, following the child's own shape. The child keeps its size; the shadow is computed when
// the size or the shadow changes (or when told that the child's shape changed), never in paint().

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class InnerShadow : public juce::Component {
public:
    InnerShadow(float blur, juce::Colour colour, juce::Point<float> offset);

    // The child fills this component; it is not owned. Null removes it.
    void setChild(juce::Component* child);
    juce::Component* child() const { return child_.getComponent(); }

    void setShadow(float blur, juce::Colour colour, juce::Point<float> offset);
    // Call when the child's painted shape changed without a change of size.
    void shapeChanged();

    void resized() override;
    void paintOverChildren(juce::Graphics& g) override;

    // The shadow over a picture of the child (pixels; blur and offset in pixels): colour where the
    // child, moved by offset and blurred, does not cover the child, and nothing outside the child.
    static juce::Image renderShadow(const juce::Image& childPicture, float blurPixels, juce::Colour colour,
                                    juce::Point<float> offsetPixels);

    // The pixels per point at which the shadow is computed.
    static constexpr float shadowScale = 2.0f;

private:
    void updateShadow();

    float blur_;
    juce::Colour colour_;
    juce::Point<float> offset_;
    juce::Component::SafePointer<juce::Component> child_;
    juce::Image shadow_;
};

}  // namespace kelvanto
