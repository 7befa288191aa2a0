/*
 * Paints cymbals as stacked translucent and gradient layers, from back to front. Each public
 * function takes the cymbal's ellipse as a rectangle, and the helpers derive nearly every position
 * and stroke from its size, with lower limits that keep thin lines visible on small cymbals. The
 * bronze fill comes first because it covers the whole ellipse; grooves, marks, sheen and edge go
 * over it, and the bell and its fittings come last. Clips are undone by scoped states, but the
 * colour or gradient last set stays on the graphics context.
 */
#include "utils/painters/kit_cymbal_painter.h"

#include <cmath>

namespace kelvanto::kit_art {

namespace {

// Shrinks `area` about its centre, then raises it by `lift` times the height of `area`, not of the
// result. For a 100 x 40 area at the origin, fraction 0.26 and lift 0.035 give a 26 x 10.4 box
// centred at (50, 18.6).
juce::Rectangle<float> share(juce::Rectangle<float> area, float fraction, float lift = 0.0f)
{
    return area.withSizeKeepingCentre(area.getWidth() * fraction, area.getHeight() * fraction)
        .translated(0.0f, -area.getHeight() * lift);
}

// The gradient is a circle even though the shape is an ellipse. Its centre lies a little left of
// and above the middle, and its radius ends at the left rim. At 100 x 40 that radius is about 44,
// while the right end is about 56 away, so the right rim lies wholly in `dark`.
void fillBronze(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour light, juce::Colour body, juce::Colour dark)
{
    juce::ColourGradient bronze(light, area.getCentreX() - area.getWidth() * 0.06f, area.getCentreY() - area.getHeight() * 0.08f,
                                dark, area.getX(), area.getCentreY(), true);
    bronze.addColour(0.35, body.interpolatedWith(light, 0.35f));
    bronze.addColour(0.7, body);
    bronze.addColour(0.94, body.interpolatedWith(dark, 0.45f));
    g.setGradientFill(bronze);
    g.fillEllipse(area);
}

// The fine grooves the lathe cut round the bow, between the fractions `from` and `to` of the size.
void paintLathe(juce::Graphics& g, juce::Rectangle<float> area, float from, float to, const KitMaterials& materials)
{
    const float stroke = juce::jmax(0.22f, area.getWidth() * 0.0045f);
    int ring = 0;
    // From 0.3 to 0.97 this makes 20 rings, the last at 0.965. Dark and white rings alternate, so
    // each groove seems to have a shaded and a lit side.
    for (float fraction = from; fraction < to; fraction += 0.035f, ++ring) {
        // The lift fades from 1.4% of the height at fraction 0.3 to nothing at full size, so the
        // inner rings sit higher and the bow looks raised.
        const auto groove = share(area, fraction, 0.02f * (1.0f - fraction));
        g.setColour(ring % 2 == 0 ? materials.cymbalDark.withAlpha(0.2f) : juce::Colours::white.withAlpha(0.18f));
        g.drawEllipse(groove, stroke);
    }
}

// The brilliant sheen: light caught by the grooves along a line through the middle, widest at the edge.
void paintSheen(juce::Graphics& g, juce::Rectangle<float> area, float strength)
{
    juce::Graphics::ScopedSaveState state(g);
    juce::Path outline;
    outline.addEllipse(area);
    // The wedges reach 0.55 of the width from the centre, past the rim at 0.5, so the clip is what
    // gives them the cymbal's curved end.
    g.reduceClipRegion(outline);
    const auto centre = area.getCentre();
    for (const float direction : {-1.0f, 1.0f}) {
        // Direction 1 points right and up, -1 left and down, so the two wedges form one band
        // through the middle.
        const juce::Point<float> far(centre.x + direction * area.getWidth() * 0.55f,
                                     centre.y - direction * area.getHeight() * 0.38f);
        // A vector at right angles to the centre line and a fifth of its length; added and
        // subtracted, it makes the wedge's outer end 0.4 times as wide as the wedge is long.
        const auto across = juce::Point<float>(far.y - centre.y, centre.x - far.x) * 0.2f;
        juce::Path wedge;
        wedge.startNewSubPath(centre);
        wedge.lineTo(far + across);
        wedge.lineTo(far - across);
        wedge.closeSubPath();
        juce::ColourGradient light(juce::Colours::white.withAlpha(strength * 0.25f), centre.x, centre.y,
                                   juce::Colours::white.withAlpha(strength), far.x, far.y, false);
        light.addColour(0.2, juce::Colours::white.withAlpha(strength * 0.8f));
        g.setGradientFill(light);
        g.fillPath(wedge);
        juce::Path line;
        line.startNewSubPath(centre);
        line.lineTo(far);
        g.setColour(juce::Colours::white.withAlpha(strength * 0.7f));
        g.strokePath(line, juce::PathStrokeType(juce::jmax(0.3f, area.getWidth() * 0.008f)));
    }
}

// The dimples a hand hammer left in the bronze, the same every time.
void paintHammerMarks(juce::Graphics& g, juce::Rectangle<float> area, const KitMaterials& materials)
{
    // The fixed seed keeps the marks in place from one repaint to the next. Each mark takes two
    // numbers, angle then reach, so an extra draw inside the loop would move all the later marks.
    juce::Random random(23);
    const float size = area.getWidth() * 0.035f;
    for (int mark = 0; mark < 46; ++mark) {
        const float angle = random.nextFloat() * juce::MathConstants<float>::twoPi;
        // Reach is a share of the half size and stays below 0.93. A dimple adds at most 0.035 to
        // that, so it ends by 0.965, inside the rim.
        const float reach = 0.35f + random.nextFloat() * 0.58f;
        const juce::Point<float> at(area.getCentreX() + area.getWidth() / 2 * reach * std::cos(angle),
                                    area.getCentreY() + area.getHeight() / 2 * reach * std::sin(angle));
        // Flattened in the same ratio as the cymbal, so that the dimple seems to lie on its
        // surface.
        const auto dimple = juce::Rectangle<float>(size, size * area.getHeight() / area.getWidth()).withCentre(at);
        g.setColour(materials.cymbalDark.withAlpha(0.22f));
        g.fillEllipse(dimple);
        g.setColour(juce::Colours::white.withAlpha(0.15f));
        g.fillEllipse(
            dimple.reduced(dimple.getWidth() * 0.3f).translated(-dimple.getWidth() * 0.15f, -dimple.getHeight() * 0.15f));
    }
}

// The felt and wing nut on a stand's top.
void paintNut(juce::Graphics& g, juce::Point<float> at, float cymbalWidth)
{
    // Widths below about 53 all get the smallest nut and widths above about 93 the largest; a
    // width of 80 gives 3.6.
    const float size = juce::jlimit(2.4f, 4.2f, cymbalWidth * 0.045f);
    g.setColour(rubberColour);
    g.fillEllipse(juce::Rectangle<float>(size, size * 0.6f).withCentre(at.translated(0.0f, size * 0.15f)));
    const auto nut = juce::Rectangle<float>(size * 0.55f, size * 0.5f).withCentre(at.translated(0.0f, -size * 0.15f));
    juce::Path outline;
    outline.addRoundedRectangle(nut, nut.getWidth() * 0.3f);
    fillChrome(g, outline, nut);
    g.setColour(chrome::dark);
    g.drawLine(nut.getX() - size * 0.35f, nut.getCentreY(), nut.getRight() + size * 0.35f, nut.getCentreY(), size * 0.18f);
}

// The bell, its grooves and the felt and wing nut on the stand's top.
void paintBell(juce::Graphics& g, juce::Rectangle<float> area, const KitMaterials& materials, float fraction)
{
    const auto bell = share(area, fraction, 0.035f);
    g.setColour(materials.cymbalDark.withAlpha(0.35f));
    // Drawn before the bell and shifted down by 12% of its height, so the bell leaves only a
    // crescent of shadow showing below.
    g.fillEllipse(bell.translated(0.0f, bell.getHeight() * 0.12f));
    fillBronze(g, bell, materials.cymbalLight.brighter(0.15f), materials.cymbal, materials.cymbalDark);
    g.setColour(juce::Colours::white.withAlpha(0.3f));
    g.drawEllipse(share(bell, 0.62f, 0.05f), juce::jmax(0.2f, bell.getWidth() * 0.02f));
    g.setColour(materials.cymbalDark.withAlpha(0.55f));
    g.drawEllipse(bell, juce::jmax(0.3f, bell.getWidth() * 0.03f));
    // The nut is sized from the whole cymbal's width, not the bell's.
    paintNut(g, bell.getCentre().translated(0.0f, -bell.getHeight() * 0.12f), area.getWidth());
}

void paintEdge(juce::Graphics& g, juce::Rectangle<float> area, const KitMaterials& materials)
{
    g.setColour(materials.cymbalDark.withAlpha(0.75f));
    // A stroke is centred on its line, so the 0.3 inset keeps it inside `area` up to a width of
    // about 66, where half the stroke is 0.297.
    g.drawEllipse(area.reduced(0.3f), juce::jmax(0.45f, area.getWidth() * 0.009f));
    juce::Path upper;
    // Angles run clockwise from 12 o'clock, in radians: from just below 9 o'clock over the top to
    // about 2 o'clock. The highlight therefore leans left, as the light in `fillBronze` does.
    upper.addCentredArc(area.getCentreX(), area.getCentreY(), area.getWidth() / 2 - 0.9f, area.getHeight() / 2 - 0.9f, 0.0f,
                        -1.9f, 1.1f, true);
    g.setColour(juce::Colours::white.withAlpha(0.35f));
    g.strokePath(upper, juce::PathStrokeType(juce::jmax(0.3f, area.getWidth() * 0.006f)));
}

// The bronze of a cymbal's bow with its grooves, hammer marks, sheen and edge.
void paintBow(juce::Graphics& g, juce::Rectangle<float> area, const KitMaterials& materials)
{
    fillBronze(g, area, materials.cymbalLight, materials.cymbal, materials.cymbalDark);
    paintLathe(g, area, 0.3f, 0.97f, materials);
    if (materials.hammeredCymbals)
        paintHammerMarks(g, area, materials);
    // Hammered bronze gets a weaker sheen than smooth bronze.
    paintSheen(g, area, materials.hammeredCymbals ? 0.3f : 0.5f);
    paintEdge(g, area, materials);
}

}  // namespace

void paintCymbal(juce::Graphics& g, juce::Rectangle<float> area, const KitMaterials& materials)
{
    paintBow(g, area, materials);
    paintBell(g, area, materials, 0.26f);
}

void paintChina(juce::Graphics& g, juce::Rectangle<float> area, const KitMaterials& materials)
{
    // Raw, darker bronze: the upturned edge is left unlathed.
    const auto raw = materials.cymbal.interpolatedWith(juce::Colour(0xFFAE6428), 0.4f);
    const auto rawDark = materials.cymbalDark.interpolatedWith(juce::Colour(0xFF6A3512), 0.4f);
    const auto rawLight = materials.cymbalLight.interpolatedWith(juce::Colour(0xFFE6A86A), 0.35f);
    fillBronze(g, area, rawLight, raw, rawDark);

    // The edge turns up: the turn runs round an ellipse inside the rim, a little above the middle,
    // and the flange between it and the rim faces the viewer, lit at the front, shaded at the back.
    const auto turn = area.reduced(area.getWidth() * 0.11f, area.getHeight() * 0.16f).translated(0.0f, -area.getHeight() * 0.04f);
    {
        // This state ends with the block, so the crease, bow and bell below are not cut to the
        // flange.
        juce::Graphics::ScopedSaveState state(g);
        juce::Path flange;
        flange.addEllipse(area);
        flange.addEllipse(turn);
        // Even-odd filling makes the inner ellipse a hole. With non-zero winding the two ellipses,
        // wound the same way, would merge and the clip would cover the bow too.
        flange.setUsingNonZeroWinding(false);
        g.reduceClipRegion(flange);
        juce::ColourGradient face(rawDark.withAlpha(0.9f), 0.0f, area.getY(), rawLight.withAlpha(0.75f), 0.0f, area.getBottom(),
                                  false);
        face.addColour(0.45, raw.withAlpha(0.6f));
        g.setGradientFill(face);
        g.fillEllipse(area);
        // Hammer facets round the flange.
        g.setColour(rawDark.withAlpha(0.35f));
        const auto centre = area.getCentre();
        for (int facet = 0; facet < 28; ++facet) {
            const float angle = juce::MathConstants<float>::twoPi * static_cast<float>(facet) / 28.0f;
            // Both ends use the same angle, each on its own ellipse. `turn` is raised but not
            // moved sideways, so only the vertical centre differs.
            g.drawLine(centre.x + turn.getWidth() / 2 * std::cos(angle),
                       turn.getCentreY() + turn.getHeight() / 2 * std::sin(angle),
                       centre.x + area.getWidth() / 2 * std::cos(angle), centre.y + area.getHeight() / 2 * std::sin(angle),
                       juce::jmax(0.25f, area.getWidth() * 0.005f));
        }
    }
    // The crease of the turn: bright where it faces the light, dark below.
    g.setColour(juce::Colours::white.withAlpha(0.6f));
    g.drawEllipse(turn, juce::jmax(0.4f, area.getWidth() * 0.009f));
    g.setColour(rawDark.withAlpha(0.7f));
    g.drawEllipse(turn.translated(0.0f, juce::jmax(0.5f, area.getHeight() * 0.015f)), juce::jmax(0.3f, area.getWidth() * 0.006f));

    // The flat bow inside the turn, lathed.
    paintLathe(g, turn, 0.34f, 0.98f, materials);
    // Given `turn`, the sheen is clipped to the flat bow and leaves the flange alone; the edge
    // that follows belongs to the outer rim and takes `area`.
    paintSheen(g, turn, 0.35f);
    paintEdge(g, area, materials);

    // The bell: a short cylinder, not a dome.
    const auto top = share(turn, 0.28f, 0.2f);
    const float height = top.getHeight() * 0.55f;
    juce::Path side;
    // The wall starts at the middle of the top ellipse and ends in an equal ellipse `height`
    // lower. The top, filled afterwards, hides the wall's upper part, so the order matters.
    side.addRectangle(top.getX(), top.getCentreY(), top.getWidth(), height);
    side.addEllipse(top.translated(0.0f, height));
    g.setGradientFill(cylinderGradient(top.getX(), top.getRight(), rawDark, raw, rawLight));
    g.fillPath(side);
    fillBronze(g, top, rawLight.brighter(0.1f), raw, rawDark);
    g.setColour(rawDark.withAlpha(0.7f));
    g.drawEllipse(top, juce::jmax(0.3f, top.getWidth() * 0.03f));
    paintNut(g, top.getCentre(), area.getWidth());
}

// The offsets here are mostly fixed points rather than shares of the size, and the rod starts at y
// = 1.6, so the origin of `g` must be the top left corner of the hi-hat's box.
void paintHiHat(juce::Graphics& g, juce::Rectangle<float> top, juce::Rectangle<float> bottom, const KitMaterials& materials)
{
    // The bottom cymbal, shaded where the top one covers it.
    fillBronze(g, bottom, materials.cymbalLight, materials.cymbal, materials.cymbalDark);
    paintLathe(g, bottom, 0.6f, 0.97f, materials);
    paintEdge(g, bottom, materials);
    g.setColour(juce::Colours::black.withAlpha(0.25f));
    // Moved down 1.6 but shrunk by 0.6, the shadow shows about 1 point below the front of the top
    // cymbal once that is painted over it.
    g.fillEllipse(top.translated(0.0f, 1.6f).reduced(0.6f));

    paintBow(g, top, materials);
    // The bell is built here instead of through `paintBell`, which would add a wing nut where the
    // clutch goes.
    const auto bell = share(top, 0.28f, 0.035f);
    fillBronze(g, bell, materials.cymbalLight.brighter(0.15f), materials.cymbal, materials.cymbalDark);
    g.setColour(materials.cymbalDark.withAlpha(0.55f));
    g.drawEllipse(bell, 0.45f);

    // The rod and the clutch clamping the top cymbal, its felts and its lock screw.
    const float x = top.getCentreX();
    const float clutchBottom = bell.getCentreY() - 0.5f;
    // The rod goes first so that the felts and the clutch cover it.
    strokeTube(g, {x, 1.6f}, {x, clutchBottom}, 1.5f);
    g.setColour(rubberColour);
    g.fillEllipse(juce::Rectangle<float>(6.0f, 2.4f).withCentre({x, clutchBottom}));
    // With `clutchBottom` at 19.5 the body spans 13 to 18, and the lower felt, centred on 19.5,
    // fills 18.3 to 20.7 beneath it.
    const juce::Rectangle<float> clutch(x - 2.2f, clutchBottom - 6.5f, 4.4f, 5.0f);
    juce::Path body;
    body.addRoundedRectangle(clutch, 1.0f);
    g.setGradientFill(cylinderGradient(clutch.getX(), clutch.getRight(), chrome::deep, chrome::mid, chrome::light));
    g.fillPath(body);
    g.setColour(chrome::deep);
    g.strokePath(body, juce::PathStrokeType(0.3f));
    strokeTube(g, {clutch.getRight(), clutch.getY() + 1.6f}, {clutch.getRight() + 2.8f, clutch.getY() + 1.2f}, 1.0f);
    g.setColour(rubberColour);
    g.fillEllipse(juce::Rectangle<float>(5.0f, 2.0f).withCentre({x, clutch.getY() + 0.2f}));
}

}  // namespace kelvanto::kit_art
