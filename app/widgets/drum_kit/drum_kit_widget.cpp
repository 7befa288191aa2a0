/*
 * Builds the kit picture as one scaled canvas with a view for each visible part, and turns a press
 * into a played note or a pad assignment. A change in either model runs rebuild, which updates the
 * hi-hat slide, brings the part views up to date and places the canvas. sortedParts_, hitImages_
 * and partViews_ share one index, so they must change together; a part that is not shown keeps an
 * empty slot. A press goes from the canvas through checkNoteHit and partAt to the notes model and
 * host, or to assignPart. With animated parts a coroutine lights the parts in turn, and a
 * generation number tells an outdated loop to stop.
 */
#include "widgets/drum_kit/drum_kit_widget.h"

#include "state/kit_host.h"
#include "widgets/navigation/kelvanto_navigator.h"

#include <algorithm>
#include <cmath>

namespace kelvanto {
namespace {

// Where the first of the visible parts is put (see placeCanvas).
constexpr double placementWidth = 375.0;
constexpr double visibleTop = 50.0;
constexpr double visibleRowHeight = 300.0;
constexpr double rightHandedShift = 80.0;
constexpr double leftHandedShift = 30.0;

}  // namespace

// The canvas: takes every press on the picture and holds the part views.
class DrumKitWidget::Canvas : public juce::Component {
public:
    explicit Canvas(DrumKitWidget& owner)
        : owner_(owner)
    {
    }
    // The position is in the canvas's own unscaled coordinates, which is what partAt expects.
    void mouseDown(const juce::MouseEvent& event) override { (void)owner_.checkNoteHit(event.position); }

private:
    DrumKitWidget& owner_;
};

DrumKitWidget::DrumKitWidget(Holders holders, Options options)
    : holders_(holders),
      options_(std::move(options)),
      scheduler_(runtime::taskScheduler()),
      canvasOwner_(std::make_unique<Canvas>(*this)),
      canvas_(*canvasOwner_)
{
    // The canvas keeps its unscaled size; placeCanvas applies the scale as a transform.
    canvas_.setBounds(0, 0, static_cast<int>(canvasWidth), static_cast<int>(canvasHeight));
    addAndMakeVisible(canvas_);
    const bool slidesHiHat = std::ranges::any_of(
        options_.visibleParts, [](const DrumKitItem& part) { return itemType(part) == DrumKitItemType::hiHat; });
    // The slide exists only when a hi-hat is among the visible parts, so other code must test the
    // pointer before using it.
    if (slidesHiHat) {
        hiHatSlide_ = std::make_unique<runtime::AnimationController>(scheduler_, hiHatSlideDuration);
        hiHatSlideListener_ = hiHatSlide_->addListener([this] { placeCanvas(); });
    }
    drumKitListener_ = holders_.drumKits.addListener([this] { rebuild(); });
    if (options_.electronicDrumKitModel != nullptr)
        electronicKitListener_ = options_.electronicDrumKitModel->addListener([this] { rebuild(); });
    // The listeners report later changes only, so the first build is started by hand.
    rebuild();
    setSize(preferredSize().getWidth(), preferredSize().getHeight());
}

DrumKitWidget::~DrumKitWidget()
{
    abandonTasks();
    // The views hold plain pointers to the controllers in highlights_, so they go while those
    // still exist.
    partViews_.clear();
}

juce::Rectangle<int> DrumKitWidget::preferredSize() const
{
    return {juce::roundToInt(canvasWidth * options_.scale), juce::roundToInt(canvasHeight * options_.scale)};
}

DrumKitItemWidget* DrumKitWidget::partView(size_t index) const
{
    return index < partViews_.size() ? partViews_[index].get() : nullptr;
}

// A hidden variant stays out even when it is listed in visibleParts. The match is by padId, so
// items that share a listed pad are shown together.
bool DrumKitWidget::isVisible(const DrumKitItem& item) const
{
    if (drum_kit_rules::isHiddenVariant(item))
        return false;
    return !showsSomeParts() ||
        std::ranges::any_of(options_.visibleParts, [&](const DrumKitItem& part) { return part.padId == item.padId; });
}

// A stand takes the assignment of the part it belongs to. The stands are searched in a pass of
// their own, so a stand match wins over a match on the part's own item wherever the two sit in the
// list. Null means no electronic kit or no match.
std::shared_ptr<const AssignmentDrumKit> DrumKitWidget::assignmentFor(const DrumKitItem& item) const
{
    const auto* model = options_.electronicDrumKitModel;
    if (model == nullptr)
        return nullptr;
    for (const auto& part : model->parts())
        if (part->standItem && part->standItem->padId == item.padId)
            return part;
    for (const auto& part : model->parts())
        if (part->item.padId == item.padId)
            return part;
    return nullptr;
}

void DrumKitWidget::rebuild()
{
    updateHiHatSlide();
    rebuildParts();
    // Last, because it reads the parts and hit pictures that rebuildParts has just refreshed.
    placeCanvas();
}

void DrumKitWidget::updateHiHatSlide()
{
    const auto* model = options_.electronicDrumKitModel;
    std::optional<AssignmentStepType> step;
    if (model != nullptr && model->selectedPart())
        step = model->selectedPart()->step;
    // rebuild runs for other changes too; only a change of step may start the slide.
    if (step == lastStep_)
        return;
    if (hiHatSlide_) {
        if (step == AssignmentStepType::pedalHiHat && hiHatSlide_->isDismissed())
            hiHatSlide_->forward();
        else if (hiHatSlide_->value() >= 1.0)
            hiHatSlide_->reverse();
    }
    lastStep_ = step;
}

// Brings the views in line with the model. A changed list drops them all; otherwise existing views
// are updated in place, which keeps a running pop alive.
void DrumKitWidget::rebuildParts()
{
    auto sorted = holders_.drumKits.drumKitItems();
    // The sort is stable, so parts with equal zIndex keep the model's order and an unchanged kit
    // compares equal on the next line.
    std::ranges::stable_sort(sorted, {}, &DrumKitItem::zIndex);
    const bool partsChanged = sorted != sortedParts_;
    if (partsChanged) {
        sortedParts_ = std::move(sorted);
        hitImages_.clear();
        for (const auto& item : sortedParts_)
            hitImages_.push_back(drum_kit_rules::hasHitPicture(item)
                                     ? PartPictureCache::shared().hitPicture(drum_kit_rules::hitPictureKey(item))
                                     : juce::Image());
        // Cleared before the resize so that each slot starts empty and no view stays at the index
        // of another part.
        partViews_.clear();
        partViews_.resize(sortedParts_.size());
    }
    // No selected kit: an empty canvas that plays nothing.
    const bool hasSelectedKit = holders_.drumKits.selectedDrumKit().has_value();
    const bool leftHanded = holders_.drumKits.leftHanded();
    for (size_t index = 0; index < sortedParts_.size(); ++index) {
        const auto& item = sortedParts_[index];
        auto& view = partViews_[index];
        if (!hasSelectedKit || !isVisible(item)) {
            view.reset();
            continue;
        }
        DrumKitItemWidget::Fields fields{
            .item = item,
            .padNumber = holders_.drumKits.getPadId(item),
            .assignment = assignmentFor(item),
            .scale = options_.scale,
            .hitImage = hitImages_[index],
            .showsSomeParts = showsSomeParts(),
            .highlight = nullptr,
            .leftHanded = leftHanded,
        };
        // After a list change these are still the old controllers; rebuildHighlights below
        // replaces the pointers before it destroys them.
        if (options_.animateParts && index < highlights_.size())
            fields.highlight = highlights_[index].get();
        if (view) {
            view->update(std::move(fields));
        } else {
            view = std::make_unique<DrumKitItemWidget>(std::move(fields), holders_.notes, holders_.hover, scheduler_);
            canvas_.addAndMakeVisible(*view);
        }
    }
    // Other rebuilds leave the highlights alone, so the loop carries on without a restart.
    if (options_.animateParts && (partsChanged || highlights_.size() != sortedParts_.size()))
        rebuildHighlights();
}

void DrumKitWidget::rebuildHighlights()
{
    // One controller per part of the list as it stands now; a running loop ends and a new one
    // starts, so the loop never looks past the end of a changed list.
    ++highlightGeneration_;
    // Wakes a loop that waits on the old step. The generation must already be raised, or the loop
    // would go on to the next controller instead of returning.
    if (highlightStep_)
        highlightStep_->complete();
    highlightStep_.reset();
    highlightStatusListeners_.clear();
    for (auto& view : partViews_)
        if (view) {
            // update takes a whole set of fields, so a copy goes back with only the pointer
            // changed. The views must let go of the controllers before highlights_ is cleared.
            auto fields = view->fields();
            fields.highlight = nullptr;
            view->update(std::move(fields));
        }
    highlights_.clear();
    for (size_t index = 0; index < sortedParts_.size(); ++index)
        highlights_.push_back(std::make_unique<runtime::AnimationController>(scheduler_, highlightDuration));
    for (size_t index = 0; index < partViews_.size(); ++index)
        if (auto& view = partViews_[index]) {
            auto fields = view->fields();
            fields.highlight = highlights_[index].get();
            view->update(std::move(fields));
        }
    (void)runHighlightLoop(highlightGeneration_);
}

// Lights the parts one after another, leaves them lit, then fades them all together and starts
// again. With three parts a round is three runs up and one down. The generation is checked after
// each wait, before the controllers are touched again, because they may have been replaced
// meanwhile.
runtime::Task<void> DrumKitWidget::runHighlightLoop(uint64_t generation)
{
    // Starts once the task that built the picture has ended.
    co_await runtime::delay(runtime::Milliseconds(0));
    const auto waitFor = [this](runtime::AnimationController& controller, runtime::AnimationStatus status) {
        runtime::Completer<void> step;
        // Kept as a member so that rebuildHighlights can end the wait from outside.
        highlightStep_ = step;
        highlightStatusListeners_.clear();
        highlightStatusListeners_.push_back(controller.addStatusListener([step, status](runtime::AnimationStatus now) {
            if (now == status)
                step.complete();
        }));
        return step.task();
    };
    while (generation == highlightGeneration_ && !highlights_.empty()) {
        for (size_t index = 0; index < highlights_.size(); ++index) {
            auto& controller = *highlights_[index];
            // The listener is in place before forward() starts, so the end of the run cannot be
            // missed.
            auto done = waitFor(controller, runtime::AnimationStatus::completed);
            controller.forward();
            co_await done;
            if (generation != highlightGeneration_)
                co_return;
        }
        // Waiting for the last part is enough: all controllers have the same duration and are
        // reversed together.
        auto done = waitFor(*highlights_.back(), runtime::AnimationStatus::dismissed);
        for (auto& controller : highlights_)
            controller->reverse();
        co_await done;
        if (generation != highlightGeneration_)
            co_return;
    }
}

// A picture of the whole kit sits at 0, 0 and is only scaled. A picture of some parts is moved so
// that the first visible part comes into view. Right-handed at scale 1, with x 0.4, y 0.2 and a
// part 100 wide, left is -150 - 50 + 80 = -120 and top is 50 - 60 = -10. Left-handed, x counts
// from the other side: -225 + 50 + 30 = -145.
void DrumKitWidget::placeCanvas()
{
    const double scale = options_.scale;
    double left = 0.0;
    double top = 0.0;
    if (showsSomeParts()) {
        const auto& first = options_.visibleParts.front();
        // Stays 1 when the part is not in the list or has no hit picture.
        double width = 1.0;
        for (size_t index = 0; index < sortedParts_.size(); ++index)
            if (sortedParts_[index].padId == first.padId) {
                if (hitImages_[index].isValid())
                    width = hitImages_[index].getWidth();
                break;
            }
        // Runs from 0 to 1 and moves the picture up by as much as hiHatSlideDistance.
        const double slide = hiHatSlide_ ? hiHatSlide_->value() : 0.0;
        if (holders_.drumKits.leftHanded())
            left = (-(1.0 - first.x) * placementWidth + width / 2.0) * scale + leftHandedShift;
        else
            left = (-first.x * placementWidth - width / 2.0) * scale + rightHandedShift / scale;
        top = visibleTop - first.y * visibleRowHeight * scale - slide * hiHatSlideDistance;
    }
    canvasOffset_ = {left, top};
    // Scaled first and moved second, so left and top are in the widget's points and are not scaled
    // again.
    canvas_.setTransform(
        juce::AffineTransform::scale(static_cast<float>(scale)).translated(static_cast<float>(left), static_cast<float>(top)));
}

void DrumKitWidget::resized()
{
    placeCanvas();
}

// Finds the topmost part whose picture is not transparent at the point, so a press on a clear
// corner falls through to the part below. Among equal zIndex values the earlier part wins: with
// hits at 1, 3 and 3 the result is the second.
std::optional<size_t> DrumKitWidget::partAt(juce::Point<float> canvasPoint) const
{
    std::optional<size_t> winner;
    for (size_t index = 0; index < partViews_.size(); ++index) {
        const auto* view = partViews_[index].get();
        if (view == nullptr || !view->hitTestPicture(view->canvasToLocal(canvasPoint)))
            continue;
        if (!winner || sortedParts_[index].zIndex > sortedParts_[*winner].zIndex)
            winner = index;
    }
    return winner;
}

runtime::Task<void> DrumKitWidget::checkNoteHit(juce::Point<float> canvasPoint)
{
    if (!holders_.drumKits.selectedDrumKit())
        co_return;
    const auto index = partAt(canvasPoint);
    if (!index)
        co_return;
    // A copy, because a rebuild set off by the calls below can replace sortedParts_.
    const auto item = sortedParts_[*index];
    // Only the whole picture opens the assignment; a picture of some parts plays the note even
    // with an electronic kit.
    if (options_.electronicDrumKitModel != nullptr && !showsSomeParts()) {
        co_await assignPart(item);
        co_return;
    }
    holders_.notes.playNoteManually(holders_.drumKits.getPadId(item), static_cast<int>(item.midiNote));
    kitHost().playNote(static_cast<int32_t>(item.midiNote));
}

// The caller has checked that the electronic kit model exists. The item is taken by value so that
// it outlives the wait.
runtime::Task<void> DrumKitWidget::assignPart(DrumKitItem item)
{
    auto& model = *options_.electronicDrumKitModel;
    // The assignment screen shows the part's large picture at once.
    (void)PartPictureCache::shared().picture(drum_kit_rules::partPicture(item, 1.0, true, true, std::nullopt, 3.0f).key, 3.0f);
    // Selected before the screen is made, so the screen finds the part already chosen.
    model.selectDrumKit(item);
    // The model saves once the page has closed: this picture may be replaced before then.
    auto pageClosed = options_.makeAssignmentScreen
        ? KelvantoNavigator::push(*this, options_.makeAssignmentScreen(), {.crossDissolve = true, .showModal = true})
        : runtime::completedTask();
    // Without a screen to open, pageClosed is an already completed task, and the save still goes
    // through the same call.
    co_await model.saveAssignmentWhenClosed(std::move(pageClosed));
}

}  // namespace kelvanto
