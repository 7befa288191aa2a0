#pragma once
// Small views that scenes compose: a component that runs a painter over its bounds.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kelvanto::scenes {

class PainterView : public juce::Component {
public:
    using Painter = std::function<void(juce::Graphics&, juce::Rectangle<float>)>;
    PainterView() = default;
    explicit PainterView(Painter painter)
        : painter_(std::move(painter))
    {
    }
    void setPainter(Painter painter)
    {
        painter_ = std::move(painter);
        repaint();
    }
    void paint(juce::Graphics& g) override
    {
        if (painter_)
            painter_(g, getLocalBounds().toFloat());
    }

private:
    Painter painter_;
};

// Where the "painters" scene puts its pieces, for the pixel probes.
juce::Rectangle<int> paintersScenePopoverBounds(int index);
juce::Rectangle<int> paintersSceneCheckmarkBounds(int i);  // progress 0, 0.5, 1
juce::Rectangle<int> paintersSceneButtonShadowBounds();

// The "buttons" scene: rows are the styles in declaration order; columns are regular, small,
// very small, disabled, loading and pressed. Each button is centred in its cell.
inline constexpr int buttonsSceneColumnCount = 6;
juce::Rectangle<int> buttonsSceneCell(int row, int column);

// The "switch" scene: 0 is the two-option switch (second selected), 1 the three-option one.
juce::Rectangle<int> switchSceneBounds(int index);

// The "refresh" scene: 0 is the armed pull, 1 the running refresh.
juce::Rectangle<int> refreshSceneBounds(int index);

}  // namespace kelvanto::scenes
