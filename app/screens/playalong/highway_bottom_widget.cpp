#include "screens/playalong/highway_bottom_widget.h"

#include "screens/playalong/play_along_bars.h"
#include "state/course_model.h"
#include "state/drum_kit_model.h"
#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "state/notes_model.h"
#include "state/playback_model.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/dialogs/pause_dialog.h"
#include "widgets/drum_kit/drum_kit_widget.h"

#include <cmath>

namespace kelvanto {
namespace {

// The kit picture in a box 455 x 0.7 wide and 300 high, cut to the kit area's height; it never
// scrolls.
class KitArea : public juce::Component {
public:
    explicit KitArea(std::unique_ptr<DrumKitWidget> kit)
        : kit_(std::move(kit))
    {
        addAndMakeVisible(*kit_);
    }
    void resized() override
    {
        const auto size = kit_->preferredSize();
        kit_->setBounds((getWidth() - size.getWidth()) / 2, 0, size.getWidth(), size.getHeight());
    }
    DrumKitWidget& kit() { return *kit_; }

private:
    std::unique_ptr<DrumKitWidget> kit_;
};

}  // namespace

HighwayBottomWidget::HighwayBottomWidget(PlayAlongHolders holders, Actions actions)
    : holders_(holders),
      actions_(std::move(actions)),
      metronome_(holders.playback)
{
    DrumKitWidget::Options kitOptions;
    kitOptions.scale = kitScale;
    auto kit = std::make_unique<DrumKitWidget>(DrumKitWidget::Holders{holders_.drumKits, holders_.notes, holders_.hover},
                                               std::move(kitOptions));
    kit_ = kit.get();
    kitArea_ = std::make_unique<KitArea>(std::move(kit));
    addAndMakeVisible(*kitArea_);

    scrubber_ = playAlongBars().scrubber(holders_.highway, holders_.playback, holders_.duration);
    scrubberHeight_ = scrubber_->getHeight();
    addAndMakeVisible(*scrubber_);

    controls_ = std::make_unique<PlaybackControls>(holders_.highway, holders_.playback,
                                                   PlaybackControls::Actions{actions_.openTempoSheet, actions_.openVolumeSheet},
                                                   holders_.scheduler);
    controls_->onHeightChanged = [this] {
        resized();
        if (onHeightChanged)
            onHeightChanged();
    };
    addAndMakeVisible(*controls_);

    // "Play" from the song menu in performance closes the pause dialog, and only that.
    juce::Component::SafePointer<HighwayBottomWidget> self(this);
    holders_.playback.setPauseDialogCloser([self] {
        if (self != nullptr)
            self->closePauseDialog();
    });
    playbackListener_ = holders_.playback.addListener([this] { playbackChanged(); });
}

HighwayBottomWidget::~HighwayBottomWidget()
{
    abandonTasks();
    holders_.playback.setPauseDialogCloser({});
    closePauseDialog();
}

int HighwayBottomWidget::preferredHeight() const
{
    return static_cast<int>(
        std::ceil(kitAreaHeight + static_cast<float>(scrubberHeight_) + controlsGap + controls_->rowHeight() + bottomGap));
}

void HighwayBottomWidget::playbackChanged()
{
    const auto& playback = holders_.playback;
    // "Paused" never stands over a song that counts in or plays, whatever set it going.
    if (playback.state() != PlaybackType::paused) {
        closePauseDialog();
        return;
    }
    if (playback.mode() != NoteHighwayMode::performance || playback.isFinished() || pauseDialogOpen_)
        return;
    static_cast<void>(showPauseDialog());
}

runtime::Task<void> HighwayBottomWidget::showPauseDialog()
{
    pauseDialogOpen_ = true;
    auto dialog = std::make_unique<PauseDialog>(
        metronome_, [this] { resume(); }, [this] { restart(); }, [this] { static_cast<void>(quit()); }, holders_.scheduler);
    pauseDialog_ = dialog.get();
    try {
        co_await showKelvantoDialog(*this, std::move(dialog), false);
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("the pause dialog failed: ") + error.what());
    }
    pauseDialogOpen_ = false;
}

void HighwayBottomWidget::closePauseDialog()
{
    if (auto* dialog = pauseDialog_.getComponent())
        dialog->close();
}

void HighwayBottomWidget::resume()
{
    holders_.playback.playPressed(holders_.highway);
    closePauseDialog();
}

void HighwayBottomWidget::restart()
{
    holders_.duration.updateProgress(0.0);
    holders_.highway.reset();
    holders_.playback.playPressed(holders_.highway);
    closePauseDialog();
}

runtime::Task<void> HighwayBottomWidget::quit()
{
    // What was played so far is uploaded before the run is cleared; the screen stays meanwhile.
    co_await holders_.calculateAchievements(std::nullopt);
    holders_.duration.reset();
    holders_.highway.reset();
    holders_.playback.reset();
    holders_.courses.songEnded();
    closePauseDialog();
    if (actions_.closePlayAlong)
        actions_.closePlayAlong();
}

void HighwayBottomWidget::childBoundsChanged(juce::Component* child)
{
    // The scrubber changes its own height as its bar grows into the section strip and back; the
    // bounds this panel's own layout gives it are no such change.
    if (child != scrubber_.get() || layingOut_ || scrubber_->getHeight() == scrubberHeight_)
        return;
    scrubberHeight_ = scrubber_->getHeight();
    resized();
    if (onHeightChanged)
        onHeightChanged();
}

void HighwayBottomWidget::resized()
{
    const juce::ScopedValueSetter<bool> layingOut(layingOut_, true);
    auto area = getLocalBounds();
    kitArea_->setBounds(area.removeFromTop(static_cast<int>(std::round(kitAreaHeight))));
    // Always the scrubber's own height, even while the panel is cut shorter for a moment (a small
    // window, a page on its way in): a height taken from cut bounds would stay and hide the
    // scrubber, its times and its pause button for good.
    scrubber_->setBounds(area.getX(), area.getY(), area.getWidth(), scrubberHeight_);
    area.removeFromTop(scrubberHeight_);
    area.removeFromTop(static_cast<int>(controlsGap));
    controls_->setBounds(area.removeFromTop(static_cast<int>(std::ceil(controls_->rowHeight()))));
}

}  // namespace kelvanto
