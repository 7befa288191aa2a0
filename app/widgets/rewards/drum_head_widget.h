#pragma once
// A chapter's drum head seen from above, with its eight tension rods around it. The drum is grey
// and fills with colour like a pie, one eighth per earned rod; new rods screw in one after another
// while the pie grows to them over 2 s. The skin is the chapter's cover once its drum head is
// earned, else a flat grey with a music note; a locked chapter is dark with a lock, and an opening
// one brightens, swells and loses its lock as its unlock value runs from 0 to 1.
//
// Made from plain values, so any screen can show one. The filtered layers (the grey drum, the
// coloured drum, the masked skin) are drawn once per look, size and pixel scale and kept; a frame
// of an animation only places the kept pictures. Nothing shows until the skin mask is loaded.

#include "runtime/AnimationController.h"
#include "runtime/Scheduler.h"
#include "runtime/Task.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kelvanto {

class NetworkImageView;

class DrumHeadWidget : public juce::Component, public runtime::TaskOwner {
public:
    struct Values {
        double width = 375.0, height = 282.0;  // the box the drum head is laid out in
        std::int64_t newRods = 0;  // rods to show appearing
        std::int64_t earnedRods = 0;  // rods already standing
        std::string coverArtUrl{};
        bool drumHeadEarned = false;
        bool locked = false;
        std::optional<double> unlockValue{};  // the chapter's unlock, 0 to 1, while it runs
    };

    static inline const juce::Colour openSkin{Theme::lineGrey};
    static inline const juce::Colour lockedSkin{0xFF757575};
    // Where the cover sits in the design space: the skin's circle.
    static inline const juce::Rectangle<float> coverArea{96.0f, 125.0f, 182.0f, 182.0f};
    // Rod k's box in the design space, k = 1 to 8 clockwise from the top.
    static juce::Rectangle<float> rodArea(int number);

    explicit DrumHeadWidget(Values values);
    DrumHeadWidget(Values values, runtime::Scheduler& scheduler);
    ~DrumHeadWidget() override;

    // A new build with other values: rods start or settle, a changed rod count moves the pie to
    // its new end at once.
    void update(Values values);
    const Values& values() const { return values_; }

    // The rods in colour now, 0 to 8.
    double fillValue() const;
    // Rod clock `index` (0 to 7): 0 absent, up to 33 appearing, 34 standing.
    double rodClock(int index) const { return rods_[static_cast<std::size_t>(index)]->value(); }
    bool showsCoverArt() const { return cover_ != nullptr; }
    // The design space's mapping into this component: scaled to the width (swelling while it
    // opens) about the component's centre.
    juce::AffineTransform designToLocal() const;
    // The pie clip of the coloured drum: from the top, clockwise through rods / 8 of a turn.
    static juce::Path clipperPath(juce::Rectangle<float> box, double rods);

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

private:
    struct Layers;

    void build();
    void startRod(int index);
    void updateCover();
    runtime::Task<void> loadMask(double devicePixelRatio);
    const Layers* layersFor(float pixelScale);
    void drawRod(juce::Graphics& g, int number, float pixelScale) const;

    runtime::Scheduler& scheduler_;
    Values values_;
    std::int64_t tensionRods_;  // the rod count at creation
    double fillFrom_, fillTo_;
    runtime::AnimationController fill_;
    std::array<std::unique_ptr<runtime::AnimationController>, 8> rods_;
    std::array<runtime::ScheduledWork, 8> rodStarts_;
    std::array<bool, 8> rodScheduled_{};
    bool maskLoading_ = false;
    std::vector<runtime::Subscription> listening_;
    std::optional<int> bucket_;
    std::unique_ptr<NetworkImageView> cover_;
    std::string coverUrl_;
    std::unique_ptr<Layers> layers_;
};

}  // namespace kelvanto
