// The text theme: every style, named, with its size and weight, in its own font and colour.
#include "scene_registry.h"

#include "utils/styles/text_theme.h"

namespace kelvanto::scenes {
namespace {

class TextThemeScene : public juce::Component {
public:
    TextThemeScene()
    {
        // Each row is drawn in the style it describes, so a wrong size or weight shows next to its
        // own numbers.
        for (const auto& [name, style] : text_themes::namedStyles()) {
            auto description = name + "  " + juce::String(style.size, 0) + " / " + juce::String(style.weight);
            rows_.emplace_back(description + "  Every stroke", style);
        }
    }

    void resized() override
    {
        // Leaves a margin on both sides: 688 of 720 points. paint() reads the rows' heights, so
        // they must be laid out again whenever the width changes.
        for (auto& row : rows_)
            row.layout(static_cast<float>(getWidth()) - 2.0f * margin, false);
    }

    void paint(juce::Graphics& g) override
    {
        auto y = margin;
        for (const auto& row : rows_) {
            row.draw(g, {margin, y});
            // Moves down by the row's real height, so large styles do not overlap the next row.
            y += row.height() + 6.0f;
        }
    }

private:
    static constexpr float margin = 16.0f;
    std::vector<StyledText> rows_;
};

const SceneRegistrar textTheme({"text-theme", 720, 340, [] { return std::make_unique<TextThemeScene>(); }});

}  // namespace
}  // namespace kelvanto::scenes
