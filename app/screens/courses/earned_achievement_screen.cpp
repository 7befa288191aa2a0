/*
 * Builds, lays out and paints the reward dialog over the page below it. The constructor turns the
 * optional counts into a single picture, a key row or a drum head, and that choice holds for the
 * dialog's life: resized() tests keys_ to know which one to place. Text is not a child component;
 * paint() draws it into the two rectangles that resized() stored, so layout has to come first. The
 * button ends the dialog by closing the route that holds this component.
 */
#include "screens/courses/earned_achievement_screen.h"

#include "models/classes/reward_view_rules.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/kelvanto_button.h"
#include "widgets/navigation/navigator.h"
#include "widgets/rewards/drum_head_widget.h"
#include "widgets/rewards/drum_keys_widget.h"

namespace kelvanto {

namespace {

constexpr int titleHeight = 34;
constexpr int textHeight = 44;
// Used between title and text and again between picture and button. The text area and the picture
// meet without a gap.
constexpr int gap = 12;
// The drum head reaches past its box (its rods and shadow): room kept above and below the box.
constexpr int drumHeadOverhang = 64;
constexpr int buttonWidth = 200;

TextStyle titleStyle()
{
    return text_themes::textTheme.headline4.withColour(Theme::white);
}
TextStyle textStyle()
{
    return text_themes::textTheme.headline6.withColour(Theme::white);
}

}  // namespace

// A key count wins over a rod count, and with neither the drum head is built. One of keys_ and
// drumHead_ therefore stays null, and so does what its accessor returns.
EarnedAchievementScreen::EarnedAchievementScreen(Chapter chapter, std::int64_t courseDrumKeys, std::size_t chapterIndex,
                                                 std::string coverArtUrl, std::optional<std::int64_t> newTensionRods,
                                                 std::optional<std::int64_t> newDrumKeys)
    : chapter_(std::move(chapter)),
      courseDrumKeys_(courseDrumKeys),
      chapterIndex_(chapterIndex),
      newTensionRods_(newTensionRods),
      newDrumKeys_(newDrumKeys)
{
    if (newDrumKeys_) {
        keys_ = std::make_unique<DrumKeysWidget>(DrumKeysWidget::Values{.earnedKeys = courseDrumKeys_,
                                                                        .newKeys = *newDrumKeys_,
                                                                        .keyWidth = static_cast<float>(keyWidth),
                                                                        .keyHeight = static_cast<float>(keyHeight)});
        keys_->setComponentID(pictureTag());
        addAndMakeVisible(*keys_);
    } else {
        // earnedRods is the total of the chapter as handed in, apart from the new ones: 3 basic
        // and 2 moderate rods with 1 new give earnedRods 5 and newRods 1. A rod dialog shows the
        // head as earned only when the chapter's own field is 1; without a rod count the head
        // itself is the news, so it is forced to true.
        DrumHeadWidget::Values values{.width = drumHeadBoxWidth,
                                      .height = drumHeadBoxHeight,
                                      .newRods = newTensionRods_.value_or(0),
                                      .earnedRods = chapter_.earnedBasicTensionRods + chapter_.earnedModerateTensionRods,
                                      .coverArtUrl = std::move(coverArtUrl),
                                      // The drum head dialog shows the drum head earned.
                                      .drumHeadEarned = newTensionRods_ ? chapter_.earnedDrumHead == 1 : true,
                                      .locked = false};
        drumHead_ = std::make_unique<DrumHeadWidget>(std::move(values));
        drumHead_->setComponentID(pictureTag());
        addAndMakeVisible(*drumHead_);
    }
    next_ = std::make_unique<KelvantoButton>(KelvantoButton::Options{
        .title = "Next", .style = KelvantoButtonStyle::notSelected, .size = KelvantoButtonSize::regular, .onPressed = [this] {
            Navigator::closeRouteHolding(*this);
        }});
    addAndMakeVisible(*next_);
}

// Defined here because the header only forward-declares the widgets, and unique_ptr needs their
// full types to delete them.
EarnedAchievementScreen::~EarnedAchievementScreen() = default;

juce::String EarnedAchievementScreen::descriptionText() const
{
    return reward_views::earnedAchievementText(newTensionRods_, newDrumKeys_);
}

// Chapter index 2 gives "drum-head-2". The key picture carries the same form of tag.
juce::String EarnedAchievementScreen::pictureTag() const
{
    return "drum-head-" + juce::String(static_cast<juce::int64>(chapterIndex_));
}

void EarnedAchievementScreen::resized()
{
    const int pictureHeight = keys_ ? keyHeight : drumHeadBoxHeight + 2 * drumHeadOverhang;
    const int buttonHeight = static_cast<int>(KelvantoButton::heightFor(KelvantoButtonSize::regular));
    // A drum head takes 282 + 2 * 64 = 410 points, so the stack is 34 + 12 + 44 + 410 + 12 = 512
    // plus the button. With keys the picture is 152 and the sum 254 plus the button.
    const int total = titleHeight + gap + textHeight + pictureHeight + gap + buttonHeight;
    // In a window shorter than the stack the offset stops at 0: the title stays visible and the
    // lower end runs out of view.
    int y = std::max(0, (getHeight() - total) / 2);
    titleArea_ = juce::Rectangle<int>(0, y, getWidth(), titleHeight).toFloat();
    y += titleHeight + gap;
    textArea_ = juce::Rectangle<int>(16, y, getWidth() - 32, textHeight).toFloat();
    y += textHeight;
    if (keys_) {
        keys_->setBounds((getWidth() - drumHeadBoxWidth) / 2, y, drumHeadBoxWidth, keyHeight);
    } else {
        // The composition is 375 x 432 at this width; its box is the middle 282 points.
        drumHead_->setBounds((getWidth() - drumHeadBoxWidth) / 2 - 32, y, drumHeadBoxWidth + 64, pictureHeight);
    }
    y += pictureHeight + gap;
    next_->setBounds((getWidth() - buttonWidth) / 2, y, buttonWidth, buttonHeight);
}

void EarnedAchievementScreen::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.85f), 0.0f, 0.0f,
                                           juce::Colours::black.withAlpha(0.55f), 0.0f, area.getBottom(), false));
    g.fillRect(area);
    drawStyledLine(g, title, titleStyle(), titleArea_, juce::Justification::centred);
    drawStyledLine(g, descriptionText(), textStyle(), textArea_, juce::Justification::centred);
}

}  // namespace kelvanto
