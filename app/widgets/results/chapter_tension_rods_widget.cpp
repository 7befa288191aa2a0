/*
 * Draws a row of rod pictures and runs a frame clock for each rod. The constructor builds the
 * clocks and hands over to update, which stores a build's values and, on the first animated one,
 * posts one delayed start per clock. Clock ticks only request a repaint; paint reads the clock
 * values at that moment and lays the current frame over the silhouette of an earned rod. The
 * posted starts refer to the row, so the destructor cancels them.
 */
#include "widgets/results/chapter_tension_rods_widget.h"

#include "utils/images/animated_image_model.h"
#include "utils/images/asset_bundle.h"
#include "utils/painters/animation_image_painter.h"
#include "utils/platform/media_query_extension.h"

#include <cmath>

namespace kelvanto {

ChapterTensionRodsWidget::ChapterTensionRodsWidget(int tensionRods, bool animated, juce::Colour inactiveColor, float width,
                                                   float height, const AnimatedImageModel* frames, runtime::Scheduler& scheduler)
    : tensionRods_(tensionRods),
      animated_(animated),
      inactiveColor_(inactiveColor),
      rodWidth_(width),
      rodHeight_(height),
      frames_(frames),
      scheduler_(scheduler)
{
    setInterceptsMouseClicks(false, false);
    for (size_t rod = 0; rod < clocks_.size(); ++rod) {
        // The clock's range goes up to 38, while a run ends at lastFrame, 37, the index of the
        // last of 38 frames counted from 0.
        clocks_[rod] =
            std::make_unique<runtime::AnimationController>(scheduler, runDuration, 0.0, 0.0, static_cast<double>(frameCount));
        clockListening_[rod] = clocks_[rod]->addListener([this] { repaint(); });
    }
    // Stays after the loop: an animated first build posts starts that use the clocks.
    update(tensionRods, animated);
}

ChapterTensionRodsWidget::~ChapterTensionRodsWidget()
{
    // Starts still pending do nothing once the row has gone.
    for (auto& start : pendingStarts_)
        start.cancel();
}

void ChapterTensionRodsWidget::update(int tensionRods, bool animated)
{
    tensionRods_ = tensionRods;
    animated_ = animated;
    // The flag is not reset, so going from animated to still and back posts nothing new. Going
    // still does not stop the clocks either; paint merely ignores them.
    if (animated_ && !startsScheduled_)
        scheduleStarts();
    repaint();
}

void ChapterTensionRodsWidget::scheduleStarts()
{
    startsScheduled_ = true;
    for (size_t rod = 0; rod < clocks_.size(); ++rod) {
        // Unearned rods get a start too. One that a later update makes earned therefore joins at
        // its clock's current frame instead of at frame 0.
        pendingStarts_[rod] = scheduler_.postAfter(startDelays[rod], [this, rod] {
            auto& clock = *clocks_[rod];
            // A clock that has left its rest is running or done: it is never started twice.
            if (clock.value() != 0.0 || clock.isAnimating())
                return;
            clock.animateTo(lastFrame, runDuration);
        });
    }
}

juce::Point<int> ChapterTensionRodsWidget::preferredSize() const
{
    return {static_cast<int>(std::ceil(rodWidth_ * rodCount)), static_cast<int>(std::ceil(rodHeight_))};
}

juce::Rectangle<float> ChapterTensionRodsWidget::rodBox(int rod) const
{
    // With rods 20 wide in a view 100 wide, left is (100 - 80) / 2 = 10 and rod 2 starts at 50. In
    // a view narrower than the row, left is negative and the row overhangs both sides equally.
    const float left = (static_cast<float>(getWidth()) - rodWidth_ * rodCount) / 2.0f;
    const float top = (static_cast<float>(getHeight()) - rodHeight_) / 2.0f;
    return {left + rodWidth_ * static_cast<float>(rod), top, rodWidth_, rodHeight_};
}

juce::String ChapterTensionRodsWidget::staticAssetKey(int rodNumber, const juce::String& scaleFolder)
{
    // No separator is added after the folder, so a non-empty one must end in its own slash. The
    // rod number counts from 1, unlike the index paint loops over.
    return "assets/images/highway/" + scaleFolder + "tension-rod-static-" + juce::String(rodNumber) + ".png";
}

void ChapterTensionRodsWidget::paint(juce::Graphics& g)
{
    const float scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto folder = MediaQueryExtension::scaleFolder(scale);
    // Empty lists for the references below to bind to when there is no model, or when it has fewer
    // lists than there are rods.
    static const AnimatedImageModel::FrameList noFrames;
    static const std::vector<AnimatedImageModel::FrameList> noLists;
    for (int rod = 0; rod < rodCount; ++rod) {
        const auto box = rodBox(rod);
        const auto picture = AssetBundle::shared().getImage(staticAssetKey(rod + 1, folder), scale);
        const bool earned = isEarned(rod);
        if (!animated_ && earned) {
            g.drawImage(picture, box, juce::RectanglePlacement::stretchToFit);
            continue;
        }
        // The silhouette: the picture's shape filled with the inactive colour.
        g.setColour(inactiveColor_);
        g.drawImage(picture, box, juce::RectanglePlacement::stretchToFit, true);
        if (!animated_ || !earned)
            continue;
        const auto& lists = frames_ != nullptr ? frames_->highwayTensionRods() : noLists;
        const auto& frames = static_cast<size_t>(rod) < lists.size() ? lists[static_cast<size_t>(rod)] : noFrames;
        juce::Graphics::ScopedSaveState saved(g);
        // The painter is given a size but no position, so the origin moves to the rod's box; the
        // saved state undoes this before the next rod.
        g.addTransform(juce::AffineTransform::translation(box.getX(), box.getY()));
        AnimationImagePainter(*clocks_[static_cast<size_t>(rod)], frames, rodWidth_, rodHeight_, frameCount).paint(g);
    }
}

}  // namespace kelvanto
