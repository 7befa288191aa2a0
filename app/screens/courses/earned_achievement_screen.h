#pragma once
// The reward dialog shown after a course song: "CONGRATULATIONS", what was earned, its picture
// (the chapter's drum head with the new rods appearing, the drum head earned, or the course's key
// row with the new keys appearing) and "Next", which closes it. A full-window page over a dark
// backdrop that is darker at the top.

#include "models/database/chapter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kelvanto {

class DrumHeadWidget;
class DrumKeysWidget;
class KelvantoButton;

class EarnedAchievementScreen : public juce::Component {
public:
    static constexpr const char* title = "CONGRATULATIONS";
    static constexpr int drumHeadBoxWidth = 375, drumHeadBoxHeight = 282;
    static constexpr int keyWidth = 96, keyHeight = 152;

    // `coverArtUrl`: the chapter's cover address. With neither count the dialog is the drum head's.
    EarnedAchievementScreen(Chapter chapter, std::int64_t courseDrumKeys, std::size_t chapterIndex, std::string coverArtUrl,
                            std::optional<std::int64_t> newTensionRods = std::nullopt,
                            std::optional<std::int64_t> newDrumKeys = std::nullopt);
    ~EarnedAchievementScreen() override;

    juce::String descriptionText() const;
    // The transition tag the picture carries, the chapter's drum head tag on the map.
    juce::String pictureTag() const;
    DrumHeadWidget* drumHead() const { return drumHead_.get(); }
    DrumKeysWidget* drumKeys() const { return keys_.get(); }
    KelvantoButton& nextButton() const { return *next_; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    Chapter chapter_;
    std::int64_t courseDrumKeys_;
    std::size_t chapterIndex_;
    std::optional<std::int64_t> newTensionRods_, newDrumKeys_;
    std::unique_ptr<DrumHeadWidget> drumHead_;
    std::unique_ptr<DrumKeysWidget> keys_;
    std::unique_ptr<KelvantoButton> next_;
    juce::Rectangle<float> titleArea_, textArea_;
};

}  // namespace kelvanto
