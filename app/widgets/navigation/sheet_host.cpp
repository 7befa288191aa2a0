/*
 * Draws a held page scaled down and lowered by a single amount, pushBack_, which follows a sheet's
 * animation. followSheet() subscribes to the animation, and each change passes through an ease-out
 * curve into setPushBack(), which sets the content's transform and repaints. The two paint methods
 * then draw the backdrop behind the page and over its top corners. The content keeps the host's
 * full bounds throughout, so a moving sheet never lays it out again.
 */
#include "widgets/navigation/sheet_host.h"

#include "runtime/Curves.h"

namespace kelvanto {

SheetHost::~SheetHost()
{
    sheetListener_.reset();
}

SheetHost* SheetHost::nearest(juce::Component& context)
{
    if (auto* host = dynamic_cast<SheetHost*>(&context))
        return host;
    return context.findParentComponentOfClass<SheetHost>();
}

void SheetHost::setContent(juce::Component* content)
{
    if (content_ != nullptr && content_ != content)
        removeChildComponent(content_);
    content_ = content;
    if (content_ != nullptr)
        addAndMakeVisible(*content_);
    resized();
}

void SheetHost::followSheet(runtime::AnimationController& sheetAnimation)
{
    sheet_ = &sheetAnimation;
    sheetListener_ = sheetAnimation.addListener(
        [this, &sheetAnimation] { setPushBack(runtime::Curves::easeOut.transform(sheetAnimation.value())); });
    // The listener reports only later changes, so the current value is applied here.
    setPushBack(runtime::Curves::easeOut.transform(sheetAnimation.value()));
}

void SheetHost::releaseSheet(const runtime::AnimationController& sheetAnimation)
{
    // A late release by an earlier sheet is ignored once another animation is being followed.
    if (sheet_ != &sheetAnimation)
        return;
    sheet_ = nullptr;
    sheetListener_.reset();
    setPushBack(0.0);
}

juce::Rectangle<float> SheetHost::pageBounds() const
{
    const auto bounds = getLocalBounds().toFloat();
    if (bounds.isEmpty())
        return bounds;
    const auto amount = static_cast<float>(pushBack_);
    // One scale serves both axes: a 400 by 800 host at amount 1 gives (400 - 32) / 400 = 0.92, so
    // the page is 368 by 736 at (16, 10).
    const float scale = (bounds.getWidth() - 2.0f * sideInset * amount) / bounds.getWidth();
    return {bounds.getX() + sideInset * amount, bounds.getY() + topOffset * amount, bounds.getWidth() * scale,
            bounds.getHeight() * scale};
}

void SheetHost::resized()
{
    if (content_ == nullptr)
        return;
    content_->setBounds(getLocalBounds());
    // The scale depends on the host's width, so the transform is worked out again for the new
    // size.
    setPushBack(pushBack_);
}

void SheetHost::setPushBack(double amount)
{
    pushBack_ = amount;
    if (content_ != nullptr) {
        if (amount <= 0.0)
            content_->setTransform({});
        else {
            const auto page = pageBounds();
            const float scale = page.getWidth() / static_cast<float>(juce::jmax(1, getWidth()));
            content_->setTransform(juce::AffineTransform::scale(scale).translated(page.getX(), page.getY()));
        }
    }
    repaint();
}

void SheetHost::paint(juce::Graphics& g)
{
    if (pushBack_ > 0.0)
        g.fillAll(backdrop_);
}

void SheetHost::paintOverChildren(juce::Graphics& g)
{
    if (pushBack_ <= 0.0)
        return;
    // The backdrop behind the page shows through its rounded top corners.
    const auto page = pageBounds();
    const float radius = cornerRadius * static_cast<float>(pushBack_);
    juce::Path corners;
    corners.addRectangle(page.withHeight(radius * 2.0f));
    corners.addRoundedRectangle(page.getX(), page.getY(), page.getWidth(), radius * 2.0f, radius, radius, true, true, false,
                                false);
    // With even-odd filling, the area covered by both shapes cancels out and only the slivers
    // outside the two rounded corners are painted. At amount 0.5 the radius is 6 and the band 12
    // high.
    corners.setUsingNonZeroWinding(false);
    g.setColour(backdrop_);
    g.fillPath(corners);
}

}  // namespace kelvanto
