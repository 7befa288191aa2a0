#pragma once
// The rules the reward pictures follow: which of a drum head's eight tension rods stand, appear or
// stay away, when a new rod starts to screw in, how grey a locked or opening drum head is, what
// fades with the unlock and how far the drum head swells meanwhile; which drum keys show in
// colour, as a silhouette or animated; and the sentences of the reward dialogs and the course
// page's key footer.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kelvanto::reward_views {

// A drum head is laid out in this design space and scaled as a whole.
inline constexpr double drumHeadDesignWidth = 375.0;
inline constexpr double drumHeadDesignHeight = 432.0;
inline constexpr int drumHeadRodCount = 8;

// Rod clocks count frames: 34 is the still picture, a new rod runs from 0 to 33.
inline constexpr double rodStillFrame = 34.0;
inline constexpr double rodLastAnimatedFrame = 33.0;
inline constexpr int rodNominalFrames = 35;
inline constexpr int rodRunMilliseconds = 500;
inline constexpr int fillMilliseconds = 2000;
// When new rod i (0 to 7) starts after the view is built.
inline constexpr std::array<int, drumHeadRodCount> rodStartDelayMilliseconds{30, 210, 300, 390, 480, 540, 600, 690};

enum class RodState { still, appearing, absent };
// Rod `index` (0 to 7, clockwise from the top) of a drum head with `earned` rods and `added` new ones.
RodState rodState(int index, std::int64_t earned, std::int64_t added);

// The red, green and blue weights that turn the drum head grey: the luma weights on an open drum
// head, a dark flat grey on a locked one, brightening towards the luma weights as it opens.
struct GreyWeights {
    double red, green, blue;
    bool operator==(const GreyWeights&) const = default;
};
GreyWeights greyWeights(bool locked, std::optional<double> unlockValue);

// A locked drum head, or one that is opening, has the locked look (dark skin, the lock).
bool hasLockedLook(bool locked, std::optional<double> unlockValue);
// The skin's opacity when it is a flat colour: it fades out while the drum head opens.
double skinOpacity(std::optional<double> unlockValue);
// The lock's opacity; none when no lock shows.
std::optional<double> lockOpacity(bool locked, std::optional<double> unlockValue);
// The music note's opacity; none when no note shows (an earned drum head shows its cover instead).
std::optional<double> noteOpacity(bool drumHeadEarned, bool locked, std::optional<double> unlockValue);
// Design units to points: width / 375, swelling by up to half half-way through the unlock.
double drumHeadScale(double width, std::optional<double> unlockValue);
// The scale folder bucket of a device pixel ratio: 3 above 2.5, 2 above 1.5, else 1.
int pixelScaleBucket(double devicePixelRatio);

// Drum keys: bronze, silver, gold. A key clock runs from 0 to 28, a second after the build.
inline constexpr int drumKeyCount = 3;
inline constexpr double keyLastFrame = 28.0;
inline constexpr int keyNominalFrames = 29;
inline constexpr int keyStartDelayMilliseconds = 1000;
inline constexpr int keyRunMilliseconds = 1000;
enum class KeyState { picture, silhouette, appearing };
KeyState keyState(int index, std::int64_t earned, std::int64_t added);
// Silhouettes are light once a key has been earned, dark before.
bool hasDarkSilhouettes(std::int64_t earned);

// The reward dialog's sentence: rods first, then keys, else the drum head.
std::string earnedAchievementText(std::optional<std::int64_t> newTensionRods, std::optional<std::int64_t> newDrumKeys);
// The course page footer's sentence for a course with `keys` keys (1 or more).
std::string drumKeyFooterText(std::int64_t keys);

}  // namespace kelvanto::reward_views
