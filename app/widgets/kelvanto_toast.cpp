/*
 * Shows a message banner that slides and fades in from the top of an overlay and removes itself
 * again. One animation controller drives both the opacity and the vertical shift. The timer and
 * the close button both end in dismiss(), which runs the controller backwards; its dismissed
 * status then calls the callback that takes the entry off the overlay. Layout, slide distance,
 * painting and hit testing share bannerHeight_, so the banner is laid out for a width before it
 * goes on the overlay.
 */
#include "widgets/kelvanto_toast.h"

#include "runtime/Curves.h"
#include "runtime/Task.h"
#include "utils/images/asset_bundle.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/overlay_host.h"

#include <cmath>

namespace kelvanto {
namespace {

constexpr float slideDistance = 0.3f;  // of the banner's height, above its place

TextStyle messageStyle()
{
    return text_themes::textTheme.bodyText1.withWeightStep(1);
}

}  // namespace

KelvantoToastWidget::KelvantoToastWidget(juce::String message, std::function<void()> onDismiss, runtime::Scheduler& scheduler,
                                         ToastIcon icon)
    : message_(message, messageStyle()),
      iconKind_(icon),
      onDismiss_(std::move(onDismiss)),
      controller_(scheduler, transition),
      shadow_({{juce::Colours::black.withAlpha(static_cast<juce::uint8>(40)), {0, 15}, 15}})
{
    valueListener_ = controller_.addListener([this] { applyAnimation(); });
    statusListener_ = controller_.addStatusListener([this](runtime::AnimationStatus status) {
        // Only a run started by dismiss() counts, which is what leaving_ records; the status alone
        // does not remove the banner.
        if (status == runtime::AnimationStatus::dismissed && leaving_ && onDismiss_) {
            // onDismiss takes the banner off its overlay; the overlay deletes it later.
            auto dismissed = std::move(onDismiss_);
            dismissed();
        }
    });
    // The timer is not cancelled when the banner is closed early, so it holds a SafePointer and
    // finds null once the banner is deleted.
    scheduler.postAfter(lifetime, [safe = juce::Component::SafePointer<KelvantoToastWidget>(this)] {
        if (safe != nullptr)
            safe->dismiss();
    });
    controller_.forward();
    // bannerHeight_ is still 0 here, so this sets the starting opacity but no shift;
    // layoutForWidth() applies the shift.
    applyAnimation();
}

double KelvantoToastWidget::shownFraction() const
{
    return runtime::Curves::easeOut.transform(controller_.value());
}

void KelvantoToastWidget::applyAnimation()
{
    const auto shown = static_cast<float>(shownFraction());
    setAlpha(shown);
    // For a 67 point banner the shift runs from -20.1 at shown 0 through -10.05 at 0.5 to 0 at 1.
    setTransform(juce::AffineTransform::translation(0.0f, -slideDistance * bannerHeight_ * (1.0f - shown)));
}

void KelvantoToastWidget::dismiss()
{
    // Without a parent the banner is on no overlay, and a second call while leaving must not
    // restart the reverse run.
    if (leaving_ || getParentComponent() == nullptr || !onDismiss_)
        return;
    leaving_ = true;
    controller_.reverse();
}

float KelvantoToastWidget::bannerHeight(float width)
{
    // The four insets are the two outer margins and the gaps on either side of the message: a
    // width of 375 leaves 375 - 64 - 38 - 24 = 249 for the text. This also wraps message_, which
    // paint() draws as last laid out.
    const auto messageWidth = width - 4.0f * inset - iconWidth - closeSize;
    message_.layout(std::max(1.0f, messageWidth));
    const auto row = std::max({iconHeight, message_.height(), closeSize});
    return inset + row + spaceBelowRow + inset;
}

void KelvantoToastWidget::layoutForWidth(int width)
{
    bannerHeight_ = bannerHeight(static_cast<float>(width));
    // A message 20 high gives a row of 27 (the icon), a banner of 16 + 27 + 8 + 16 = 67 and a
    // component height of 97.
    setSize(width, static_cast<int>(std::ceil(bannerHeight_ + shadowRoom)));
    applyAnimation();
}

void KelvantoToastWidget::resized()
{
    const auto wanted = bannerHeight(static_cast<float>(getWidth()));
    // layoutForWidth() calls setSize(), which leads back here; the second pass finds both heights
    // matching and stops the recursion.
    if (std::abs(wanted - bannerHeight_) > 0.01f || getHeight() != static_cast<int>(std::ceil(wanted + shadowRoom)))
        layoutForWidth(getWidth());
}

juce::Rectangle<float> KelvantoToastWidget::closeButtonBounds() const
{
    return {static_cast<float>(getWidth()) - inset - closeSize, inset, closeSize, closeSize};
}

void KelvantoToastWidget::parentHierarchyChanged()
{
    loadImages();
}

void KelvantoToastWidget::loadImages()
{
    // Ready before painting, at the pixels per point of the display (at least 2 for sharpness).
    const auto scale = std::max(2.0f, juce::Component::getApproximateScaleFactorForComponent(this));
    // Moving between parents at an unchanged scale keeps the images already loaded.
    if (scale == imageScale_)
        return;
    imageScale_ = scale;
    auto& bundle = AssetBundle::shared();
    icon_ = bundle.getImage(iconKind_ == ToastIcon::alert ? alertIconKey : iconKey, scale);
    close_ = bundle.getImage(closeKey, scale);
}

void KelvantoToastWidget::paint(juce::Graphics& g)
{
    // Loaded scales are at least 2, so 0 means that no images have been fetched yet.
    if (imageScale_ == 0.0f)
        loadImages();
    const juce::Rectangle<float> banner(0.0f, 0.0f, static_cast<float>(getWidth()), bannerHeight_);
    juce::Path shape;
    // Only the bottom corners are rounded, as the banner sits flush with the top edge.
    shape.addRoundedRectangle(banner.getX(), banner.getY(), banner.getWidth(), banner.getHeight(), cornerRadius, cornerRadius,
                              false, false, true, true);
    shadow_.paint(g, shape);
    g.setColour(Theme::pageBackground);
    g.fillPath(shape);

    g.drawImage(icon_, {inset, inset, iconWidth, iconHeight}, juce::RectanglePlacement::centred);
    message_.draw(g, {inset + iconWidth + inset, inset});
    g.drawImage(close_, closeButtonBounds(), juce::RectanglePlacement::stretchToFit);
}

bool KelvantoToastWidget::hitTest(int, int y)
{
    // The strip below the banner holds just its shadow, so clicks there go to what lies
    // underneath.
    return static_cast<float>(y) < bannerHeight_;
}

void KelvantoToastWidget::mouseUp(const juce::MouseEvent& event)
{
    // The target reaches 10 points beyond the 24 point image on each side. Press and release must
    // both fall inside it, so dragging off cancels the click.
    const auto closeHit = closeButtonBounds().withSizeKeepingCentre(closeHitSize, closeHitSize);
    if (closeHit.contains(event.position) && closeHit.contains(event.mouseDownPosition))
        dismiss();
}

void KelvantoToast::showToast(juce::Component* context, const juce::String& message)
{
    showToast(context, message, runtime::taskScheduler());
}

void KelvantoToast::showToast(juce::Component* context, const juce::String& message, ToastIcon icon)
{
    showToast(context, message, runtime::taskScheduler(), icon);
}

void KelvantoToast::showToast(juce::Component* context, const juce::String& message, runtime::Scheduler& scheduler,
                              ToastIcon icon)
{
    auto* overlay = findOverlay(context);
    if (overlay == nullptr)
        return;
    // The callback is built before insert() returns the entry's id, so both share this slot and it
    // is filled in afterwards.
    auto id = std::make_shared<OverlayHost::EntryId>(0);
    auto toast = std::make_unique<KelvantoToastWidget>(
        message,
        [overlay = juce::Component::SafePointer<OverlayHost>(overlay), id] {
            if (overlay != nullptr)
                overlay->remove(*id);
        },
        scheduler, icon);
    toast->layoutForWidth(overlay->getWidth());
    *id = overlay->insert(std::move(toast));
}

}  // namespace kelvanto
