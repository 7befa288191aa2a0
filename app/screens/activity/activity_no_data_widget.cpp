/*
 * Stacks a picture, a headline, a line of text and an optional course card, each offset derived
 * from the heights above it. The course is picked once in the constructor, but its card is made in
 * heightForWidth(), because the factory needs a width. That method also lays out both texts, so it
 * must run before the offsets are read; resized() calls it for this reason.
 */
#include "screens/activity/activity_no_data_widget.h"

#include "utils/images/asset_bundle.h"
#include "utils/images/asset_drawing.h"
#include "utils/styles/text_theme.h"

#include <cmath>

namespace kelvanto {
namespace {

constexpr float imageGap = 40.0f;
constexpr float suggestionInset = 48.0f;
constexpr int cardInset = 8;

juce::Rectangle<float> imageSize()
{
    const auto size = AssetBundle::shared().getImage(ActivityNoDataWidget::image, 1.0f).getBounds().toFloat();
    // An image with no size is given 160 by 120, so the items below keep their distance.
    return size.isEmpty() ? juce::Rectangle<float>(0.0f, 0.0f, 160.0f, 120.0f) : size;
}

}  // namespace

// The factories are held by reference and called later, so they must outlive this widget.
ActivityNoDataWidget::ActivityNoDataWidget(ActivityNoDataType type, const std::vector<Course>& courses,
                                           const ActivityViewFactories& views)
    : type_(type),
      views_(views),
      suggestion_(suggestedCourse(courses)),
      headline_(juce::String(std::string(activityNoDataHeadline(type))), text_themes::textTheme.headline5,
                juce::Justification::centredTop),
      suggestionLine_(suggestionText, text_themes::textTheme.bodyText1.withWeightStep(1), juce::Justification::centredTop)
{
}

std::optional<Course> ActivityNoDataWidget::suggestedCourse(const std::vector<Course>& courses)
{
    const Course* withChapters = nullptr;
    for (const auto& course : courses) {
        if (course.chapterCount <= 0)
            continue;
        // The first match ends the search, while a started course is only remembered. Given
        // chapters and keys of (0, 0), (5, 3) and (4, 0), the third is returned; without it, the
        // second.
        if (course.earnedDrumKeys == 0)
            return course;
        if (withChapters == nullptr)
            withChapters = &course;
    }
    return withChapters != nullptr ? std::optional<Course>(*withChapters) : std::nullopt;
}

juce::Rectangle<float> ActivityNoDataWidget::imageBounds() const
{
    const auto size = imageSize();
    return size.withPosition((static_cast<float>(getWidth()) - size.getWidth()) / 2.0f, imageGap);
}

float ActivityNoDataWidget::suggestionTop() const
{
    // With a picture 120 high the headline starts at 200; if it is 30 high this gives 246, and a
    // line of 20 puts the card at 290.
    return imageGap + imageSize().getHeight() + imageGap + headline_.height() + 16.0f;
}
float ActivityNoDataWidget::cardTop() const
{
    return suggestionTop() + suggestionLine_.height() + 24.0f;
}

int ActivityNoDataWidget::heightForWidth(int width)
{
    headline_.layout(static_cast<float>(width));
    suggestionLine_.layout(static_cast<float>(width) - 2.0f * suggestionInset);
    // The card is made again only when its width changes. If the factory returned null, the next
    // call tries again.
    if (suggestion_ && views_.courseCard && (card_ == nullptr || cardWidth_ != width - 2 * cardInset)) {
        cardWidth_ = width - 2 * cardInset;
        card_ = views_.courseCard(*suggestion_, cardWidth_);
        if (card_)
            addAndMakeVisible(*card_);
    }
    return static_cast<int>(std::ceil(cardTop() + (card_ ? static_cast<float>(card_->getHeight()) : 0.0f)));
}

void ActivityNoDataWidget::resized()
{
    heightForWidth(getWidth());
    if (card_)
        card_->setBounds(cardInset, static_cast<int>(cardTop()), getWidth() - 2 * cardInset, card_->getHeight());
}

void ActivityNoDataWidget::paint(juce::Graphics& g)
{
    // The empty state sits on the list's background, not on a card.
    drawAssetImage(g, image, imageBounds());
    headline_.draw(g, {0.0f, imageGap + imageSize().getHeight() + imageGap});
    suggestionLine_.draw(g, {suggestionInset, suggestionTop()});
}

}  // namespace kelvanto
