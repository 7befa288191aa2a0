/*
 * Wraps a dialog's content in a rounded, scrolling frame and pushes it as a route.
 * showKelvantoDialog() climbs to the outermost navigator and pushes a DialogRoute there, whose
 * constructor ties the content to the route so that the content's close() can find it. On layout
 * the frame measures the content and remembers its full height, which resized() then uses to let
 * tall content scroll. Without a navigator the caller gets a failed task and nothing is shown.
 */
#include "widgets/dialogs/dialog_route.h"

#include "runtime/Curves.h"
#include "runtime/Error.h"
#include "widgets/navigation/navigator.h"
#include "widgets/rounded_clip_effect.h"

namespace kelvanto {
namespace {

// The dialog's frame: its background with rounded corners, the content clipped to that shape and
// scrolled when it is taller than the screen.
class DialogFrame : public juce::Component {
public:
    explicit DialogFrame(std::unique_ptr<DialogContent> content)
        : content_(std::move(content)),
          clip_(DialogContent::cornerRadius, false)
    {
        // Passing false leaves ownership with content_, so the viewport does not delete the
        // dialog.
        viewport_.setViewedComponent(content_.get(), false);
        viewport_.setScrollBarsShown(true, false, false, false);
        viewport_.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
        addAndMakeVisible(viewport_);
        setComponentEffect(&clip_);
    }
    ~DialogFrame() override
    {
        // The effect is detached here because clip_ is destroyed before the Component base that
        // points to it.
        setComponentEffect(nullptr);
        viewport_.setViewedComponent(nullptr, false);
    }

    DialogContent& content() const { return *content_; }

    // Sizes the frame within `area`: the content's size, no taller than the area.
    juce::Rectangle<int> boundsWithin(juce::Rectangle<int> area) const
    {
        const auto available = content_->screenInsets().subtractedFrom(area);
        const auto size = content_->preferredSize(available);
        // Kept uncut for resized(), so it must be set before the bounds are: content 900 high with
        // 700 available gets a 700 frame and scrolls by 200.
        contentHeight_ = size.getHeight();
        return available.withSizeKeepingCentre(size.getWidth(), std::min(size.getHeight(), available.getHeight()));
    }

    void paint(juce::Graphics& g) override
    {
        g.setColour(content_->background());
        g.fillRoundedRectangle(getLocalBounds().toFloat(), DialogContent::cornerRadius);
    }
    void resized() override
    {
        viewport_.setBounds(getLocalBounds());
        content_->setBounds(0, 0, getWidth(), std::max(getHeight(), contentHeight_));
    }

private:
    std::unique_ptr<DialogContent> content_;
    juce::Viewport viewport_;
    RoundedClipEffect clip_;
    mutable int contentHeight_ = 0;
};

}  // namespace

DialogRoute::DialogRoute(std::unique_ptr<DialogContent> content, bool barrierDismissible)
    : Route(std::make_unique<DialogFrame>(std::move(content))),
      barrierDismissible_(barrierDismissible)
{
    auto& shown = this->content();
    shown.route_ = this;
    // Refusal is checked first, so a busy dialog's dismiss action is not used. A guard that
    // returns false keeps the route in place.
    if (shown.refusesDismissal())
        setPopGuard([] { return false; });
    else if (shown.dismissAction())
        setPopGuard([&shown] {
            shown.dismissAction()();
            return false;
        });
}

DialogContent& DialogRoute::content() const
{
    return static_cast<DialogFrame&>(page()).content();
}

void DialogRoute::layoutPage(juce::Component& page, juce::Rectangle<int> area, double t)
{
    // The bounds do not depend on t, so the dialog fades in place without moving or growing.
    page.setBounds(static_cast<DialogFrame&>(page).boundsWithin(area));
    page.setAlpha(static_cast<float>(runtime::Curves::easeOut.transform(t)));
}

runtime::Task<void> showKelvantoDialog(juce::Component& context, std::unique_ptr<DialogContent> content, bool barrierDismissible)
{
    Navigator* root = Navigator::nearest(context);
    while (root != nullptr) {
        auto* outer = root->findParentComponentOfClass<Navigator>();
        if (outer == nullptr)
            break;
        root = outer;
    }
    if (root == nullptr) {
        runtime::Completer<void> failed;
        failed.fail(runtime::Error(runtime::ErrorKind::other, "A dialog was shown from a view that is not inside a navigator"));
        return failed.task();
    }
    return root->push(std::make_unique<DialogRoute>(std::move(content), barrierDismissible));
}

}  // namespace kelvanto
