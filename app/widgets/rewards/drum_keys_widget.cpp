/*
 * Draws a row of three drum keys and a course footer that holds such a row. The row's constructor
 * gives each key a clock and schedules a delayed start for the keys that count as appearing; each
 * clock tick repaints the row, and painting turns the clock value into an animation frame. The
 * footer picks its whole look from whether the key count is above zero. Its text heights decide
 * where the row and sentence go, so the texts must be laid out before anything is measured, placed
 * or painted.
 */
#include "widgets/rewards/drum_keys_widget.h"

#include "models/classes/reward_view_rules.h"
#include "utils/images/asset_bundle.h"
#include "utils/painters/animation_image_painter.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/highway/highway_images.h"

#include <map>

namespace kelvanto {

namespace rv = reward_views;

namespace {

// The order is the key index used throughout, and both file name helpers index this array
// unchecked, so it needs an entry for every index below rv::drumKeyCount.
constexpr const char* keyNames[] = {"bronze", "silver", "gold"};
constexpr const char* lockKey = "assets/images/courses/course-lock.png";

juce::String stillKey(int index)
{
    return juce::String("assets/images/courses/drum-key-") + keyNames[index] + "-static.png";
}
juce::String animationKey(int index)
{
    return juce::String("assets/images/courses/drum-key-") + keyNames[index] + ".webp";
}

// A key's picture turned into one flat colour, made once per key, colour and scale.
juce::Image silhouette(int index, juce::Colour colour, float scale)
{
    // Static, so every row shares the silhouettes and a repaint during an animation does not tint
    // the picture again.
    static std::map<std::tuple<int, juce::uint32, int>, juce::Image> made;
    // The scale is keyed in whole hundredths, 1.5 becoming 150, so tiny float differences find the
    // same entry; the first scale to arrive decides the pixels kept.
    const auto key = std::make_tuple(index, colour.getARGB(), juce::roundToInt(scale * 100.0f));
    if (const auto found = made.find(key); found != made.end())
        return found->second;
    auto image = HighwayImages::tinted(AssetBundle::shared().getImage(stillKey(index), scale), colour);
    made.emplace(key, image);
    return image;
}

}  // namespace

DrumKeysWidget::DrumKeysWidget(Values values)
    : DrumKeysWidget(values, runtime::taskScheduler())
{
}

// The scheduler is kept by reference and must outlive the row.
DrumKeysWidget::DrumKeysWidget(Values values, runtime::Scheduler& scheduler)
    : scheduler_(scheduler),
      values_(values)
{
    setInterceptsMouseClicks(false, false);
    // A negative count of new keys is treated as none, here and again in paint, so both get the
    // same state for a key.
    const auto added = std::max<std::int64_t>(0, values_.newKeys);
    for (int i = 0; i < rv::drumKeyCount; ++i) {
        auto& clock = clocks_[static_cast<std::size_t>(i)];
        clock = std::make_unique<runtime::AnimationController>(scheduler_, runtime::Milliseconds(rv::keyRunMilliseconds), 0.0,
                                                               0.0, rv::keyLastFrame);
        // The subscriptions are declared after the clocks in the class, so they are destroyed
        // before them.
        listening_.push_back(clock->addListener([this] { repaint(); }));
        if (rv::keyState(i, values_.earnedKeys, added) != rv::KeyState::appearing)
            continue;
        // Cancelled with the view; a key whose animation already ran is not started again.
        starts_[static_cast<std::size_t>(i)] =
            scheduler_.postAfter(runtime::Milliseconds(rv::keyStartDelayMilliseconds), [this, i] {
                auto& key = *clocks_[static_cast<std::size_t>(i)];
                if (key.value() == 0.0)
                    key.animateTo(rv::keyLastFrame, runtime::Milliseconds(rv::keyRunMilliseconds));
            });
    }
}

DrumKeysWidget::~DrumKeysWidget()
{
    // The pending callbacks hold a raw pointer to this row and reach into its clocks, so they are
    // cancelled before the members go.
    for (auto& start : starts_)
        start.cancel();
}

juce::Rectangle<float> DrumKeysWidget::keyBounds(int index) const
{
    const float width = static_cast<float>(getWidth());
    const float keys = values_.keyWidth * rv::drumKeyCount;
    float gap = 0.0f, start = 0.0f;
    if (values_.alignment == Alignment::spaceEvenly) {
        // Three keys leave four equal gaps. At width 400 with 96 wide keys, 112 is left over, the
        // gap is 28 and the keys start at 28, 152 and 276. In a row too narrow for them the gap
        // stops at 0 and the last key runs past the right edge.
        gap = std::max(0.0f, (width - keys) / (rv::drumKeyCount + 1));
        start = gap;
    } else {
        // The gap stays 0 here. At width 400 the 96 wide keys start at 56, 152 and 248; in a
        // narrower row than the keys the start goes negative, so they overflow equally on both
        // sides.
        start = (width - keys) / 2.0f;
    }
    const float top = (static_cast<float>(getHeight()) - values_.keyHeight) / 2.0f;
    return {start + static_cast<float>(index) * (values_.keyWidth + gap), top, values_.keyWidth, values_.keyHeight};
}

void DrumKeysWidget::paint(juce::Graphics& g)
{
    const float scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    auto& bundle = AssetBundle::shared();
    const auto added = std::max<std::int64_t>(0, values_.newKeys);
    const auto shadowColour = rv::hasDarkSilhouettes(values_.earnedKeys) ? darkSilhouette : lightSilhouette;
    for (int i = 0; i < rv::drumKeyCount; ++i) {
        const auto area = keyBounds(i);
        const auto state = rv::keyState(i, values_.earnedKeys, added);
        if (state == rv::KeyState::picture) {
            g.drawImage(bundle.getImage(stillKey(i), scale), area, juce::RectanglePlacement::centred);
            continue;
        }
        // Drawn under an appearing key too, so its place is filled while no animation frame is
        // available.
        g.drawImage(silhouette(i, shadowColour, scale), area, juce::RectanglePlacement::centred);
        if (state == rv::KeyState::appearing) {
            const auto key = animationKey(i);
            // The clock counts in nominal frames, so its value is mapped with the file's own frame
            // count; an empty result leaves the silhouette alone.
            if (const auto frame = AnimationImagePainter::frameIndex(rv::keyNominalFrames, bundle.frameCount(key), keyClock(i)))
                g.drawImage(bundle.getFrame(key, *frame, scale), area, juce::RectanglePlacement::centred);
        }
    }
}

// ---- DrumKeyBottomWidget ----

namespace {

// The two row heights equal the key heights given to the row in the constructor, 120 and 95, which
// puts the keys at the row's top edge. Change them together.
constexpr float footerRowHeight = 120.0f;
constexpr float footerGap = 12.0f;
constexpr float lockedRowHeight = 95.0f;
constexpr float lockSize = 40.0f;

}  // namespace

DrumKeyBottomWidget::DrumKeyBottomWidget(std::int64_t earnedDrumKeys)
    : DrumKeyBottomWidget(earnedDrumKeys, runtime::taskScheduler())
{
}

DrumKeyBottomWidget::DrumKeyBottomWidget(std::int64_t earnedDrumKeys, runtime::Scheduler& scheduler)
    : keys_(std::max<std::int64_t>(0, earnedDrumKeys))
{
    setInterceptsMouseClicks(false, false);
    const bool earned = keys_ > 0;
    row_ = std::make_unique<DrumKeysWidget>(
        DrumKeysWidget::Values{
            .earnedKeys = keys_, .newKeys = 0, .keyWidth = earned ? 76.0f : 60.0f, .keyHeight = earned ? 120.0f : 95.0f},
        scheduler);
    addAndMakeVisible(*row_);
}

DrumKeyBottomWidget::~DrumKeyBottomWidget() = default;

juce::String DrumKeyBottomWidget::sentence() const
{
    return keys_ > 0 ? juce::String(rv::drumKeyFooterText(keys_)) : juce::String(lockedText);
}

void DrumKeyBottomWidget::layoutTexts(float width)
{
    // The key count is fixed at construction, so the width alone decides the layout. The stored
    // width starts at -1, which lets a first width of 0 through.
    if (width == laidOutWidth_)
        return;
    laidOutWidth_ = width;
    // Kept at 1 or more, since a width of 32 or less would leave no room between the paddings.
    const float inner = std::max(1.0f, width - 2.0f * padding);
    const auto colour = keys_ > 0 ? Theme::titleGrey : Theme::white;
    title_ = StyledText(completedTitle, text_themes::textTheme.headline5.withColour(gold), juce::Justification::centredTop);
    title_.layout(inner);
    sentence_ = StyledText(sentence(), text_themes::textTheme.bodyText1.withColour(colour), juce::Justification::centredTop);
    sentence_.layout(inner);
}

int DrumKeyBottomWidget::preferredHeight(int width)
{
    layoutTexts(static_cast<float>(width));
    // With a title 28 high and a sentence 20 high this gives 16 + 28 + 12 + 120 + 12 + 20 + 16 =
    // 224. The locked footer leaves out the title: 16 + 95 + 12 + 20 + 16 = 159. The sums must
    // match the offsets in resized and paint.
    if (keys_ > 0)
        return juce::roundToInt(padding + title_.height() + footerGap + footerRowHeight + footerGap + sentence_.height() +
                                padding);
    return juce::roundToInt(padding + lockedRowHeight + footerGap + sentence_.height() + padding);
}

void DrumKeyBottomWidget::resized()
{
    layoutTexts(static_cast<float>(getWidth()));
    if (keys_ > 0)
        row_->setBounds(0, juce::roundToInt(padding + title_.height() + footerGap), getWidth(),
                        static_cast<int>(footerRowHeight));
    else
        row_->setBounds(0, static_cast<int>(padding), getWidth(), static_cast<int>(lockedRowHeight));
}

void DrumKeyBottomWidget::paint(juce::Graphics& g)
{
    // The 2 wide outline is centred on its path, so an inset of 1 keeps its outer half inside the
    // component.
    const auto box = getLocalBounds().toFloat().reduced(1.0f);
    if (keys_ > 0) {
        g.setColour(juce::Colour(0xFFFFFCEB));
        g.fillRoundedRectangle(box, cornerRadius);
        g.setColour(gold);
        g.drawRoundedRectangle(box, cornerRadius, 2.0f);
        title_.draw(g, {padding, padding});
        sentence_.draw(g, {padding, padding + title_.height() + footerGap + footerRowHeight + footerGap});
        return;
    }
    g.setColour(juce::Colour(0xFF1C1C1C).withAlpha(0.9f));
    g.fillRoundedRectangle(box, cornerRadius);
    g.setColour(juce::Colour(0xFF101010));
    g.drawRoundedRectangle(box, cornerRadius, 2.0f);
    sentence_.draw(g, {padding, padding + lockedRowHeight + footerGap});
}

void DrumKeyBottomWidget::paintOverChildren(juce::Graphics& g)
{
    if (keys_ > 0)
        return;
    // The lock stands in front of the silhouettes.
    const float scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // Centred on the row, and so on the middle key: at width 400 the lock's left is 180 and its
    // top 16 + 27.5 = 43.5.
    const juce::Rectangle<float> lock(static_cast<float>(getWidth()) / 2.0f - lockSize / 2.0f,
                                      padding + (lockedRowHeight - lockSize) / 2.0f, lockSize, lockSize);
    g.drawImage(AssetBundle::shared().getImage(lockKey, scale), lock, juce::RectanglePlacement::centred);
}

}  // namespace kelvanto
