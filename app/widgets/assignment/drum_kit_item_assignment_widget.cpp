/*
 * Paints the highlight over one part, choosing at each repaint between the foot pedal's picture,
 * the kick's tinted picture and a clipped ellipse. A controller running back and forth feeds the
 * pulse; pulse and shade give the strength, which is the opacity handed to all three drawings. The
 * setters store a value and ask for a repaint, so path, pop scale, shade, step and hit area are
 * read afresh while painting. The kick and the zone are laid out at the origin, moved to the hit
 * area, and popped last.
 */
#include "widgets/assignment/drum_kit_item_assignment_widget.h"

#include "runtime/Task.h"
#include "utils/images/asset_bundle.h"
#include "widgets/assignment/drum_kit_item_assignment_clipper.h"
#include "widgets/drum_kit/kick_drum_path.h"
#include "widgets/drum_kit/part_picture_cache.h"

#include <cmath>

namespace kelvanto {

namespace {

constexpr float pi = juce::MathConstants<float>::pi;
// The foot pedal's picture and the box it is centred in.
constexpr float footPedalHeight = 45.0f;
const juce::Rectangle<float> footPedalBox{0.0f, 0.0f, 81.0f, 285.0f};
// How the kick's picture is moved into its front head: shifted, enlarged, and turned back
// against the box's own turn.
constexpr float kickBoxTurn = pi / 8.0f;
constexpr float kickPictureScale = 3.7f;
// Applied after the scaling, so it counts in box units, 3 across and 2 up along the box's turned
// axes, and is not itself enlarged 3.7 times.
const juce::Point<float> kickPictureShift{3.0f, -2.0f};

juce::Rectangle<float> rectangleOf(HitArea area)
{
    return juce::Rectangle<float>::leftTopRightBottom(static_cast<float>(area.left), static_cast<float>(area.top),
                                                      static_cast<float>(area.right), static_cast<float>(area.bottom));
}

// A flat colour through a modulate filter: channel by channel, alpha included, multiplied.
juce::Colour modulated(juce::Colour colour, juce::Colour filter)
{
    // Adding 127 before dividing rounds to the nearest step, and the sum is done in int, so 255 x
    // 255 gives 255 without overflow. Green 162 through 162 gives (26244 + 127) / 255 = 103.
    const auto product = [](juce::uint8 a, juce::uint8 b) { return static_cast<juce::uint8>((a * b + 127) / 255); };
    return juce::Colour(product(colour.getRed(), filter.getRed()), product(colour.getGreen(), filter.getGreen()),
                        product(colour.getBlue(), filter.getBlue()), product(colour.getAlpha(), filter.getAlpha()));
}

float pixelScaleOf(juce::Graphics& g)
{
    // Rounded up to a whole scale of at least 1: a display factor of 1.5 asks for scale 2, and 0.5
    // for scale 1.
    return std::max(1.0f, std::ceil(g.getInternalContext().getPhysicalPixelScaleFactor()));
}

}  // namespace

DrumKitItemAssignmentWidget::DrumKitItemAssignmentWidget(std::shared_ptr<const AssignmentDrumKit> part, juce::String imagePath,
                                                         juce::Image hitImage, double popScale, double shade)
    : DrumKitItemAssignmentWidget(std::move(part), std::move(imagePath), std::move(hitImage), popScale, shade,
                                  runtime::taskScheduler())
{
}

DrumKitItemAssignmentWidget::DrumKitItemAssignmentWidget(std::shared_ptr<const AssignmentDrumKit> part, juce::String imagePath,
                                                         juce::Image hitImage, double popScale, double shade,
                                                         runtime::Scheduler& scheduler)
    : part_(std::move(part)),
      imagePath_(std::move(imagePath)),
      hitImage_(std::move(hitImage)),
      popScale_(popScale),
      shade_(shade),
      controller_(scheduler, pulseDuration)
{
    // Clicks go through to whatever lies beneath the highlight.
    setInterceptsMouseClicks(false, false);
    tick_ = controller_.addListener([this] { repaint(); });
    // Turns round at either end, so a single forward() keeps the pulse going. Without that first
    // call, as for a drum, the value never moves and pulse() stays steady.
    bounce_ = controller_.addStatusListener([this](runtime::AnimationStatus status) {
        if (status == runtime::AnimationStatus::completed)
            controller_.reverse();
        else if (status == runtime::AnimationStatus::dismissed)
            controller_.forward();
    });
    // Only a cymbal's zone pulses; it starts a moment after the highlight appears.
    if (part_ && part_->isCymbal())
        delayedStart_ = scheduler.postAfter(pulseDelay, [this] { controller_.forward(); });
}

DrumKitItemAssignmentWidget::~DrumKitItemAssignmentWidget()
{
    // These callbacks capture `this`, so they end before the members do. The delayed start goes
    // first, so that it cannot set the animation off during the teardown.
    delayedStart_.cancel();
    bounce_.reset();
    tick_.reset();
}

void DrumKitItemAssignmentWidget::setImagePath(const juce::String& imagePath)
{
    if (imagePath == imagePath_)
        return;
    imagePath_ = imagePath;
    repaint();
}

void DrumKitItemAssignmentWidget::setPopScale(double popScale)
{
    if (popScale == popScale_)
        return;
    // popAbout() reads this at the next paint; the component's bounds stay as they are.
    popScale_ = popScale;
    repaint();
}

void DrumKitItemAssignmentWidget::setShade(double shade)
{
    if (shade == shade_)
        return;
    shade_ = shade;
    repaint();
}

juce::Rectangle<int> DrumKitItemAssignmentWidget::extent(juce::Rectangle<int> partPicture) const
{
    // The pedal's box starts at the part's top left, so a picture of 100 by 60 there grows to 100
    // by 285. The pop scale is not counted in.
    if (part_ && part_->step == AssignmentStepType::pedalHiHat)
        return partPicture.getUnion(footPedalBox.toNearestInt());
    return partPicture;
}

double DrumKitItemAssignmentWidget::pulse() const
{
    return 1.0 - 0.5 * controller_.value();
}

double DrumKitItemAssignmentWidget::strength() const
{
    // Shade 0 gives 0.8 and shade 1 gives 1.0 at rest, halved at the low end of the pulse. The
    // result serves as an opacity, so a shade above 1 would take it past 1.
    return (0.8 + shade_ / 5.0) * pulse();
}

bool DrumKitItemAssignmentWidget::isStand() const
{
    // Judged by the picture's path, which setImagePath() can change, so paint() asks each time.
    return imagePath_.contains("Stand/3.0x");
}

juce::AffineTransform DrumKitItemAssignmentWidget::popAbout(juce::Rectangle<float> area) const
{
    const auto scale = static_cast<float>(popScale_);
    return juce::AffineTransform::scale(scale, scale, area.getCentreX(), area.getCentreY());
}

void DrumKitItemAssignmentWidget::paint(juce::Graphics& g)
{
    if (!part_ || isStand())
        return;
    const auto opacity = static_cast<float>(strength());
    // Tested before the kind of part: the clipper counts the pedal step as a whole-area zone, so
    // paintZone() would fill a full ellipse over the hi-hat.
    if (part_->step == AssignmentStepType::pedalHiHat)
        paintFootPedal(g, opacity);
    else if (part_->kind() == DrumKitItemType::kick)
        paintKick(g, part_->hitArea(), opacity);
    else
        paintZone(g, part_->hitArea(), opacity);
}

juce::Rectangle<float> DrumKitItemAssignmentWidget::footPedalArea()
{
    const auto size = AssetBundle::shared().logicalBounds(footPedalKey);
    // Also keeps the division by the height below from dividing by zero.
    if (size.isEmpty())
        return {};
    // The width follows the picture's proportions: 90 by 60 becomes 67.5 by 45, lying at x 6.75
    // and y 120 in the box.
    return footPedalBox.withSizeKeepingCentre(size.getWidth() * footPedalHeight / size.getHeight(), footPedalHeight);
}

void DrumKitItemAssignmentWidget::paintFootPedal(juce::Graphics& g, float opacity) const
{
    const auto area = footPedalArea();
    if (area.isEmpty())
        return;
    // drawImage() takes its opacity from the current fill. No pop is applied here, so the pedal
    // keeps its size while the part grows.
    g.setOpacity(opacity);
    g.drawImage(AssetBundle::shared().getImage(footPedalKey, pixelScaleOf(g)), area);
}

void DrumKitItemAssignmentWidget::paintKick(juce::Graphics& g, HitArea hitArea, float opacity)
{
    auto& pictures = PartPictureCache::shared();
    // The part's picture through the highlight's filter (made once per resolution and kept).
    const auto tinted =
        pictures.filtered(imagePath_, pixelScaleOf(g), {drum_kit_rules::PartFilter::Kind::modulate, highlightColour, 1.0f});
    if (!tinted.isValid())
        return;
    // `area` places the kick in the part, while `box` is the same size at the origin, where clip
    // and picture are laid out. The picture's size comes from the 1x image, since the tinted one
    // may hold more pixels.
    const auto area = rectangleOf(hitArea);
    const auto box = area.withZeroOrigin();
    const auto pictureSize = hitImage_.isValid()
        ? juce::Rectangle<float>(static_cast<float>(hitImage_.getWidth()), static_cast<float>(hitImage_.getHeight()))
        : pictures.logicalBounds(imagePath_);
    // The picture is centred in the box, then moved about the box's centre.
    const auto picture = pictureSize.withCentre(box.getCentre());
    const auto centre = box.getCentre();
    // The turn back cancels the box's turn, so the picture stays upright while its outline is
    // tilted. A picture 100 wide becomes 370 wide, and the clip keeps the head's part of it.
    const auto pictureMove = juce::AffineTransform::rotation(-kickBoxTurn, centre.x, centre.y)
                                 .followedBy(juce::AffineTransform::scale(kickPictureScale, kickPictureScale, centre.x, centre.y))
                                 .followedBy(juce::AffineTransform::translation(kickPictureShift.x, kickPictureShift.y));
    const auto boxToPart = juce::AffineTransform::rotation(kickBoxTurn, centre.x, centre.y)
                               .followedBy(juce::AffineTransform::translation(area.getX(), area.getY()))
                               .followedBy(popAbout(area));

    juce::Graphics::ScopedSaveState state(g);
    // A transform added later acts on the coordinates first. The clip therefore has to be set
    // between the two: after pictureMove it would be enlarged 3.7 times along with the picture.
    g.addTransform(boxToPart);
    g.reduceClipRegion(KickDrumPath::getClip(box));
    g.addTransform(pictureMove);
    g.setOpacity(opacity);
    g.drawImage(tinted, picture);
}

void DrumKitItemAssignmentWidget::paintZone(juce::Graphics& g, HitArea hitArea, float opacity) const
{
    const auto area = rectangleOf(hitArea);
    if (area.isEmpty())
        return;
    // The zone's ellipse in the highlight colour, through the layer's filter of the same colour.
    const auto fill = highlightColour.withMultipliedAlpha(opacity);
    // Opacity enters twice, once from each factor, so the zone shows at about the square of the
    // strength: 0.8 gives alpha 204, then 163, or 0.64. The kick's picture takes it once.
    const auto colour = modulated(fill, fill);
    juce::Graphics::ScopedSaveState state(g);
    // Set before the clip, because the clipper's outline starts at the origin and must move and
    // grow with the ellipse.
    g.addTransform(juce::AffineTransform::translation(area.getX(), area.getY()).followedBy(popAbout(area)));
    // Built anew at each paint, so a repaint is enough to show a new step. Without a step the
    // outline is empty and nothing is drawn.
    g.reduceClipRegion(DrumKitItemAssignmentClipper(*part_).getClip(area.getWidth(), area.getHeight()));
    g.setColour(colour);
    g.fillEllipse(area.withZeroOrigin());
}

}  // namespace kelvanto
