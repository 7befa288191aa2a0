#pragma once
// The drums of a kit, seen from the front and above as real hardware: the shell in the kit's
// finish, lugs and tension rods at the drum's own scale, chrome hoops and the head; a snare's
// throw-off, a rack tom's mount, a floor tom's legs, a kick's spurs, hoop claws, pedal and tom holder.
// All of it lies inside the part's box, away from its outer row and column of pixels.

#include "utils/painters/kit_materials.h"

namespace kelvanto::kit_art {

// What a drum carries beside its shell.
enum class DrumFitting { none, throwOff, mountOnLeft, mountOnRight };

// A drum whose batter head is the ellipse `head`, whose shell is `depth` points high and which has
// `lugs` lugs round its shell.
void paintDrum(juce::Graphics& g, juce::Rectangle<float> head, float depth, int lugs, DrumFitting fitting,
               const KitMaterials& materials);

// The top of a snare stand under the snare at `head` and `depth`: its basket's arms reaching up to
// the bottom hoop and its tube down to `boxBottom`, where the stand's own picture takes it on. Drawn
// before the drum, so only what shows below the shell is seen.
void paintSnareBasket(juce::Graphics& g, juce::Rectangle<float> head, float depth, float boxBottom);

// A floor tom: its legs reach the floor at `floorY`, its left foot at `leftFootX` and its right one
// at `rightFootX`; the third leg stands behind the drum.
struct FloorTomShape {
    juce::Rectangle<float> head;
    float depth, floorY, leftFootX, rightFootX;
};
void paintFloorTom(juce::Graphics& g, const FloorTomShape& shape, const KitMaterials& materials);

// The kick in its 108 x 131 point box, its front head facing the viewer; `doubleTomHolder` puts a
// holder for two rack toms on its shell, else a single tom post.
void paintKick(juce::Graphics& g, const KitMaterials& materials, bool doubleTomHolder);

}  // namespace kelvanto::kit_art
