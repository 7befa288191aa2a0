#include "utils/painters/kit_part_painter.h"

#include "utils/styles/theme.h"

#include <cmath>
#include <numbers>

namespace kelvanto::kit_art {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

struct Palette {
    juce::Colour shellDark, shell, shellLight;
    juce::Colour head, headEdge;
    juce::Colour cymbal, cymbalLight, cymbalDark;
    juce::Colour emblem;
};

const Palette& paletteFor(KitFinish finish)
{
    static const Palette standard{juce::Colour(0xFFB8102F), Theme::accentRed, juce::Colour(0xFFFF6F8A),
                                  Theme::cardBackground, juce::Colour(0xFFDADADA),
                                  juce::Colour(0xFFE2B54C), juce::Colour(0xFFF6DD92), juce::Colour(0xFFB58A2A),
                                  Theme::accentRed};
    static const Palette jazz{juce::Colour(0xFF262626), Theme::titleGrey, juce::Colour(0xFF767676),
                              juce::Colour(0xFFF3EDDD), juce::Colour(0xFFD8CFBA),
                              juce::Colour(0xFFC99A42), juce::Colour(0xFFE8C985), juce::Colour(0xFF93702C),
                              Theme::titleGrey};
    static const Palette neutral{juce::Colour(0xFF8C8C8C), Theme::neutralGrey, juce::Colour(0xFFD0D0D0),
                                 Theme::cardBackground, juce::Colour(0xFFDADADA),
                                 juce::Colour(0xFFD2D2D2), juce::Colour(0xFFF0F0F0), juce::Colour(0xFFA0A0A0),
                                 Theme::bodyGrey};
    switch (finish) {
    case KitFinish::standard:
        return standard;
    case KitFinish::jazz:
        return jazz;
    case KitFinish::neutral:
        break;
    }
    return neutral;
}

const juce::Colour chromeLight{0xFFF2F2F2};
const juce::Colour chrome{0xFFBDBDBD};
const juce::Colour chromeDark{0xFF8E8E8E};
const juce::Colour rubber{0xFF3A3A3A};

// A cylinder lit from the upper left: dark edges, a bright band left of the middle.
juce::ColourGradient cylinderGradient(float left, float right, juce::Colour dark, juce::Colour mid, juce::Colour light)
{
    juce::ColourGradient gradient(dark, left, 0.0f, dark, right, 0.0f, false);
    gradient.addColour(0.22, mid);
    gradient.addColour(0.38, light);
    gradient.addColour(0.55, mid);
    gradient.addColour(0.85, dark.interpolatedWith(mid, 0.4f));
    return gradient;
}

void strokeTube(juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float width)
{
    const juce::Line<float> line(from, to);
    g.setColour(chromeDark);
    g.drawLine(line, width);
    g.setColour(chrome);
    g.drawLine(line, width * 0.6f);
    const auto normal = juce::Point<float>(to.y - from.y, from.x - to.x) / juce::jmax(0.001f, line.getLength());
    const auto shift = normal * (width * 0.18f);
    g.setColour(chromeLight);
    g.drawLine(juce::Line<float>(from + shift, to + shift), juce::jmax(0.5f, width * 0.22f));
}

void fillRubberFoot(juce::Graphics& g, juce::Point<float> at)
{
    g.setColour(rubber);
    g.fillEllipse(juce::Rectangle<float>(4.0f, 2.4f).withCentre(at));
}

juce::Path lowerHalfOfEllipse(juce::Rectangle<float> ellipse)
{
    juce::Path path;
    path.addCentredArc(ellipse.getCentreX(), ellipse.getCentreY(), ellipse.getWidth() / 2, ellipse.getHeight() / 2,
                       0.0f, 1.5f * pi, 0.5f * pi, true);
    return path;
}

// A drum seen from the front and above: the head (the top ellipse) in its hoop, the shell below it
// with its lugs and the bottom hoop.
void paintDrum(juce::Graphics& g, juce::Rectangle<float> head, float depth, const Palette& palette)
{
    const auto bottom = head.translated(0.0f, depth);
    const float rx = head.getWidth() / 2, ry = head.getHeight() / 2;

    juce::Path shell;
    shell.startNewSubPath(head.getX(), head.getCentreY());
    shell.lineTo(head.getX(), bottom.getCentreY());
    shell.addCentredArc(bottom.getCentreX(), bottom.getCentreY(), rx, ry, 0.0f, 1.5f * pi, 0.5f * pi, false);
    shell.lineTo(head.getRight(), head.getCentreY());
    shell.closeSubPath();
    g.setGradientFill(cylinderGradient(head.getX(), head.getRight(), palette.shellDark, palette.shell, palette.shellLight));
    g.fillPath(shell);

    // Lugs around the front of the shell, narrower towards the sides.
    for (float angle : {-1.05f, -0.38f, 0.38f, 1.05f}) {
        const float x = head.getCentreX() + rx * std::sin(angle);
        const float width = 1.2f + 2.6f * std::cos(angle);
        const float top = head.getCentreY() + ry * std::cos(angle) + depth * 0.22f;
        const juce::Rectangle<float> lug(x - width / 2, top, width, depth * 0.5f);
        g.setColour(chromeDark);
        g.fillRoundedRectangle(lug, width / 2);
        g.setColour(chromeLight);
        g.fillRoundedRectangle(lug.reduced(width * 0.25f, 0.6f), width / 3);
    }

    g.setColour(chromeDark);
    g.strokePath(lowerHalfOfEllipse(bottom.reduced(0.4f)), juce::PathStrokeType(1.6f));

    // Hoop and head.
    const auto hoop = head.expanded(1.2f);
    g.setGradientFill(juce::ColourGradient(chromeLight, 0.0f, hoop.getY(), chromeDark, 0.0f, hoop.getBottom(), false));
    g.fillEllipse(hoop);
    const auto skin = head.reduced(1.2f);
    juce::ColourGradient skinGradient(palette.head.brighter(0.2f), skin.getX() + skin.getWidth() * 0.38f,
                                      skin.getY() + skin.getHeight() * 0.32f, palette.headEdge, skin.getX(),
                                      skin.getBottom(), true);
    g.setGradientFill(skinGradient);
    g.fillEllipse(skin);
    g.setColour(palette.headEdge.withAlpha(0.7f));
    g.drawEllipse(skin.reduced(skin.getWidth() * 0.08f, skin.getHeight() * 0.08f), 0.5f);
}

void paintFloorTomLegs(juce::Graphics& g, juce::Rectangle<float> head, float depth, float floorY, float reach)
{
    const float attachY = head.getCentreY() + depth * 0.55f;
    const juce::Point<float> left(head.getX() - reach, floorY - 1.5f), right(head.getRight() + reach, floorY - 1.5f);
    strokeTube(g, {head.getX() + 1.5f, attachY}, left, 2.2f);
    strokeTube(g, {head.getRight() - 1.5f, attachY}, right, 2.2f);
    fillRubberFoot(g, left);
    fillRubberFoot(g, right);
}

void paintCymbal(juce::Graphics& g, juce::Rectangle<float> area, const Palette& palette, bool china)
{
    juce::ColourGradient metal(palette.cymbalLight, area.getCentreX() - area.getWidth() * 0.12f,
                               area.getCentreY() - area.getHeight() * 0.15f, palette.cymbal, area.getX(),
                               area.getCentreY(), true);
    metal.addColour(0.75, palette.cymbal);
    metal.addColour(1.0, palette.cymbalDark.interpolatedWith(palette.cymbal, 0.5f));
    g.setGradientFill(metal);
    g.fillEllipse(area);

    if (china) {
        // The upturned edge of a china cymbal: a darker band along the rim.
        juce::Path band;
        band.addEllipse(area);
        band.addEllipse(area.reduced(area.getWidth() * 0.09f, area.getHeight() * 0.09f));
        band.setUsingNonZeroWinding(false);
        g.setColour(palette.cymbalDark.withAlpha(0.55f));
        g.fillPath(band);
    }

    // Lathe rings.
    g.setColour(palette.cymbalDark.withAlpha(0.22f));
    for (int ring = 1; ring <= 5; ++ring) {
        const float fraction = 0.16f * static_cast<float>(ring);
        g.drawEllipse(area.withSizeKeepingCentre(area.getWidth() * fraction, area.getHeight() * fraction)
                          .translated(0.0f, -area.getHeight() * 0.02f * (1.0f - fraction)), 0.5f);
    }

    // Sheen across the bow.
    {
        juce::Graphics::ScopedSaveState state(g);
        juce::Path outline;
        outline.addEllipse(area);
        g.reduceClipRegion(outline);
        juce::ColourGradient sheen(juce::Colours::white.withAlpha(0.0f), area.getX(), area.getBottom(),
                                   juce::Colours::white.withAlpha(0.0f), area.getRight(), area.getY(), false);
        sheen.addColour(0.46, juce::Colours::white.withAlpha(0.0f));
        sheen.addColour(0.52, juce::Colours::white.withAlpha(0.35f));
        sheen.addColour(0.58, juce::Colours::white.withAlpha(0.0f));
        g.setGradientFill(sheen);
        g.fillEllipse(area);
    }

    // Bell and nut.
    const auto bell = area.withSizeKeepingCentre(area.getWidth() * 0.24f, area.getHeight() * 0.24f)
                          .translated(0.0f, -area.getHeight() * 0.03f);
    g.setGradientFill(juce::ColourGradient(palette.cymbalLight.brighter(0.1f), bell.getX(), bell.getY(),
                                           palette.cymbal, bell.getRight(), bell.getBottom(), false));
    g.fillEllipse(bell);
    g.setColour(palette.cymbalDark.withAlpha(0.45f));
    g.drawEllipse(bell, 0.6f);
    g.setColour(chromeDark);
    g.fillEllipse(juce::Rectangle<float>(3.0f, 2.2f).withCentre(bell.getCentre().translated(0.0f, -0.4f)));

    g.setColour(palette.cymbalDark.withAlpha(0.6f));
    g.drawEllipse(area.reduced(0.35f), 0.7f);
}

void paintHiHat(juce::Graphics& g, const Palette& palette, bool closed)
{
    const juce::Rectangle<float> bottom(0.0f, 12.3f, 64.0f, 34.5f);
    const auto top = closed ? juce::Rectangle<float>(0.0f, 11.8f, 64.0f, 34.5f)
                            : juce::Rectangle<float>(0.0f, 6.0f, 64.0f, 34.5f);
    strokeTube(g, {32.0f, 0.6f}, {32.0f, top.getCentreY()}, 1.6f);
    paintCymbal(g, bottom, palette, false);
    paintCymbal(g, top, palette, false);
    // The clutch above the top cymbal.
    const auto clutch = juce::Rectangle<float>(6.0f, 4.0f).withCentre({32.0f, top.getCentreY() - 3.0f});
    g.setColour(chromeDark);
    g.fillRoundedRectangle(clutch, 1.2f);
    g.setColour(chromeLight);
    g.fillRoundedRectangle(clutch.reduced(1.2f, 1.0f), 0.8f);
    strokeTube(g, {32.0f, 0.6f}, {32.0f, clutch.getY()}, 1.6f);
}

// A stand: the tube up to the part, a tripod on the floor, optionally the hi-hat pedal.
struct StandShape {
    float rodX, rodTop, tripodY, floorY, spread;
    bool pedal;
};

void paintStand(juce::Graphics& g, const StandShape& s)
{
    const juce::Point<float> joint(s.rodX, s.tripodY);
    const juce::Point<float> back(s.rodX + s.spread * 0.3f, s.floorY - 7.0f);
    strokeTube(g, joint, back, 1.8f);
    fillRubberFoot(g, back);
    if (s.pedal) {
        // The footboard in front of the stand, with the pull rod.
        juce::Path board;
        board.addQuadrilateral(s.rodX - 5.0f, s.floorY - 17.0f, s.rodX + 5.0f, s.floorY - 17.0f, s.rodX + 8.0f,
                               s.floorY - 1.0f, s.rodX - 8.0f, s.floorY - 1.0f);
        g.setColour(rubber);
        g.fillPath(board);
        g.setColour(chromeDark);
        g.strokePath(board, juce::PathStrokeType(0.8f));
        g.setColour(juce::Colours::white.withAlpha(0.18f));
        for (int line = 1; line <= 3; ++line) {
            const float y = s.floorY - 17.0f + 4.0f * static_cast<float>(line);
            const float half = 5.0f + 3.0f * (4.0f * static_cast<float>(line)) / 16.0f - 1.2f;
            g.drawLine(s.rodX - half, y, s.rodX + half, y, 0.6f);
        }
    }
    const float middle = s.rodTop + (s.tripodY - s.rodTop) * 0.45f;
    strokeTube(g, {s.rodX, s.rodTop}, {s.rodX, middle}, 1.8f);
    strokeTube(g, {s.rodX, middle}, {s.rodX, s.tripodY + 3.0f}, 2.6f);
    for (float collarY : {middle, s.tripodY}) {
        const auto collar = juce::Rectangle<float>(5.0f, 3.0f).withCentre({s.rodX, collarY});
        g.setColour(rubber);
        g.fillRoundedRectangle(collar, 1.0f);
    }
    const juce::Point<float> left(s.rodX - s.spread, s.floorY - 1.5f), right(s.rodX + s.spread, s.floorY - 1.5f);
    strokeTube(g, joint, left, 2.0f);
    strokeTube(g, joint, right, 2.0f);
    fillRubberFoot(g, left);
    fillRubberFoot(g, right);
}

void paintTomHolder(juce::Graphics& g)
{
    strokeTube(g, {30.0f, 43.0f}, {30.0f, 18.0f}, 3.2f);
    strokeTube(g, {30.0f, 19.0f}, {9.0f, 7.0f}, 2.2f);
    strokeTube(g, {30.0f, 19.0f}, {51.0f, 7.0f}, 2.2f);
    const auto block = juce::Rectangle<float>(9.0f, 6.0f).withCentre({30.0f, 19.0f});
    g.setColour(rubber);
    g.fillRoundedRectangle(block, 1.5f);
}

const juce::Rectangle<float> kickHead{8.5f, 31.0f, 92.0f, 86.0f};

void paintKick(juce::Graphics& g, const Palette& palette)
{
    const auto head = kickHead;
    const float depth = 13.0f;
    const auto back = head.translated(0.0f, -depth);

    // Spurs, behind the shell.
    for (float side : {-1.0f, 1.0f}) {
        const juce::Point<float> from(head.getCentreX() + side * head.getWidth() * 0.36f, head.getCentreY() + 18.0f);
        const juce::Point<float> to(head.getCentreX() + side * 52.0f, 129.0f);
        strokeTube(g, from, to, 2.4f);
        fillRubberFoot(g, to);
    }

    // The shell's top, seen behind the front hoop.
    juce::Path shell;
    shell.addEllipse(back);
    shell.addRectangle(head.getX(), back.getCentreY(), head.getWidth(), depth);
    g.setGradientFill(cylinderGradient(head.getX(), head.getRight(), palette.shellDark, palette.shell, palette.shellLight));
    g.fillPath(shell);

    // The tom mount on top of the shell.
    const juce::Rectangle<float> mountBase(47.5f, 16.0f, 14.0f, 6.0f);
    strokeTube(g, {54.5f, 2.0f}, {54.5f, 18.0f}, 3.4f);
    g.setColour(rubber);
    g.fillRoundedRectangle(mountBase, 2.0f);

    // Front hoop in the shell's colour, with its chrome edge.
    g.setGradientFill(cylinderGradient(head.getX(), head.getRight(), palette.shellDark, palette.shell, palette.shellLight));
    g.fillEllipse(head);
    g.setColour(chromeDark.withAlpha(0.8f));
    g.drawEllipse(head.reduced(0.5f), 1.0f);
    const auto skin = head.reduced(5.0f);
    g.setColour(chromeLight);
    g.fillEllipse(skin.expanded(1.2f));
    g.setGradientFill(juce::ColourGradient(palette.head.brighter(0.2f), skin.getX() + skin.getWidth() * 0.35f,
                                           skin.getY() + skin.getHeight() * 0.3f, palette.headEdge, skin.getX(),
                                           skin.getBottom(), true));
    g.fillEllipse(skin);

    // The emblem on the front head: a ring in the kit's colour.
    const auto emblem = skin.withSizeKeepingCentre(skin.getWidth() * 0.42f, skin.getHeight() * 0.42f);
    g.setColour(palette.emblem.withAlpha(0.12f));
    g.fillEllipse(emblem);
    g.setColour(palette.emblem);
    g.drawEllipse(emblem, 3.0f);
    g.fillEllipse(emblem.withSizeKeepingCentre(emblem.getWidth() * 0.22f, emblem.getHeight() * 0.22f));
}

}  // namespace

juce::Rectangle<float> kickFrontHead()
{
    return kickHead;
}

juce::Rectangle<float> kitPartSize(KitPartKind kind)
{
    switch (kind) {
    case KitPartKind::kick: return {108.0f, 131.0f};
    case KitPartKind::snare: return {65.0f, 52.0f};
    case KitPartKind::hiTom: return {54.0f, 56.0f};
    case KitPartKind::lowTom: return {59.0f, 64.0f};
    case KitPartKind::lowFloorTom: return {97.0f, 92.0f};
    case KitPartKind::hiFloorTom: return {88.0f, 86.0f};
    case KitPartKind::hiHat:
    case KitPartKind::hiHatClosed: return {64.0f, 47.0f};
    case KitPartKind::crash:
    case KitPartKind::china: return {76.0f, 48.0f};
    case KitPartKind::ride: return {95.0f, 60.0f};
    case KitPartKind::crashRide: return {86.0f, 54.0f};
    case KitPartKind::snareStand: return {77.0f, 50.0f};
    case KitPartKind::hiHatStand: return {72.0f, 110.0f};
    case KitPartKind::cymbalStand: return {72.0f, 154.0f};
    case KitPartKind::rideStand: return {90.0f, 96.0f};
    case KitPartKind::tomHolder: return {60.0f, 44.0f};
    case KitPartKind::other: return {54.0f, 56.0f};
    }
    return {54.0f, 56.0f};
}

void paintKitPart(juce::Graphics& g, juce::Rectangle<float> area, KitPartKind kind, KitFinish finish)
{
    const auto size = kitPartSize(kind);
    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(juce::AffineTransform::scale(area.getWidth() / size.getWidth(), area.getHeight() / size.getHeight())
                       .translated(area.getX(), area.getY()));
    const auto& palette = paletteFor(finish);
    switch (kind) {
    case KitPartKind::kick: paintKick(g, palette); break;
    case KitPartKind::snare: paintDrum(g, {2.5f, 1.5f, 60.0f, 33.5f}, 13.0f, palette); break;
    case KitPartKind::hiTom: paintDrum(g, {3.0f, 2.0f, 47.5f, 31.0f}, 20.0f, palette); break;
    case KitPartKind::lowTom: paintDrum(g, {3.0f, 2.0f, 53.0f, 36.0f}, 24.0f, palette); break;
    case KitPartKind::lowFloorTom: {
        const juce::Rectangle<float> head{24.0f, 2.0f, 69.0f, 39.0f};
        paintFloorTomLegs(g, head, 36.0f, 92.0f, 9.0f);
        paintDrum(g, head, 36.0f, palette);
        break;
    }
    case KitPartKind::hiFloorTom: {
        const juce::Rectangle<float> head{20.0f, 2.0f, 62.0f, 35.0f};
        paintFloorTomLegs(g, head, 32.0f, 86.0f, 9.0f);
        paintDrum(g, head, 32.0f, palette);
        break;
    }
    case KitPartKind::hiHat: paintHiHat(g, palette, false); break;
    case KitPartKind::hiHatClosed: paintHiHat(g, palette, true); break;
    case KitPartKind::crash: paintCymbal(g, {0.0f, 0.0f, 76.0f, 48.0f}, palette, false); break;
    case KitPartKind::china: paintCymbal(g, {0.0f, 0.0f, 76.0f, 48.0f}, palette, true); break;
    case KitPartKind::ride: paintCymbal(g, {0.0f, 0.0f, 95.0f, 60.0f}, palette, false); break;
    case KitPartKind::crashRide: paintCymbal(g, {0.0f, 0.0f, 86.0f, 54.0f}, palette, false); break;
    case KitPartKind::snareStand: paintStand(g, {38.5f, 0.0f, 28.0f, 50.0f, 28.0f, false}); break;
    case KitPartKind::hiHatStand: paintStand(g, {35.0f, 0.0f, 84.0f, 110.0f, 30.0f, true}); break;
    case KitPartKind::cymbalStand: paintStand(g, {35.0f, 0.0f, 126.0f, 154.0f, 31.0f, false}); break;
    case KitPartKind::rideStand: paintStand(g, {52.7f, 0.0f, 68.0f, 96.0f, 32.0f, false}); break;
    case KitPartKind::tomHolder: paintTomHolder(g); break;
    case KitPartKind::other: paintDrum(g, {3.0f, 2.0f, 47.5f, 31.0f}, 20.0f, paletteFor(KitFinish::neutral)); break;
    }
}

}  // namespace kelvanto::kit_art
