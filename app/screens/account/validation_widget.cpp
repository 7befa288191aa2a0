/*
 * Keeps the wanted state apart from the animation that shows it: setState() stores the state, and
 * update() turns it into text runs and starts the controller forwards or backwards. Each
 * controller value sets the alpha and the children's visibility, tells the owner through
 * onHeightChanged and lays the content out again. The end of a run calls update() once more, which
 * picks up a state set in the meantime.
 */
#include "screens/account/validation_widget.h"

#include "models/validation/form_validation_message.h"
#include "runtime/Curves.h"
#include "runtime/Task.h"
#include "utils/styles/text_theme.h"

#include <cmath>

namespace kelvanto {
namespace {

juce::String iconKey(ValidationState type)
{
    return juce::String("assets/images/account/validation-") + (type == ValidationState::error ? "error" : "success") + ".png";
}

juce::String closeKey(ValidationState type)
{
    return juce::String("assets/images/general/close-button-") + (type == ValidationState::error ? "red" : "green") + ".png";
}

}  // namespace

juce::Colour ValidationWidget::foreground(ValidationState type)
{
    return type == ValidationState::error ? juce::Colour(0xFFFF1744) : juce::Colour(0xFF00A21F);
}

juce::Colour ValidationWidget::background(ValidationState type)
{
    return type == ValidationState::error ? juce::Colour(0xFFFBE6E4) : juce::Colour(0xFFE6F8E5);
}

std::vector<ParagraphView::Run> ValidationWidget::runsFor(std::optional<FormValidationState> state, ValidationState type,
                                                          std::function<void()> onLinkTap)
{
    const auto style = text_themes::textTheme.bodyText1.withColour(foreground(type));
    if (!state)
        return {{"", style, {}, false}};
    if (*state == FormValidationState::emailNotVerified)
        return {{"Email address has not been verified. Please click ", style, {}, false},
                {"here", style.withWeightStep(2), std::move(onLinkTap), true},
                {" to continue", style, {}, false}};
    return {{FormValidationStateExtension::userMessage(*state), style, {}, false}};
}

ValidationWidget::ValidationWidget(ValidationState type, std::function<void()> onClose, std::function<void()> onLinkTap)
    : ValidationWidget(type, std::move(onClose), std::move(onLinkTap), runtime::taskScheduler())
{
}

ValidationWidget::ValidationWidget(ValidationState type, std::function<void()> onClose, std::function<void()> onLinkTap,
                                   runtime::Scheduler& scheduler)
    : type_(type),
      onLinkTap_(std::move(onLinkTap)),
      controller_(scheduler, duration),
      icon_(iconKey(type), juce::Rectangle<float>(0, 0, iconSize, iconSize)),
      close_(closeKey(type), juce::Rectangle<float>(0, 0, 24, 24), std::move(onClose), "Close message"),
      text_(runsFor(std::nullopt, type, {}), juce::Justification::topLeft)
{
    addChildComponent(icon_);
    addChildComponent(close_);
    addChildComponent(text_);
    // Tab reaches the message's link, then the close button, whatever their heights.
    text_.setLinksFocusable(true);
    text_.setExplicitFocusOrder(1);
    close_.setKeyboardFocusable(true);
    close_.setExplicitFocusOrder(2);
    // Children are hidden at fraction 0, since alpha alone would leave the link and the close
    // button open to clicks and Tab.
    valueListening_ = controller_.addListener([this] {
        const auto shown = static_cast<float>(shownFraction());
        setAlpha(shown);
        const bool visible = shown > 0.0f;
        icon_.setVisible(visible);
        close_.setVisible(visible);
        text_.setVisible(visible);
        if (onHeightChanged)
            onHeightChanged();
        // Called directly because JUCE calls it by itself only when the size changes, which an
        // owner need not cause at each step.
        resized();
    });
    statusListening_ = controller_.addStatusListener([this](runtime::AnimationStatus status) {
        if (status == runtime::AnimationStatus::completed || status == runtime::AnimationStatus::dismissed)
            update();
    });
    setAlpha(0.0f);
}

ValidationWidget::~ValidationWidget()
{
    // Both listeners capture this and touch the child views. The views are declared after the
    // subscriptions and so would be destroyed before them; resetting here ends the callbacks while
    // the views still exist.
    valueListening_.reset();
    statusListening_.reset();
}

void ValidationWidget::setState(std::optional<FormValidationState> state)
{
    state_ = state;
    update();
}

void ValidationWidget::update()
{
    // While it runs, the animation is left alone; it looks again once it has settled.
    if (controller_.isAnimating())
        return;
    if (state_) {
        // A shown banner follows a change of message at once.
        text_.setRuns(runsFor(state_, type_, onLinkTap_));
        // Only a fully hidden banner starts to grow; one that is already open gets its new text
        // without a second animation.
        if (controller_.isDismissed())
            controller_.forward();
    } else if (controller_.isCompleted()) {
        // The message is emptied first, so only the box, icon and close button shrink and fade. A
        // state cleared 100 ms into the showing run still lets the banner open fully; the
        // completed status then leads here and reverses it.
        text_.setRuns(runsFor(std::nullopt, type_, {}));
        controller_.reverse();
    }
    resized();
    repaint();
}

double ValidationWidget::shownFraction() const
{
    return runtime::Curves::easeOut.transform(controller_.value());
}

int ValidationWidget::contentHeight(int width) const
{
    // At width 343 the text is measured at 343 - 24 - 24 - 8 - 44 = 243. A text height of 40 gives
    // 40 + 20 = 60; a height of 20 gives 40, which is raised to the close button's 44.
    const int textWidth = juce::jmax(1, width - 2 * horizontalPadding - iconSize - 8 - closeSize);
    return juce::jmax(closeSize, text_.heightForWidth(textWidth) + 2 * verticalPadding);
}

int ValidationWidget::heightForWidth(int width) const
{
    // Content 60 high takes 30 at fraction 0.5.
    return static_cast<int>(std::round(contentHeight(width) * shownFraction()));
}

void ValidationWidget::resized()
{
    // The content keeps its full height, centred in the growing banner (and clipped by it).
    const int full = contentHeight(getWidth());
    // The top is negative while the banner grows: at height 30 with 60 of content it is (30 - 60)
    // / 2 = -15, which cuts 15 off above and below.
    auto row = juce::Rectangle<int>(0, (getHeight() - full) / 2, getWidth(), full).withTrimmedLeft(horizontalPadding);
    icon_.setBounds(row.removeFromLeft(iconSize).withSizeKeepingCentre(iconSize, iconSize));
    row.removeFromLeft(8);
    close_.setBounds(row.removeFromRight(closeSize).withSizeKeepingCentre(closeSize, closeSize));
    const int textHeight = text_.heightForWidth(juce::jmax(1, row.getWidth()));
    text_.setBounds(row.withSizeKeepingCentre(row.getWidth(), textHeight));
}

void ValidationWidget::paint(juce::Graphics& g)
{
    if (getHeight() <= 0)
        return;
    // Half a pixel inwards keeps the whole width of the one-pixel outline inside the bounds.
    const auto area = getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(background(type_));
    g.fillRoundedRectangle(area, cornerRadius);
    g.setColour(foreground(type_));
    g.drawRoundedRectangle(area, cornerRadius, 1.0f);
}

}  // namespace kelvanto
