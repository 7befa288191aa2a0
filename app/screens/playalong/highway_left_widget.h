#pragma once
// HighwayLeftWidget: the play-along's left pane: "Chapter <level> - <Difficulty>" over the mode's
// banner, the song's cover, title, artist, tempo and time signatures (a tall column when the pane
// has room, else one short row), and the bottom panel at its foot. In practice its bar offers
// "Close" (leave, after a confirmation) and "Reset Score" (clear the run's score, after one).

#include "runtime/Task.h"
#include "screens/playalong/highway_bottom_widget.h"
#include "screens/playalong/play_along_holders.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kelvanto {

class PageScaffold;

class HighwayLeftWidget : public juce::Component, public runtime::TaskOwner {
public:
    static constexpr const char* heroTag = "highway_left";
    static constexpr int bannerTop = 24;
    static constexpr int bannerInset = 24;
    static constexpr int bannerGap = 40;
    static constexpr int tallThreshold = 120;
    static constexpr int smallestCover = 120;
    static constexpr int largestCover = 216;
    static inline const juce::Colour bannerColour{Theme::cardBackground};
    static inline const juce::Colour ruleColour{Theme::lineGrey};

    HighwayLeftWidget(PlayAlongHolders holders, HighwayBottomWidget::Actions actions);
    ~HighwayLeftWidget() override;

    // "Chapter 3 - Moderate".
    juce::String title() const;
    // "PRACTICE MODE" or "PERFORMANCE MODE".
    juce::String bannerText() const;
    // The song's tempo: the file's once the song has arrived, else the chapter's.
    double shownTempo() const;
    // "Tempo: 96 BPM" (the fraction is cut).
    juce::String tempoText() const;
    juce::String timeSignaturesText() const;
    // x = body height + 215 - 900, 32 less while the section strip shows: the cover's side in the
    // tall pane; the pane is short at 120 or less.
    static int coverSpace(int bodyHeight, bool sectionView);
    bool isTall() const { return tall_; }
    int coverSide() const { return coverSide_; }

    PageScaffold& scaffold() { return *scaffold_; }
    HighwayBottomWidget& bottom() { return *bottom_; }

    // The bar's actions.
    runtime::Task<void> closePressed();
    runtime::Task<void> resetScorePressed();
    // Leaving practice: the play session is closed (not awaited; a failure is logged) with the
    // run's hits, then the position, the score and the transport are reset.
    void exitAction();

    void resized() override;

private:
    class Body;

    PlayAlongHolders holders_;
    HighwayBottomWidget::Actions actions_;
    Body* body_ = nullptr;
    HighwayBottomWidget* bottom_ = nullptr;
    std::unique_ptr<PageScaffold> scaffold_;
    bool tall_ = false;
    int coverSide_ = smallestCover;
    runtime::Subscription highwayListener_, playbackListener_;
};

}  // namespace kelvanto
