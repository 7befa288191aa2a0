/*
 * Builds the transport buttons and folds their row with the playback state. Both models notify
 * update(), which picks the metronome and loop images and starts the height animation when the
 * target changes; each animation step then lays the row out and calls onHeightChanged. The buttons
 * exist only if the mode was practice at construction, and the other methods take null pointers as
 * the sign that there is no row.
 */
#include "screens/playalong/playback_controls.h"

namespace kelvanto {

PlaybackControls::PlaybackControls(NoteHighwayModel& highway, PlaybackModel& playback, Actions actions,
                                   runtime::Scheduler& scheduler)
    : highway_(highway),
      playback_(playback),
      actions_(std::move(actions)),
      height_(scheduler, foldLength, foldedHeight, foldedHeight, playButton)
{
    if (playback_.mode() == NoteHighwayMode::practice) {
        const juce::Rectangle<float> small(smallButton, smallButton);
        metronome_ = std::make_unique<ImageButton>(
            metronomeKey, small,
            [this] {
                if (actions_.openTempoSheet)
                    actions_.openTempoSheet();
            },
            "Tempo");
        volume_ = std::make_unique<ImageButton>(
            volumeKey, small,
            [this] {
                if (actions_.openVolumeSheet)
                    actions_.openVolumeSheet();
            },
            "Volume");
        play_ = std::make_unique<ImageButton>(
            playKey, juce::Rectangle<float>(playButton, playButton), [this] { playback_.playPressed(highway_); }, "Play");
        loop_ = std::make_unique<ImageButton>(
            loopKey, small, [this] { playback_.loopPressed(); }, "Sections");
        for (auto* button : {metronome_.get(), volume_.get(), play_.get(), loop_.get()})
            addAndMakeVisible(*button);
    }
    // Setting the value before the listener is attached opens the row at its proper height with no
    // animation or callback, and the update() below then finds the target unchanged.
    heightTarget_ = unfolded() ? playButton : foldedHeight;
    height_.setValue(heightTarget_);
    heightListener_ = height_.addListener([this] {
        resized();
        if (onHeightChanged)
            onHeightChanged();
    });
    playbackListener_ = playback_.addListener([this] { update(); });
    highwayListener_ = highway_.addListener([this] { update(); });
    update();
}

PlaybackControls::~PlaybackControls() = default;

bool PlaybackControls::unfolded() const
{
    return playback_.mode() == NoteHighwayMode::practice && playback_.state() == PlaybackType::paused;
}

void PlaybackControls::update()
{
    if (metronome_ != nullptr) {
        metronome_->setKey(playback_.isMetronomeMuted() ? metronomeKey : selectedMetronomeKey);
        // On while the section strip is open or a section loops.
        loop_->setKey(playback_.sectionView() || highway_.selectedSection() ? selectedLoopKey : loopKey);
    }
    const double target = unfolded() ? playButton : foldedHeight;
    // Changes such as muting the metronome also arrive here; comparing targets keeps them from
    // restarting a fold under way.
    if (target != heightTarget_) {
        heightTarget_ = target;
        height_.animateTo(target);
    }
}

void PlaybackControls::paint(juce::Graphics& g)
{
    if (play_ != nullptr && play_->isVisible() && getHeight() > 1) {
        g.setColour(playBackground);
        g.fillRect(play_->getBounds().toFloat().withSizeKeepingCentre(playButton, playButton));
    }
}

void PlaybackControls::resized()
{
    if (metronome_ == nullptr)
        return;
    // The trailing gap equals a small button plus a gap, so 112 units lie on either side of the
    // play button and it sits in the middle. The row is 318 wide; at width 375 it starts at 28.5
    // and play is centred on 187.5.
    const float rowWidth = smallButton + gap + smallButton + gap + playButton + gap + smallButton + trailingGap;
    float x = (static_cast<float>(getWidth()) - rowWidth) / 2.0f;
    // The row is laid out at full height and clipped while it folds.
    const float centreY = playButton / 2.0f;
    const auto place = [&](ImageButton& button, float size) {
        // The 44 unit minimum matters only for smaller buttons; 48 and 94 are used as they are.
        const float hit = std::max(size, 44.0f);
        button.setBounds(juce::Rectangle<float>(x + size / 2.0f - hit / 2.0f, centreY - hit / 2.0f, hit, hit).toNearestInt());
        x += size + gap;
    };
    place(*metronome_, smallButton);
    place(*volume_, smallButton);
    place(*play_, playButton);
    place(*loop_, smallButton);
}

}  // namespace kelvanto
