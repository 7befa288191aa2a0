/*
 * Turns a kit finish into a set of colours and lays those colours, chrome and rubber down as
 * shaded shapes for the drum and stand painters. A painter gets its materials from the finish once
 * and hands them to the shell fill, which puts down a cylinder gradient and then, clipped to the
 * outline, either a pearl wrap or a lacquer gloss. The metal and rubber helpers take no materials,
 * so hardware looks the same in each finish. Nothing here keeps state between calls except the
 * constant material sets, but drawing changes the colour or fill of the graphics context, so
 * callers set their own again afterwards.
 */
#include "utils/painters/kit_materials.h"

#include "utils/styles/theme.h"

namespace kelvanto::kit_art {

// The sets are built on the first call and live until the program ends, so callers may hold on to
// the reference. Their values go in by position: two colours swapped in a list still compile and
// just paint wrongly.
const KitMaterials& materialsFor(KitFinish finish)
{
    // A deep red lacquer with clear heads and brilliant cymbals.
    static const KitMaterials standard{juce::Colour(0xFF7A0818),
                                       juce::Colour(0xFFE8102E),
                                       juce::Colour(0xFFFF5A72),
                                       false,
                                       juce::Colour(0xFFFDFDFD),
                                       juce::Colour(0xFFD4D6D9),
                                       false,
                                       juce::Colour(0xFFE0B04A),
                                       juce::Colour(0xFFF9E3A0),
                                       juce::Colour(0xFFA8781F),
                                       false,
                                       Theme::accentRed,
                                       juce::Colour(0xFF2A2A2A)};
    // A black pearl wrap with coated heads and dark, hammered cymbals.
    static const KitMaterials jazz{juce::Colour(0xFF0E0E10),
                                   juce::Colour(0xFF2B2B30),
                                   juce::Colour(0xFF75767E),
                                   true,
                                   juce::Colour(0xFFF4EEDC),
                                   juce::Colour(0xFFD3C8AE),
                                   true,
                                   juce::Colour(0xFFB98A3E),
                                   juce::Colour(0xFFE2C17E),
                                   juce::Colour(0xFF7A5A24),
                                   true,
                                   juce::Colour(0xFF3A3A3A),
                                   juce::Colour(0xFFE9E1CC)};
    // Kits the app has no finish for: a grey satin with no colour of its own.
    static const KitMaterials neutral{juce::Colour(0xFF6F7074),
                                      Theme::neutralGrey,
                                      juce::Colour(0xFFDADADA),
                                      false,
                                      Theme::cardBackground,
                                      juce::Colour(0xFFD6D6D6),
                                      false,
                                      juce::Colour(0xFFCFCFCF),
                                      juce::Colour(0xFFF0F0F0),
                                      juce::Colour(0xFF9A9A9A),
                                      false,
                                      Theme::bodyGrey,
                                      juce::Colour(0xFF5A5A5A)};
    switch (finish) {
    case KitFinish::standard:
        return standard;
    case KitFinish::jazz:
        return jazz;
    // Leaves the switch for the return below it, which also catches a value outside the named
    // finishes, so the function always has a set to return.
    case KitFinish::neutral:
        break;
    }
    return neutral;
}

// Both ends have the same y, so the shading depends on x alone and suits upright cylinders of any
// height. The stops are fractions of the width: from 10 to 60 the highlight at 0.28 falls on x =
// 24, left of the middle.
juce::ColourGradient cylinderGradient(float left, float right, juce::Colour dark, juce::Colour mid, juce::Colour light)
{
    juce::ColourGradient gradient(dark, left, 0.0f, dark.interpolatedWith(mid, 0.35f), right, 0.0f, false);
    gradient.addColour(0.1, mid);
    gradient.addColour(0.28, light);
    gradient.addColour(0.42, mid);
    gradient.addColour(0.72, mid);
    gradient.addColour(0.92, dark.interpolatedWith(mid, 0.5f));
    return gradient;
}

namespace {

// The gloss of a lacquer: a sharp window reflection left of the middle and a faint one on the right.
void paintLacquerGloss(juce::Graphics& g, float left, float right)
{
    // `from` and `to` are fractions of the shell, but `peak` is a fraction of the band itself. On
    // a shell from 0 to 100 the first band runs from 20 to 34 and is brightest at 20 + 14 * 0.45 =
    // 26.3.
    const auto band = [&](float from, float to, float peak, float strength) {
        juce::ColourGradient gloss(juce::Colours::white.withAlpha(0.0f), left + (right - left) * from, 0.0f,
                                   juce::Colours::white.withAlpha(0.0f), left + (right - left) * to, 0.0f, false);
        gloss.addColour(peak, juce::Colours::white.withAlpha(strength));
        g.setGradientFill(gloss);
        // Fills the whole clip region, so the caller must have clipped to the shell. Outside the
        // band the gradient holds its transparent end colours and changes nothing.
        g.fillAll();
    };
    band(0.2f, 0.34f, 0.45, 0.6f);
    band(0.36f, 0.42f, 0.5, 0.22f);
    band(0.74f, 0.86f, 0.5, 0.18f);
}

// The swirls of a pearl wrap: soft curved streaks in the lighter shell colour, the same every time.
void paintPearlSwirls(juce::Graphics& g, juce::Rectangle<float> bounds, const KitMaterials& materials)
{
    // The fixed seed keeps the pattern still between repaints. The order of the draws counts too:
    // one more or one fewer `nextFloat` in the loop shifts all the streaks after it.
    juce::Random random(7);
    // Streaks are sized for a shell 60 points wide and grow with it: at 120 points the scale is 2
    // and a half-length of 8 to 22 points becomes 16 to 44.
    const float scale = bounds.getWidth() / 60.0f;
    for (int streak = 0; streak < 22; ++streak) {
        const float x = bounds.getX() + random.nextFloat() * bounds.getWidth();
        const float y = bounds.getY() + random.nextFloat() * bounds.getHeight();
        const float reach = (8.0f + random.nextFloat() * 14.0f) * scale;
        const float bend = (random.nextFloat() - 0.5f) * 10.0f * scale;
        juce::Path swirl;
        swirl.startNewSubPath(x - reach, y + bend * 0.4f);
        swirl.cubicTo(x - reach * 0.3f, y - bend, x + reach * 0.3f, y + bend, x + reach, y - bend * 0.3f);
        // Every third streak, 8 of the 22, leans towards a cool blue so the pearl doesn't look
        // like one flat colour.
        const auto tint =
            streak % 3 == 0 ? materials.shellLight.interpolatedWith(juce::Colour(0xFF9FB4D6), 0.4f) : materials.shellLight;
        g.setColour(tint.withAlpha(0.1f + random.nextFloat() * 0.16f));
        g.strokePath(swirl,
                     juce::PathStrokeType((0.7f + random.nextFloat() * 2.2f) * scale, juce::PathStrokeType::curved,
                                          juce::PathStrokeType::rounded));
    }
    // Where the wrap turns away from the light it darkens; its satin sheen is broad and soft.
    juce::ColourGradient shade(juce::Colours::black.withAlpha(0.45f), bounds.getX(), 0.0f, juce::Colours::black.withAlpha(0.5f),
                               bounds.getRight(), 0.0f, false);
    shade.addColour(0.18, juce::Colours::black.withAlpha(0.0f));
    shade.addColour(0.3, juce::Colours::white.withAlpha(0.16f));
    shade.addColour(0.46, juce::Colours::black.withAlpha(0.0f));
    shade.addColour(0.75, juce::Colours::black.withAlpha(0.12f));
    g.setGradientFill(shade);
    g.fillAll();
}

}  // namespace

// `left` and `right` place the cylinder shading and the gloss, while the pearl takes its extent
// from the outline's own bounds.
void fillShell(juce::Graphics& g, const juce::Path& outline, float left, float right, const KitMaterials& materials)
{
    g.setGradientFill(cylinderGradient(left, right, materials.shellDark, materials.shell, materials.shellLight));
    g.fillPath(outline);
    // The saved state brings the caller's clip back on return. Without the clip, the `fillAll`
    // calls of both finishes would spill over the rest of the picture.
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(outline);
    if (materials.wrapped)
        paintPearlSwirls(g, outline.getBounds(), materials);
    else
        paintLacquerGloss(g, left, right);
}

// Stacks ever narrower strokes from dark edge to bright core, then a thin highlight off the centre
// line.
void strokeTube(juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float width)
{
    const juce::Line<float> line(from, to);
    g.setColour(chrome::deep);
    g.drawLine(line, width);
    g.setColour(chrome::dark);
    g.drawLine(line, width * 0.8f);
    g.setColour(chrome::mid);
    g.drawLine(line, width * 0.5f);
    // The floor on the length avoids a division by zero when both ends meet. The normal depends on
    // the direction: a tube drawn downwards has its highlight on the right, one drawn upwards on
    // the left, so swapping the ends moves the light.
    const auto normal = juce::Point<float>(to.y - from.y, from.x - to.x) / juce::jmax(0.001f, line.getLength());
    const auto shift = normal * (width * 0.14f);
    g.setColour(chrome::light);
    // Below a width of about 1.9 the highlight stops thinning at 0.35 points, so it stays visible
    // on slim tubes.
    g.drawLine(juce::Line<float>(from + shift, to + shift), juce::jmax(0.35f, width * 0.18f));
}

// The shading runs from top to bottom of `bounds`, not of `area`, so shapes given the same bounds
// share one reflection. The second brightening at 0.6 gives the look of polished metal.
void fillChrome(juce::Graphics& g, const juce::Path& area, juce::Rectangle<float> bounds)
{
    juce::ColourGradient metal(chrome::light, 0.0f, bounds.getY(), chrome::dark, 0.0f, bounds.getBottom(), false);
    metal.addColour(0.45, chrome::mid);
    metal.addColour(0.6, chrome::light.interpolatedWith(chrome::mid, 0.4f));
    g.setGradientFill(metal);
    g.fillPath(area);
}

void fillChromeBlock(juce::Graphics& g, juce::Rectangle<float> block, float cornerRadius, float edgeWidth)
{
    juce::Path outline;
    outline.addRoundedRectangle(block, cornerRadius);
    fillChrome(g, outline, block);
    g.setColour(chrome::deep);
    // The stroke is centred on the outline, so half of `edgeWidth` lies outside `block`: 0.175
    // points for an edge of 0.35. Leave that much room at the border of a part's box.
    g.strokePath(outline, juce::PathStrokeType(edgeWidth));
}

// `at` is the middle of the foot, not where it touches the floor: a width of 3.4 gives a height of
// 1.87, reaching about 0.94 below `at`.
void fillRubberFoot(juce::Graphics& g, juce::Point<float> at, float width)
{
    const auto foot = juce::Rectangle<float>(width, width * 0.55f).withCentre(at);
    g.setColour(rubberColour);
    g.fillRoundedRectangle(foot, foot.getHeight() * 0.45f);
    g.setColour(juce::Colours::white.withAlpha(0.18f));
    // `withHeight` keeps the top edge, so the sheen covers the upper 35 percent of the foot, drawn
    // in by 15 percent at either side.
    g.fillRoundedRectangle(foot.withHeight(foot.getHeight() * 0.35f).reduced(foot.getWidth() * 0.15f, 0.0f),
                           foot.getHeight() * 0.2f);
}

}  // namespace kelvanto::kit_art
