#pragma once
// A chapter's launch pad in the course page's popover bubble: the song title with an info button,
// the level switch "Basic" / "Moderate" / "Challenging" and one swipeable page per level (the
// level page while the level is open, else the locked page). Switch and pages stay in step:
// choosing a level slides the pages to it over 200 ms, swiping to a page selects its level. The
// level chosen last is kept by the course page (`LevelSelection`) and shown first in the next
// chapter's popover. The info button opens the chapter's information sheet, one at a time.

#include "models/database/chapter.h"
#include "models/database/chapter_level.h"
#include "models/database/course.h"
#include "runtime/AnimationController.h"
#include "runtime/Scheduler.h"
#include "runtime/Task.h"
#include "screens/courses/chapter_services.h"
#include "utils/painters/popover_painter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace kelvanto {

class ImageButton;
class KelvantoSwitch;
class MarqueeWidget;

class ChapterPopoverWidget : public juce::Component {
public:
    // The course page's choice of level, shared by the popovers of its chapters.
    struct LevelSelection {
        int selectedLevelIndex = 0;
    };

    static constexpr int arrowHeight = 14;
    static constexpr int titleHeight = 44;
    static constexpr int spacerWidth = 64;
    static constexpr int pagesHeight = 280;
    static constexpr int gap = 16;
    static constexpr int switchInset = 16;
    static constexpr runtime::Milliseconds slideDuration{200};
    static constexpr const char* infoButtonKey = "assets/images/courses/info-button.png";
    // The bubble's height with every part shown.
    static int preferredHeight();

    ChapterPopoverWidget(Course course, Chapter chapter, std::size_t chapterIndex, ChapterServices services,
                         std::shared_ptr<LevelSelection> selection);
    ChapterPopoverWidget(Course course, Chapter chapter, std::size_t chapterIndex, ChapterServices services,
                         std::shared_ptr<LevelSelection> selection, runtime::Scheduler& scheduler);
    ~ChapterPopoverWidget() override;

    int selectedLevelIndex() const { return selection_->selectedLevelIndex; }
    // The switch's choice: selects the level and slides the pages to it.
    void selectLevel(int index);
    // The pages were swiped to `index`: selects its level.
    void pageShown(int index);
    // The info button: opens the information sheet unless it is already open.
    runtime::Task<void> showInfo();
    // A recently opened level's notice was tapped: the notice goes and the chapter is stored.
    void unlockedPressed(ChapterLevel level);

    // The page of level `index` (a ChapterLevelWidget or a ChapterLevelLockedWidget).
    juce::Component& page(int index) const;
    // Pages scrolled so far, 0 to 2 (1.5: half-way from Moderate to Challenging).
    double pagePosition() const;
    KelvantoSwitch& levelSwitch() const { return *switch_; }
    ImageButton& infoButton() const { return *info_; }
    bool isInfoOpen() const { return infoOpen_; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    class Pager;
    class Column;

    void buildPages();

    Course course_;
    Chapter chapter_;
    std::size_t chapterIndex_;
    ChapterServices services_;
    std::shared_ptr<LevelSelection> selection_;
    runtime::Scheduler& scheduler_;
    PopoverPainter bubble_;
    bool infoOpen_ = false;
    std::unique_ptr<juce::Viewport> viewport_;
    std::unique_ptr<Column> column_;
    std::unique_ptr<MarqueeWidget> title_;
    std::unique_ptr<ImageButton> info_;
    std::unique_ptr<KelvantoSwitch> switch_;
    std::unique_ptr<Pager> pager_;
};

}  // namespace kelvanto
