/*
 * Turns reward counts and unlock progress into what the drum head and drum key pictures draw and
 * what the reward texts say. The functions keep no state, so equal arguments give equal results.
 * An empty unlockValue means no unlock is running, while a value, even 0, gives the locked look
 * through hasLockedLook, on which both the grey weights and the lock depend.
 */
#include "models/classes/reward_view_rules.h"

namespace kelvanto::reward_views {

namespace {

// The three weights add up to 1, so a neutral grey keeps its brightness.
constexpr GreyWeights lumaWeights{0.2126, 0.7152, 0.0722};
constexpr double lockedWeight = 0.1;

}  // namespace

RodState rodState(int index, std::int64_t earned, std::int64_t added)
{
    // `earned` must not include `added`: with earned 3 and added 2, rods 0 to 2 are still, 3 and 4
    // appear and 5 to 7 are absent.
    if (index < earned)
        return RodState::still;
    if (index < earned + added)
        return RodState::appearing;
    return RodState::absent;
}

GreyWeights greyWeights(bool locked, std::optional<double> unlockValue)
{
    if (!hasLockedLook(locked, unlockValue))
        return lumaWeights;
    const double t = unlockValue.value_or(0.0);
    // At t = 0 each channel weighs 0.1. At t = 1 green reaches only 0.1 + 0.8 * 0.6152 = 0.592, so
    // the full luma weights return once the head is neither locked nor opening.
    const auto weight = [t](double luma) { return lockedWeight + 0.8 * t * (luma - lockedWeight); };
    return {weight(lumaWeights.red), weight(lumaWeights.green), weight(lumaWeights.blue)};
}

bool hasLockedLook(bool locked, std::optional<double> unlockValue)
{
    return locked || unlockValue.has_value();
}

double skinOpacity(std::optional<double> unlockValue)
{
    return 1.0 - unlockValue.value_or(0.0);
}

std::optional<double> lockOpacity(bool locked, std::optional<double> unlockValue)
{
    if (!hasLockedLook(locked, unlockValue))
        return std::nullopt;
    return 1.0 - unlockValue.value_or(0.0);
}

std::optional<double> noteOpacity(bool drumHeadEarned, bool locked, std::optional<double> unlockValue)
{
    // A running unlock wins over both flags and its progress is the opacity; without one, only an
    // open, unearned head shows the note, at 1.0.
    if (unlockValue || (!drumHeadEarned && !locked))
        return unlockValue.value_or(1.0);
    return std::nullopt;
}

double drumHeadScale(double width, std::optional<double> unlockValue)
{
    double progress = unlockValue.value_or(0.0);
    // Folds progress around its midpoint, so the head swells and shrinks back: at width 375, 0.5
    // gives 1.25, and 0.2 and 0.8 both give 1.1.
    if (progress > 0.5)
        progress = 1.0 - progress;
    return width / drumHeadDesignWidth * (1.0 + 0.5 * progress);
}

int pixelScaleBucket(double devicePixelRatio)
{
    if (devicePixelRatio > 2.5)
        return 3;
    if (devicePixelRatio > 1.5)
        return 2;
    return 1;
}

KeyState keyState(int index, std::int64_t earned, std::int64_t added)
{
    if (index < earned)
        return KeyState::picture;
    if (index >= earned + added)
        return KeyState::silhouette;
    return KeyState::appearing;
}

bool hasDarkSilhouettes(std::int64_t earned)
{
    return earned == 0;
}

std::string earnedAchievementText(std::optional<std::int64_t> newTensionRods, std::optional<std::int64_t> newDrumKeys)
{
    if (newTensionRods)
        return *newTensionRods == 1 ? "You've earned 1 tension rod."
                                    : "You've earned " + std::to_string(*newTensionRods) + " tension rods.";
    if (newDrumKeys)
        return *newDrumKeys == 1 ? "You've earned 1 drum key." : "You've earned " + std::to_string(*newDrumKeys) + " drum keys.";
    return "You've earned a custom drum head.";
}

std::string drumKeyFooterText(std::int64_t keys)
{
    if (keys == 3)
        return "Great job! You've earned all drum keys available in this course.";
    const std::string count = keys == 1 ? "1 drum key" : std::to_string(keys) + " drum keys";
    return "You've earned " + count + ". Perform the chapters again to earn more tension rods to unlock additional keys.";
}

}  // namespace kelvanto::reward_views
