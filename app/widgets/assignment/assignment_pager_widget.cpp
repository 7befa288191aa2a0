/*
 * Shows an assignment part's progress as a row of circles, or as a single check mark once it is
 * completed. Each part is first reduced to a small look, and comparing looks decides whether
 * anything needs repainting. A change of completion keeps the old look and runs a fade, whose
 * ticks repaint the widget while painting blends the two.
 */
#include "widgets/assignment/assignment_pager_widget.h"

#include "runtime/Task.h"
#include "utils/images/asset_bundle.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

#include <cmath>

namespace kelvanto {

AssignmentPagerWidget::Look AssignmentPagerWidget::lookOf(const AssignmentDrumKit& part)
{
    Look look;
    look.completed = part.isCompleted;
    // Without circles, a completed part paints just the check mark, and a part without a step
    // paints nothing.
    if (look.completed || !part.step)
        return look;
    const int strikes = assignment_step::totalTries(*part.step);
    for (int i = 0; i < strikes; ++i) {
        // The error is tested first, so it wins over a check. With 4 tries in total, tries 2 and
        // errorTry 2, the row is check, check, error, 4.
        if (part.errorTry == i)
            look.circles.push_back(Mark::error);
        else if (i < part.tries)
            look.circles.push_back(Mark::check);
        else
            look.circles.push_back(Mark::number);
    }
    return look;
}

AssignmentPagerWidget::AssignmentPagerWidget(const AssignmentDrumKit& part)
    : AssignmentPagerWidget(part, runtime::taskScheduler())
{
}

AssignmentPagerWidget::AssignmentPagerWidget(const AssignmentDrumKit& part, runtime::Scheduler& scheduler)
    : look_(lookOf(part)),
      previousLook_(look_),
      fade_(scheduler, fadeDuration, 1.0)
{
    setInterceptsMouseClicks(false, false);
    fadeTick_ = fade_.addListener([this] { repaint(); });
}

void AssignmentPagerWidget::setPart(const AssignmentDrumKit& part)
{
    auto next = lookOf(part);
    if (next == look_)
        return;
    // Only a change of completion fades; a changed circle shows at the next paint. The old look
    // must be saved before look_ is replaced below.
    if (next.completed != look_.completed) {
        previousLook_ = look_;
        fade_.forward(0.0);
    }
    look_ = std::move(next);
    repaint();
}

void AssignmentPagerWidget::paint(juce::Graphics& g)
{
    const auto t = static_cast<float>(fade_.value());
    // At 0.25 the old look is drawn at 0.75 and the new one over it at 0.25; at 1 the old one is
    // skipped.
    if (t < 1.0f)
        paintLook(g, previousLook_, 1.0f - t);
    paintLook(g, look_, t);
}

void AssignmentPagerWidget::paintLook(juce::Graphics& g, const Look& look, float opacity) const
{
    if (opacity <= 0.0f)
        return;
    auto& bundle = AssetBundle::shared();
    const float pixelScale = std::max(1.0f, std::ceil(g.getInternalContext().getPhysicalPixelScaleFactor()));
    const auto bounds = getLocalBounds().toFloat();
    // Restores the graphics state on return, so one look's opacity does not carry over to the
    // next.
    juce::Graphics::ScopedSaveState state(g);
    g.setOpacity(opacity);

    if (look.completed) {
        const auto size = bundle.logicalBounds(checkKey);
        const float height = static_cast<float>(circleSize);
        // Keeps the picture's proportions at the circle's height: 40 by 20 becomes twice as wide
        // as high. A picture without height gets a square instead of a division by zero.
        const float width = size.getHeight() > 0.0f ? size.getWidth() * height / size.getHeight() : height;
        g.drawImage(bundle.getImage(checkKey, pixelScale), juce::Rectangle<float>(width, height).withCentre(bounds.getCentre()));
        return;
    }

    const int count = static_cast<int>(look.circles.size());
    // Three circles have two gaps between them; the max keeps an empty row from counting -1 gaps.
    const float rowWidth = static_cast<float>(count * circleSize + std::max(0, count - 1) * circleSpacing);
    float x = bounds.getCentreX() - rowWidth / 2.0f;
    const float y = bounds.getCentreY() - circleSize / 2.0f;
    const auto numberStyle = text_themes::textTheme.subtitle1.withColour(Theme::titleGrey);
    for (int i = 0; i < count; ++i) {
        const juce::Rectangle<float> circle(x, y, static_cast<float>(circleSize), static_cast<float>(circleSize));
        g.setColour(circleColour.withMultipliedAlpha(opacity));
        g.fillEllipse(circle);
        switch (look.circles[static_cast<size_t>(i)]) {
        case Mark::error:
        case Mark::check: {
            const auto* key = look.circles[static_cast<size_t>(i)] == Mark::error ? errorKey : checkKey;
            // Filling the circle set a colour with its own alpha, so the opacity is set again for
            // the image.
            g.setOpacity(opacity);
            g.drawImage(bundle.getImage(key, pixelScale), circle,
                        juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
            break;
        }
        case Mark::number:
            // drawStyledLine sets the colour itself, so the fade has to be part of the style's
            // colour.
            drawStyledLine(g, juce::String(i + 1), numberStyle.withColour(Theme::titleGrey.withMultipliedAlpha(opacity)), circle,
                           juce::Justification::centred);
            break;
        }
        x += circleSize + circleSpacing;
    }
}

}  // namespace kelvanto
