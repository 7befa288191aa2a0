/*
 * Draws one part of the kit and animates it when its drum is struck. Notes, hovers and the
 * optional highlight arrive through listeners, and each recomputes the shade and prepares the
 * tinted picture before asking for a repaint. A new stroke that belongs to the part sets
 * hitActive_ and starts the pop; the flag selects stroke shading over hover shading until the pop
 * has run back. Position, mirroring and pop share one transform, which is also inverted to test
 * points against the picture.
 */
#include "widgets/drum_kit/drum_kit_item_widget.h"

#include "utils/platform/media_query_extension.h"
#include "utils/platform/platform_utils.h"

#include <cmath>

namespace kelvanto {
namespace {

float screenResolution(const juce::Component* context)
{
    // The ratio goes through the asset folder's scale, so the result is one of the folder scales
    // and not the raw ratio.
    const auto ratio = MediaQueryExtension::devicePixelRatio(context);
    return MediaQueryExtension::scaleOfFolder(MediaQueryExtension::scaleFolder(ratio));
}

}  // namespace

DrumKitItemWidget::DrumKitItemWidget(Fields fields, NotesModel& notes, HoverModel& hover, runtime::Scheduler& scheduler,
                                     PartPictureCache& pictures)
    : fields_(std::move(fields)),
      notes_(notes),
      hover_(hover),
      pictures_(pictures),
      scheduler_(scheduler),
      pop_(scheduler, popForwardDuration)
{
    // Neither the part nor its children take mouse events; the picture's alpha is tested through
    // hitTestPicture instead.
    setInterceptsMouseClicks(false, false);
    pop_.setReverseDuration(popReverseDuration);
    // Each tick renews the transform, since the pop scale is part of it, and passes the same scale
    // to the assignment highlight so both grow together.
    popListener_ = pop_.addListener([this] {
        placeOnCanvas();
        if (assignmentHighlight_ != nullptr)
            assignmentHighlight_->setPopScale(popScale());
        repaint();
    });
    popStatusListener_ = pop_.addStatusListener([this](runtime::AnimationStatus status) {
        // A pop goes out and back: the end of the way out starts the return, and the end of the
        // return ends the stroke. The flag is cleared before shadeChanged, because shade() reads
        // it and would otherwise keep the stroke's shade.
        if (status == runtime::AnimationStatus::completed) {
            pop_.animateBack(0.0);
        } else if (status == runtime::AnimationStatus::dismissed && hitActive_) {
            hitActive_ = false;
            shadeChanged();
        }
    });
    // Starts from the current count, so a stroke played before this part existed does not pop it.
    seenNoteSequence_ = notes_.noteSequence();
    notesListener_ = notes_.addListener([this] { notesChanged(); });
    hoverListener_ = hover_.addListener([this] { hoverChanged(); });
    // Done before update, whose shade calculation reads the remembered pads.
    rememberHoveredPads();
    // Passes a copy, because update moves its argument back into the same member.
    update(fields_);
}

DrumKitItemWidget::~DrumKitItemWidget() = default;

void DrumKitItemWidget::update(Fields fields)
{
    fields_ = std::move(fields);
    // Dropped first, so a highlight that was replaced or removed no longer reaches this part.
    highlightListener_.reset();
    if (fields_.highlight != nullptr)
        highlightListener_ = fields_.highlight->addListener([this] { shadeChanged(); });
    // Must come before the assignment highlight, which takes the picture's key and the bounds set
    // here.
    refreshPicture();
    setComponentID(drum_kit_rules::heroTag(fields_.item, fields_.scale));
    updateAssignmentHighlight();
    shadeChanged();
}

void DrumKitItemWidget::updateAssignmentHighlight()
{
    const auto& assignment = fields_.assignment;
    // The highlight exists only for an unfinished assignment in a picture that shows some parts;
    // otherwise it is removed, along with its animation.
    if (!fields_.showsSomeParts || assignment == nullptr || assignment->isCompleted) {
        assignmentHighlight_.reset();
        return;
    }
    // The same record keeps its highlight (and its pulse); it is only drawn again.
    if (assignmentHighlight_ == nullptr || assignmentHighlight_->part() != assignment) {
        assignmentHighlight_ = std::make_unique<DrumKitItemAssignmentWidget>(assignment, picture_.key, fields_.hitImage,
                                                                             popScale(), shade(), scheduler_);
        addAndMakeVisible(*assignmentHighlight_);
    }
    // The part's view grows to hold the foot pedal during the pedal step: views draw only within
    // their bounds.
    const auto extent = assignmentHighlight_->extent(getLocalBounds());
    // Only the bounds grow. The pop and the hit test use the picture's own size, so the larger
    // view does not shift the part.
    setSize(extent.getWidth(), extent.getHeight());
    assignmentHighlight_->setBounds(extent);
    assignmentHighlight_->setImagePath(picture_.key);
    assignmentHighlight_->partChanged();
}

void DrumKitItemWidget::shadeChanged()
{
    // The tinted copy is made here so that paint can fetch it from the cache.
    prepareFilteredPicture();
    if (assignmentHighlight_ != nullptr)
        assignmentHighlight_->setShade(shade());
    repaint();
}

void DrumKitItemWidget::prepareFilteredPicture()
{
    const auto partFilter = filter();
    // Uses the same limit as paint, so no copy is made for a filter that would not be drawn.
    if (partFilter.opacity > 0.0f)
        (void)pictures_.filtered(picture_.key, picture_.resolution, partFilter);
}

void DrumKitItemWidget::refreshPicture()
{
    const auto step = fields_.assignment != nullptr ? fields_.assignment->step : std::nullopt;
    picture_ = drum_kit_rules::partPicture(fields_.item, fields_.scale, PlatformUtils::isDesktop(), fields_.showsSomeParts, step,
                                           screenResolution(this));
    logicalSize_ = pictures_.logicalBounds(picture_.key);
    // Rasterised now, so that painting only draws.
    (void)pictures_.picture(picture_.key, picture_.resolution);
    // Rounded up, because a fractional size cut down would clip the right or bottom edge.
    setSize(static_cast<int>(std::ceil(logicalSize_.getWidth())), static_cast<int>(std::ceil(logicalSize_.getHeight())));
    placeOnCanvas();
}

juce::AffineTransform DrumKitItemWidget::partTransform() const
{
    const auto origin = drum_kit_rules::partOrigin(fields_.item, fields_.leftHanded);
    const auto pop = static_cast<float>(popScale());
    // The order matters: grow about the picture's centre, mirror about its left edge, then move to
    // the origin. Left-handed with a 40 wide picture at x 338, local x 10 becomes -10 and lands at
    // 328, so the part covers 298 to 338.
    auto transform = juce::AffineTransform::scale(pop, pop, logicalSize_.getWidth() / 2.0f, logicalSize_.getHeight() / 2.0f);
    if (fields_.leftHanded)
        transform = transform.followedBy(juce::AffineTransform::scale(-1.0f, 1.0f));
    return transform.translated(static_cast<float>(origin.x), static_cast<float>(origin.y));
}

void DrumKitItemWidget::placeOnCanvas()
{
    setTransform(partTransform());
}

juce::Point<float> DrumKitItemWidget::canvasToLocal(juce::Point<float> canvasPoint) const
{
    // Undoes the current transform, including mirroring and any pop in progress, so the point
    // matches what is on screen.
    return canvasPoint.transformedBy(partTransform().inverted());
}

bool DrumKitItemWidget::hitTestPicture(juce::Point<float> local) const
{
    const auto& image = fields_.hitImage;
    // Negative values are refused before the cast, which would round -0.4 to pixel 0. A missing
    // image is never hit.
    if (!image.isValid() || local.x < 0.0f || local.y < 0.0f)
        return false;
    const auto x = static_cast<int>(local.x);
    const auto y = static_cast<int>(local.y);
    if (x >= image.getWidth() || y >= image.getHeight())
        return false;
    // A pixel counts as soon as it is not fully transparent, which leaves the empty corners to the
    // parts around it.
    return image.getPixelAt(x, y).getAlpha() != 0;
}

void DrumKitItemWidget::rememberHoveredPads()
{
    // Entries are overwritten but never erased here, so a device keeps its last pad of the two
    // after it moves elsewhere. This is what lets a later stroke be assigned to one of them.
    for (const auto& [device, pad] : hover_.hoverStates())
        if (pad == 1 || pad == 2)
            rememberedPad_[device] = pad;
}

void DrumKitItemWidget::hoverChanged()
{
    // Remembered first, since the shade depends on it.
    rememberHoveredPads();
    shadeChanged();
}

void DrumKitItemWidget::notesChanged()
{
    // Runs on every notification, because the last note may have changed while an earlier pop of
    // this part is still showing.
    shadeChanged();
    // A notification without a new stroke (the device list changed) pops nothing again.
    if (notes_.noteSequence() == seenNoteSequence_)
        return;
    // Stored before the part is matched, so a stroke meant for another part is also done with.
    seenNoteSequence_ = notes_.noteSequence();
    const auto& note = notes_.lastNote();
    if (!note ||
        !drum_kit_rules::strokePopsPart(*note, static_cast<int>(fields_.item.midiNote), fields_.padNumber, rememberedPad_))
        return;
    // Only a part that pops shows the stroke; a part that does not keeps its hover shading.
    hitActive_ = true;
    playAnimation(*note);
    shadeChanged();
}

void DrumKitItemWidget::playAnimation(const Note& note)
{
    // Harder strokes pop further: velocity 96 aims at 0.75, and 128 or more at 1.
    pop_.animateTo(juce::jlimit(0.0, 1.0, note.velocity / 128.0));
}

double DrumKitItemWidget::shade() const
{
    return drum_kit_rules::partShade(hitActive_, notes_.lastNote(), hover_.hoverStates(), static_cast<int>(fields_.item.midiNote),
                                     fields_.padNumber, rememberedPad_);
}

drum_kit_rules::PartFilter DrumKitItemWidget::filter() const
{
    std::optional<double> highlight;
    // An absent highlight stays empty, which differs from a value of 0: the latter would tint the
    // part most strongly.
    if (fields_.highlight != nullptr)
        highlight = fields_.highlight->value();
    return drum_kit_rules::partFilter(highlight, fields_.assignment.get(), fields_.showsSomeParts, shade());
}

void DrumKitItemWidget::paint(juce::Graphics& g)
{
    const auto image = pictures_.picture(picture_.key, picture_.resolution);
    if (!image.isValid())
        return;
    // Maps pixels to points, so a 300 pixel picture of logical width 100 is drawn at one third,
    // whichever resolution was chosen.
    const auto toPoints = juce::AffineTransform::scale(logicalSize_.getWidth() / static_cast<float>(image.getWidth()),
                                                       logicalSize_.getHeight() / static_cast<float>(image.getHeight()));
    g.drawImageTransformed(image, toPoints);
    const auto partFilter = filter();
    if (partFilter.opacity <= 0.0f)
        return;
    // Set after the plain picture is drawn, so the part stays fully visible and only the tinted
    // copy above it is blended.
    g.setOpacity(partFilter.opacity);
    g.drawImageTransformed(pictures_.filtered(picture_.key, picture_.resolution, partFilter), toPoints);
}

}  // namespace kelvanto
