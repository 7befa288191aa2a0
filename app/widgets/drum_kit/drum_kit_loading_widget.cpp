/*
 * Shows the selected kit's picture through a fade that follows the drum kit model's load state,
 * and applies a waiting pick once a fade has ended. A model notification runs modelChanged, which
 * starts the opacity animation when the state differs from the last one seen. Each opacity step is
 * copied to the alpha of the content component, which holds both picture and name, so the two fade
 * together. The end of the animation leads to fadeEnded, which reads the model again before it
 * acts. The progress ring is a sibling of the content, so it keeps its full strength while the
 * picture is dimmed.
 */
#include "widgets/drum_kit/drum_kit_loading_widget.h"

#include "utils/styles/text_theme.h"

namespace kelvanto {
namespace {

constexpr int titleHeight = 28;

const TextStyle& titleStyle()
{
    return text_themes::textTheme.headline6;
}

}  // namespace

// The faded part: the picture and, at a scale of 1 or more, the kit's name below it.
class DrumKitLoadingWidget::Content : public juce::Component {
public:
    explicit Content(DrumKitLoadingWidget& owner)
        : owner_(owner)
    {
        // Presses pass through the content itself but still reach the picture inside it.
        setInterceptsMouseClicks(false, true);
    }

    void paint(juce::Graphics& g) override
    {
        if (!owner_.titleShown())
            return;
        const auto title = owner_.title();
        if (title.isEmpty())
            return;
        // These are the owner's coordinates; they fit here because resized() gives the content the
        // owner's whole local bounds.
        const auto picture = owner_.pictureBounds();
        drawStyledLine(g, title, titleStyle(), juce::Rectangle<int>(0, picture.getBottom(), getWidth(), titleHeight).toFloat(),
                       juce::Justification::centred);
    }

private:
    DrumKitLoadingWidget& owner_;
};

DrumKitLoadingWidget::DrumKitLoadingWidget(Holders holders, double scale)
    : holders_(holders),
      scale_(scale),
      opacity_(runtime::taskScheduler(), fadeDuration, opacityFor(holders.drumKits.drumKitSelection())),
      shownSelection_(holders.drumKits.drumKitSelection())
{
    DrumKitWidget::Options options;
    // Below scale 1 the picture is shown alone at scale 1.
    options.scale = showsTitle() ? scale : 1.0;
    picture_ = std::make_unique<DrumKitWidget>(DrumKitWidget::Holders{holders.drumKits, holders.notes, holders.hover}, options);
    content_ = std::make_unique<Content>(*this);
    content_->addAndMakeVisible(*picture_);
    addAndMakeVisible(*content_);
    // Added after the content so that it is drawn over it, and hidden until modelChanged decides.
    addChildComponent(progress_);
    content_->setAlpha(static_cast<float>(opacity_.value()));
    opacityListener_ = opacity_.addListener([this] { content_->setAlpha(static_cast<float>(opacity_.value())); });
    opacityStatusListener_ = opacity_.addStatusListener([this](runtime::AnimationStatus status) {
        if (status == runtime::AnimationStatus::completed || status == runtime::AnimationStatus::dismissed)
            fadeEnded();
    });
    modelListener_ = holders_.drumKits.addListener([this] { modelChanged(); });
    // opacity_ and shownSelection_ already hold the current state, so this first call starts no
    // fade; it only sets up the ring.
    modelChanged();
    // Comes last: it leads to resized(), which uses picture_ and content_.
    setSize(picture_->getWidth(), preferredHeight());
}

DrumKitLoadingWidget::~DrumKitLoadingWidget()
{
    // Done here because the members are destroyed before the base class destructors run.
    abandonTasks();
}

double DrumKitLoadingWidget::opacityFor(DrumKitSelection selection)
{
    switch (selection) {
    case DrumKitSelection::loaded:
        return 1.0;
    case DrumKitSelection::preLoading:
        return 0.0;
    case DrumKitSelection::loading:
        return 0.5;
    }
    return 1.0;
}

int DrumKitLoadingWidget::preferredHeight() const
{
    const int pictureHeight = picture_->preferredSize().getHeight();
    return showsTitle() ? gapAbove + pictureHeight + titleHeight + gapBelow : pictureHeight;
}

juce::String DrumKitLoadingWidget::title() const
{
    const auto kit = holders_.drumKits.selectedDrumKit();
    return kit ? juce::String(kit->name) + " Kit" : juce::String();
}

void DrumKitLoadingWidget::setTitleShown(bool shown)
{
    if (shown == titleShown_)
        return;
    titleShown_ = shown;
    content_->repaint();
}

// Centres the picture across the width. In a widget narrower than the picture x is negative, so
// both sides are cut about equally.
juce::Rectangle<int> DrumKitLoadingWidget::pictureBounds() const
{
    const auto size = picture_->preferredSize();
    return size.withPosition((getWidth() - size.getWidth()) / 2, showsTitle() ? gapAbove : 0);
}

void DrumKitLoadingWidget::modelChanged()
{
    const auto selection = holders_.drumKits.drumKitSelection();
    // Progress notifications arrive here too; without this test each would restart the fade.
    if (selection != shownSelection_) {
        shownSelection_ = selection;
        // Every change fades over the whole 300 ms, whatever the distance.
        opacity_.animateTo(opacityFor(selection), fadeDuration);
    }
    progress_.setVisible(selection == DrumKitSelection::loading);
    progress_.setProgress(holders_.drumKits.progress());
    content_->repaint();
}

void DrumKitLoadingWidget::fadeEnded()
{
    if (holders_.drumKits.drumKitSelection() == DrumKitSelection::preLoading)
        (void)holders_.drumKits.donePreloading(holders_.user, holders_.notes);
}

void DrumKitLoadingWidget::resized()
{
    content_->setBounds(getLocalBounds());
    const auto picture = pictureBounds();
    picture_->setBounds(picture);
    // 50 + 2 x 12 = 74: the indicator takes the 12 off each side again, leaving a ring 50 wide.
    const int ringBox = progressSize + 2 * DrumKitProgressIndicator::shadowRoom;
    progress_.setBounds(juce::Rectangle<int>(ringBox, ringBox).withCentre(picture.getCentre()));
}

}  // namespace kelvanto
