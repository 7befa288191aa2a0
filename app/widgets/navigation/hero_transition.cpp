#include "widgets/navigation/hero_transition.h"

#include <cmath>

namespace kelvanto {

double HeroTransition::scaleAt(double t, double destinationScale, double sourceScale)
{
    const double d = destinationScale;
    const double s = sourceScale;
    if (std::isnan(d) || std::isnan(s) || d == s)
        return d;
    if (s < d)
        return s + (d - s) * t;
    return d + (s - d) * t;
}

HeroTransition::HeroTransition(runtime::AnimationController& animation, std::unique_ptr<juce::Component> child,
                               double destinationScale, double sourceScale)
    : animation_(animation),
      child_(std::move(child)),
      destinationScale_(destinationScale),
      sourceScale_(sourceScale)
{
    addAndMakeVisible(*child_);
    listener_ = animation_.addListener([this] { applyScale(); });
    applyScale();
}

double HeroTransition::currentScale() const
{
    return scaleAt(animation_.value(), destinationScale_, sourceScale_);
}

void HeroTransition::resized()
{
    // The child keeps the size of the hero it stands for; without one it takes the shuttle's.
    if (child_->getBounds().isEmpty())
        child_->setBounds(getLocalBounds());
    applyScale();
}

void HeroTransition::applyScale()
{
    const auto scale = static_cast<float>(currentScale());
    // About the child's top-left corner, which sits at the transition's origin.
    if (std::isfinite(scale))
        child_->setTransform(juce::AffineTransform::scale(scale));
}

}  // namespace kelvanto
