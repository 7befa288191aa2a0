#include "widgets/connection/note_animation_widget.h"

#include "utils/images/asset_drawing.h"

#include <cmath>

namespace kelvanto {

NoteAnimationWidget::NoteAnimationWidget(std::string deviceId, NotesModel& notesModel, runtime::Scheduler& scheduler)
    : deviceId_(std::move(deviceId)),
      notesModel_(notesModel),
      scheduler_(scheduler),
      animationController_(scheduler, riseDuration),
      lastSeenStroke_(notesModel.noteSequence())
{
    setInterceptsMouseClicks(false, false);
    animationController_.setReverseDuration(fullFallDuration);
    ticks_ = animationController_.addListener([this] { repaint(); });
    status_ = animationController_.addStatusListener([this](runtime::AnimationStatus status) {
        if (status == runtime::AnimationStatus::completed)
            riseCompleted();
    });
    noteListener_ = notesModel_.addListener([this] { notesChanged(); });
}

NoteAnimationWidget::~NoteAnimationWidget()
{
    pendingFall_.cancel();
    noteListener_.reset();
    status_.reset();
    ticks_.reset();
}

double NoteAnimationWidget::filledFraction() const
{
    return runtime::Curves::easeIn.transform(animationController_.value());
}

double NoteAnimationWidget::fillOpacity() const
{
    return runtime::Curves::easeOut.transform(animationController_.value());
}

void NoteAnimationWidget::notesChanged()
{
    // The holder also notifies when the device list changes; only a new stroke moves the bar, so
    // a device connecting does not replay the last stroke.
    const auto stroke = notesModel_.noteSequence();
    if (stroke == lastSeenStroke_)
        return;
    lastSeenStroke_ = stroke;

    const auto& note = notesModel_.lastNote();
    if (!note || note->deviceId != deviceId_)
        return;
    const double velocity = std::clamp(note->velocity, 0.0, 127.0);
    fallDuration_ = runtime::Milliseconds(static_cast<int64_t>(std::floor(500.0 * velocity / 128.0)));
    animationController_.setReverseDuration(fallDuration_);
    pendingFall_.cancel();
    animationController_.animateTo(velocity / 128.0);
}

void NoteAnimationWidget::riseCompleted()
{
    // A later stroke replaces the fall of an earlier one: the bar falls 150 ms after the last rise.
    pendingFall_.cancel();
    pendingFall_ = scheduler_.postAfter(holdBeforeFall, alive_.guard([this] {
        if (animationController_.isCompleted())
            animationController_.reverse();
    }));
}

void NoteAnimationWidget::paint(juce::Graphics& g)
{
    // On whole pixels, so that the pictures are copied rather than resampled on every frame.
    const auto area = getLocalBounds().withSizeKeepingCentre(width, height).toFloat();
    drawAssetImage(g, barKey, area);
    const auto filled = static_cast<float>(filledFraction());
    if (filled <= 0.0f)
        return;
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(area.withWidth(area.getWidth() * filled).getSmallestIntegerContainer());
    drawAssetImage(g, hitKey, area, static_cast<float>(fillOpacity()));
}

}  // namespace kelvanto
