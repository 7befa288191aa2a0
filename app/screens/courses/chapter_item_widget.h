#pragma once
// One chapter on the course page's map, 200 points high: a 120-point item (the drum head on one
// side, left for an even index and right for an odd one, over a text panel that fills the rest)
// and the 80-point dotted path to the next chapter below it. A chapter whose previous chapter has
// fewer than 3 Moderate rods is locked: its drum head shows the lock, its panel is grey and a tap
// does nothing. During the reward presentation the path of the chapter at `unlockIndex` fills
// over 1 s and, a second later, the next chapter's lock fades over 300 ms.

#include "models/database/chapter.h"
#include "runtime/AnimationController.h"
#include "runtime/Scheduler.h"
#include "utils/styles/text_style.h"
#include "widgets/rewards/drum_head_widget.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace kelvanto {

class ChapterPathPainter;

// The chapter's text panel: song title, chapter title and rods, aligned away from the drum head on
// a tint that fades toward it.
class ChapterItemDetailsWidget : public juce::Component {
public:
    static constexpr float drumHeadSpace = 128.0f;
    static constexpr float cornerRadius = 10.0f;
    static inline const juce::Colour lockedTint{0xFFE8E8E8};
    static inline const juce::Colour openTint{Theme::cardBackground};

    ChapterItemDetailsWidget(bool isEven, Chapter chapter, bool locked, std::optional<double> unlockValue);
    void update(Chapter chapter, bool locked, std::optional<double> unlockValue);

    juce::Colour tint() const;
    juce::Rectangle<float> panelBounds() const;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::Rectangle<float> contentBounds() const;

    bool isEven_;
    Chapter chapter_;
    bool locked_;
    std::optional<double> unlockValue_;
    StyledText title_;
};

class ChapterItemWidget : public juce::Component {
public:
    static constexpr int itemHeight = 120;
    static constexpr int pathHeight = 80;
    static constexpr int height = itemHeight + pathHeight;
    static constexpr int drumHeadWidth = 168;
    static constexpr int drumHeadHeight = 107;
    // How far the drum head's view reaches past its 168 x 107 box: the drum is taller than the box,
    // and grows by half while it unlocks.
    static inline const juce::Point<int> drumHeadOverhang{48, 64};
    // How far above the item the drum head's top rod reaches (its picture is taller than its box).
    static constexpr int drumHeadReach = 40;
    static constexpr runtime::Milliseconds pathDuration{1000};
    static constexpr runtime::Milliseconds lockedDuration{300};
    static constexpr runtime::Milliseconds lockedDelay{1000};

    using OnTap = std::function<void(std::size_t index)>;

    ChapterItemWidget(std::shared_ptr<const Chapter> previousChapter, std::shared_ptr<const Chapter> chapter,
                      std::optional<std::size_t> unlockIndex, std::size_t index, OnTap onTap, runtime::Scheduler& scheduler);
    ~ChapterItemWidget() override;

    // A new build of the item with the page's current values.
    void update(std::shared_ptr<const Chapter> previousChapter, std::shared_ptr<const Chapter> chapter,
                std::optional<std::size_t> unlockIndex);

    std::size_t index() const { return index_; }
    bool isEven() const { return index_ % 2 == 0; }
    bool isLocked() const { return locked_; }
    double pathValue() const { return pathController_.value(); }
    std::optional<double> unlockValue() const;
    // The drum head's 168 x 107 box in the item.
    juce::Rectangle<int> drumHeadBounds() const;
    DrumHeadWidget& drumHead() { return *drumHead_; }

    void resized() override;
    void moved() override;
    void parentHierarchyChanged() override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    static DrumHeadWidget::Values drumHeadValues(const Chapter& chapter, bool locked, std::optional<double> unlockValue);
    void refreshViews();
    void placeDrumHead();

    std::shared_ptr<const Chapter> previous_;
    std::shared_ptr<const Chapter> chapter_;
    std::optional<std::size_t> unlockIndex_;
    std::size_t index_;
    OnTap onTap_;
    runtime::Scheduler& scheduler_;
    bool locked_ = false;
    runtime::AnimationController pathController_;
    runtime::AnimationController lockedController_;
    runtime::Subscription pathListening_, lockedListening_;
    runtime::ScheduledWork lockedStart_;
    std::unique_ptr<ChapterItemDetailsWidget> details_;
    std::unique_ptr<DrumHeadWidget> drumHead_;
    std::unique_ptr<ChapterPathPainter> path_;
};

}  // namespace kelvanto
