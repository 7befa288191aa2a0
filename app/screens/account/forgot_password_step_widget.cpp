/*
 * Draws the step indicator and animates its marker. A new step and a new width both end in
 * moveMarker, which slides from wherever the marker is drawn to the position markerLeft gives.
 * shownMarkerLeft blends from_ and to_ by the controller's value, and the controller's listener
 * repaints so that paint picks up the new position. The first layout with a real width places the
 * marker without a slide.
 */
#include "screens/account/forgot_password_step_widget.h"

#include "runtime/Task.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

#include <array>
#include <cmath>

namespace kelvanto {

// The constants follow from inset and circle and must change with them: 40 is two insets of 16
// plus the circle's 8, and 20 is half of that. At a width of 360 the results are 0, 160 and 320;
// paint adds the inset, giving 16, 176 and 336, the left edges of the three circles.
float ForgotPasswordStepWidget::markerLeft(ForgotPasswordStep step, float fullWidth)
{
    switch (step) {
    case ForgotPasswordStep::enterEmail:
        return 0.0f;
    case ForgotPasswordStep::resetPassword:
        return fullWidth / 2.0f - 20.0f;
    case ForgotPasswordStep::verifyEmail:
        return fullWidth - 40.0f;
    }
    return 0.0f;
}

juce::String ForgotPasswordStepWidget::caption(ForgotPasswordStep step)
{
    switch (step) {
    case ForgotPasswordStep::enterEmail:
        return "1. Enter email";
    case ForgotPasswordStep::resetPassword:
        return "2. Reset password";
    case ForgotPasswordStep::verifyEmail:
        return "3. Verify email";
    }
    return {};
}

juce::Justification ForgotPasswordStepWidget::captionAlignment(ForgotPasswordStep step)
{
    switch (step) {
    case ForgotPasswordStep::enterEmail:
        return juce::Justification::topLeft;
    case ForgotPasswordStep::resetPassword:
        return juce::Justification::centredTop;
    case ForgotPasswordStep::verifyEmail:
        return juce::Justification::topRight;
    }
    return juce::Justification::topLeft;
}

ForgotPasswordStepWidget::ForgotPasswordStepWidget(ForgotPasswordStep step)
    : ForgotPasswordStepWidget(step, runtime::taskScheduler())
{
}

ForgotPasswordStepWidget::ForgotPasswordStepWidget(ForgotPasswordStep step, runtime::Scheduler& scheduler)
    : step_(step),
      controller_(scheduler, slide, 1.0)
{
    setInterceptsMouseClicks(false, false);
    listening_ = controller_.addListener([this] { repaint(); });
    caption_ = StyledText(caption(step_), text_themes::textTheme.caption.withColour(Theme::bodyGrey), captionAlignment(step_));
}

ForgotPasswordStepWidget::~ForgotPasswordStepWidget() = default;

void ForgotPasswordStepWidget::setStep(ForgotPasswordStep step)
{
    if (step == step_)
        return;
    step_ = step;
    caption_ = StyledText(caption(step_), text_themes::textTheme.caption.withColour(Theme::bodyGrey), captionAlignment(step_));
    // Lays out the new caption. Before the first real layout it also puts the marker at the new
    // step, so moveMarker finds nothing to do.
    resized();
    moveMarker();
}

void ForgotPasswordStepWidget::moveMarker()
{
    const auto target = markerLeft(step_, static_cast<float>(getWidth()));
    // A slide already heading for this target is left to run instead of being restarted.
    if (target == to_)
        return;
    // Must be read before to_ changes. A slide from 0 to 160 that is retargeted to 320 at value
    // 0.5 goes on from 80, without a jump.
    from_ = shownMarkerLeft();
    to_ = target;
    controller_.forward(0.0);
}

float ForgotPasswordStepWidget::shownMarkerLeft() const
{
    return from_ + (to_ - from_) * static_cast<float>(controller_.value());
}

int ForgotPasswordStepWidget::preferredHeight() const
{
    // Inset, circle, gap and bottom space come to 30, plus the font height rounded up: a height of
    // 14.3 gives 45.
    return inset + static_cast<int>(circle) + captionGap +
        static_cast<int>(std::ceil(text_themes::textTheme.caption.font().getHeight())) + 4;
}

void ForgotPasswordStepWidget::resized()
{
    // Narrower than both insets, the width would be zero or negative, so the caption is given at
    // least 1.
    caption_.layout(static_cast<float>(juce::jmax(1, getWidth() - 2 * inset)));
    // Zero means not laid out yet. A layout at width 0 leaves it zero, so the next one still
    // counts as the first.
    if (laidOutWidth_ == 0) {
        // The first layout places the marker at once; later widths slide it.
        from_ = to_ = markerLeft(step_, static_cast<float>(getWidth()));
        controller_.setValue(1.0);
    } else if (getWidth() != laidOutWidth_) {
        moveMarker();
    }
    laidOutWidth_ = getWidth();
}

void ForgotPasswordStepWidget::paint(juce::Graphics& g)
{
    const auto row = juce::Rectangle<float>(static_cast<float>(inset), static_cast<float>(inset),
                                            static_cast<float>(getWidth() - 2 * inset), circle);
    const std::array<float, 3> lefts{row.getX(), row.getCentreX() - circle / 2.0f, row.getRight() - circle};
    g.setColour(grey);
    for (size_t i = 0; i < lefts.size(); ++i) {
        // Shrinking by half the stroke keeps the one-pixel outline inside the circle's bounds.
        g.drawEllipse(juce::Rectangle<float>(lefts[i], row.getY(), circle, circle).reduced(0.5f), 1.0f);
        // Each line runs from one circle's right edge to the next one's left edge, at width 360
        // from 24 to 176; the last circle has none.
        if (i + 1 < lefts.size())
            g.fillRect(
                juce::Rectangle<float>(lefts[i] + circle, row.getCentreY() - 0.5f, lefts[i + 1] - lefts[i] - circle, 1.0f));
    }
    g.fillEllipse(row.getX() + shownMarkerLeft(), row.getY(), circle, circle);
    caption_.draw(g, {row.getX(), row.getBottom() + captionGap});
}

}  // namespace kelvanto
