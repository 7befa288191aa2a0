#pragma once
// Lets the mouse drag a scrollable list or page, as touch does: pressing inside the viewport and
// dragging moves the view with the pointer. Without it a desktop viewport scrolls only by wheel
// and scroll bar.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class DraggableScrollBehavior : private juce::MouseListener {
public:
    // Starts listening to mouse drags inside `viewport`, which must outlive this object.
    explicit DraggableScrollBehavior(juce::Viewport& viewport);
    ~DraggableScrollBehavior() override;
    DraggableScrollBehavior(const DraggableScrollBehavior&) = delete;
    DraggableScrollBehavior& operator=(const DraggableScrollBehavior&) = delete;

    // A press travels this far (points) before it counts as a drag, so that taps stay taps.
    static constexpr int dragThreshold = 4;

    // The mouse events it reacts to (public for the viewport's listener list and for tests).
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    bool isDragging() const { return dragging_; }

private:
    juce::Component::SafePointer<juce::Viewport> viewport_;
    juce::Point<int> startPosition_;
    bool pressed_ = false;
    bool dragging_ = false;
};

}  // namespace kelvanto
