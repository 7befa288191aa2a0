/*
 * Shows a card with a prompt, a kit picture and a switch, and holds the page back on leaving after
 * a change. The switch works on the kit model, and its callback here just sets changed_, which the
 * leave guard reads when the page is about to close. The guard then builds a dialog whose two
 * actions are applyToAll() and onlyThisKit(). Both report to analytics, but just the first writes
 * to the model.
 */
#include "screens/drum_kit/handedness_screen.h"

#include "services/analytics/analytics_controller.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/drum_kit/drum_kit_settings_dialog.h"

namespace kelvanto {
namespace {

constexpr int pageMargin = 16;
constexpr int gapAbove = 32;
constexpr int promptHeight = 24;
constexpr int pictureWindowHeight = 224;  // 299 x 0.75, cut at the window
constexpr int pictureBoxWidth = 341;  // 455 x 0.75
constexpr int gapBelowPicture = 16;
constexpr int switchMargin = 32;
constexpr int gapBelow = 40;
constexpr float cardRadius = 10.0f;

}  // namespace

// The card: the prompt, the kit picture seen through its window, and the switch.
class HandednessScreen::Card : public juce::Component {
public:
    Card(KitHolders holders, std::function<void()> onChanged)
        : picture_(holders.picture(),
                   [] {
                       DrumKitWidget::Options options;
                       options.scale = pictureScale;
                       return options;
                   }()),
          switch_(holders.drumKits, std::move(onChanged))
    {
        // The window ignores clicks itself and still lets its children receive them.
        window_.setInterceptsMouseClicks(false, true);
        // JUCE clips a child to its parent, so the picture can keep its full preferred size while
        // the window shows only its own 341 by 224 points of it.
        window_.addAndMakeVisible(picture_);
        addAndMakeVisible(window_);
        addAndMakeVisible(switch_);
    }

    DrumKitWidget& picture() { return picture_; }
    HandednessWidget& handedness() { return switch_; }

    void paint(juce::Graphics& g) override
    {
        g.setColour(Theme::cardBackground);
        g.fillRoundedRectangle(getLocalBounds().toFloat(), cardRadius);
        drawStyledLine(g, prompt, text_themes::textTheme.bodyText1,
                       juce::Rectangle<int>(0, gapAbove, getWidth(), promptHeight).toFloat(), juce::Justification::centred);
    }

    void resized() override
    {
        int y = gapAbove + promptHeight;
        // Centres the window: a card 375 wide leaves (375 - 341) / 2 = 17 points on each side.
        window_.setBounds((getWidth() - pictureBoxWidth) / 2, y, pictureBoxWidth, pictureWindowHeight);
        picture_.setBounds(picture_.preferredSize());
        y += pictureWindowHeight + gapBelowPicture;
        switch_.setBounds(switchMargin, y, getWidth() - 2 * switchMargin, static_cast<int>(KelvantoSwitch::trackHeight));
    }

    // Adds up the same heights that resized() walks through, plus gapBelow, so a change to one
    // needs the same change in the other. Without the switch track the sum is 32 + 24 + 224 + 16 +
    // 40 = 336.
    static int preferredHeight()
    {
        return gapAbove + promptHeight + pictureWindowHeight + gapBelowPicture + static_cast<int>(KelvantoSwitch::trackHeight) +
            gapBelow;
    }

private:
    juce::Component window_;
    DrumKitWidget picture_;
    HandednessWidget switch_;
};

namespace {

// The page body: the card with 16 points of margin on every side.
class CardPage : public juce::Component {
public:
    CardPage(std::unique_ptr<juce::Component> card, int cardHeight)
        : card_(std::move(card)),
          cardHeight_(cardHeight)
    {
        addAndMakeVisible(*card_);
    }
    // The card keeps its fixed height at the top of the page. On a page too short for it,
    // removeFromTop() gives just the height that is left.
    void resized() override { card_->setBounds(getLocalBounds().reduced(pageMargin).removeFromTop(cardHeight_)); }

private:
    std::unique_ptr<juce::Component> card_;
    int cardHeight_;
};

}  // namespace

HandednessScreen::HandednessScreen(KitHolders holders)
    : holders_(holders)
{
    auto card = std::make_unique<Card>(holders, [this] { changed_ = true; });
    // The scaffold ends up owning the card through the body, so this pointer is taken before the
    // move and does not own.
    card_ = card.get();
    auto body = std::make_unique<CardPage>(std::move(card), Card::preferredHeight());
    PageScaffold::Options options;
    options.text = "Handedness";
    scaffold_ = std::make_unique<PageScaffold>(std::move(body), "handedness", options);
    addAndMakeVisible(*scaffold_);
    leaveGuard_ = std::make_unique<SettingsLeaveGuard>(
        *this, [this] { return changed_; },
        [this] {
            // The dialog's actions capture the model and not the screen, so they do not need the
            // page to exist when they run. The model has to outlive the dialog.
            auto& drumKits = holders_.drumKits;
            return std::make_unique<DrumKitSettingsDialog>([&drumKits] { applyToAll(drumKits); },
                                                           [&drumKits] { onlyThisKit(drumKits); });
        });
}

HandednessScreen::~HandednessScreen()
{
    // The guard goes first, while the scaffold and changed_ that its callbacks may need are still
    // there.
    leaveGuard_.reset();
}

HandednessWidget& HandednessScreen::handednessWidget()
{
    return card_->handedness();
}
DrumKitWidget& HandednessScreen::picture()
{
    return card_->picture();
}

void HandednessScreen::applyToAll(DrumKitModel& drumKits)
{
    // Read once, so the analytics event and the setting sent to the presets carry the same value.
    const bool leftHanded = drumKits.leftHanded();
    analytics::AnalyticsController::instance().handednessChanged(true, leftHanded);
    (void)drumKits.applyDrumKitSetting({{DrumKitSettingType::handedness, leftHanded}}, true);
}

void HandednessScreen::onlyThisKit(const DrumKitModel& drumKits)
{
    analytics::AnalyticsController::instance().handednessChanged(false, drumKits.leftHanded());
}

void HandednessScreen::resized()
{
    scaffold_->setBounds(getLocalBounds());
}

}  // namespace kelvanto
