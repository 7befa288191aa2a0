#include "utils/painters/kit_drum_painter.h"

#include <cmath>
#include <numbers>

namespace kelvanto::kit_art {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The lower half of the ellipse in `box`, from its left end to its right end, continuing `path`.
void lowerArc(juce::Path& path, juce::Rectangle<float> box, bool startNewSubPath)
{
    path.addCentredArc(box.getCentreX(), box.getCentreY(), box.getWidth() / 2, box.getHeight() / 2, 0.0f, 1.5f * pi, 0.5f * pi,
                       startNewSubPath);
}

// The band seen on the front of a hoop: the lower half of `rim` and of `rim` moved `height` down.
juce::Path hoopFront(juce::Rectangle<float> rim, float height)
{
    juce::Path band;
    lowerArc(band, rim, true);
    band.lineTo(rim.getRight(), rim.getCentreY() + height);
    band.addCentredArc(rim.getCentreX(), rim.getCentreY() + height, rim.getWidth() / 2, rim.getHeight() / 2, 0.0f, 0.5f * pi,
                       1.5f * pi, false);
    band.closeSubPath();
    return band;
}

void fillHoopFront(juce::Graphics& g, juce::Rectangle<float> rim, float height)
{
    const auto band = hoopFront(rim, height);
    juce::ColourGradient metal(chrome::light, 0.0f, rim.getCentreY(), chrome::dark, 0.0f, rim.getBottom() + height, false);
    metal.addColour(0.5, chrome::mid);
    g.setGradientFill(metal);
    g.fillPath(band);
    // The hoop's bright upper flange.
    juce::Path flange;
    lowerArc(flange, rim, true);
    g.setColour(chrome::light);
    g.strokePath(flange, juce::PathStrokeType(juce::jmax(0.3f, height * 0.22f)));
    g.setColour(chrome::deep.withAlpha(0.7f));
    juce::Path edge;
    lowerArc(edge, rim.translated(0.0f, height), true);
    g.strokePath(edge, juce::PathStrokeType(juce::jmax(0.3f, height * 0.2f)));
}

// A lug seen on the front of the shell at `angle` from the front (0 straight ahead), with its
// tension rods up to the top hoop and down to the bottom hoop.
void paintLug(juce::Graphics& g, juce::Rectangle<float> head, float depth, float angle, float hoopHeight)
{
    const float rx = head.getWidth() / 2, ry = head.getHeight() / 2;
    const float facing = std::cos(angle);
    const float x = head.getCentreX() + rx * std::sin(angle);
    const float rimY = head.getCentreY() + ry * facing;
    const float width = juce::jmax(0.9f, rx * 0.085f) * (0.4f + 0.6f * facing);
    const float length = juce::jmin(depth * 0.46f, rx * 0.55f);
    const float top = rimY + (depth - length) / 2;
    const float rod = juce::jmax(0.35f, width * 0.3f);

    g.setColour(chrome::dark);
    g.drawLine(x, rimY + hoopHeight, x, top + 0.5f, rod);
    g.drawLine(x, top + length - 0.5f, x, rimY + depth - hoopHeight * 0.5f, rod);
    g.setColour(chrome::light.withAlpha(0.8f));
    g.drawLine(x - rod * 0.2f, rimY + hoopHeight, x - rod * 0.2f, top, rod * 0.35f);

    const juce::Rectangle<float> body(x - width / 2, top, width, length);
    g.setGradientFill(cylinderGradient(body.getX(), body.getRight(), chrome::deep, chrome::mid, chrome::light));
    g.fillRoundedRectangle(body, width * 0.45f);
    g.setColour(chrome::deep.withAlpha(0.6f));
    g.drawRoundedRectangle(body, width * 0.45f, juce::jmax(0.2f, width * 0.08f));
    // The claw hooking the hoop, where the rod meets it.
    const auto claw = juce::Rectangle<float>(width * 0.8f, hoopHeight * 1.1f).withCentre({x, rimY + hoopHeight * 0.55f});
    g.setColour(chrome::dark);
    g.fillRoundedRectangle(claw, claw.getWidth() * 0.3f);
    g.setColour(chrome::light);
    g.fillRoundedRectangle(claw.reduced(claw.getWidth() * 0.25f, claw.getHeight() * 0.2f), claw.getWidth() * 0.2f);
}

// A batter head; a kick's front head (`printed`) is matte and a shade darker, with no sheen.
void paintHead(juce::Graphics& g, juce::Rectangle<float> skin, const KitMaterials& materials, bool printed = false)
{
    juce::ColourGradient surface(printed ? materials.head.darker(0.06f) : materials.head.brighter(0.1f),
                                 skin.getX() + skin.getWidth() * 0.36f, skin.getY() + skin.getHeight() * 0.3f, materials.headEdge,
                                 skin.getX(), skin.getBottom(), true);
    g.setGradientFill(surface);
    g.fillEllipse(skin);
    juce::Graphics::ScopedSaveState state(g);
    juce::Path outline;
    outline.addEllipse(skin);
    g.reduceClipRegion(outline);
    if (materials.coatedHeads) {
        // The coating's grain and the marks of the brushes in its middle.
        juce::Random random(11);
        for (int grain = 0; grain < 160; ++grain) {
            const juce::Point<float> at(skin.getX() + random.nextFloat() * skin.getWidth(),
                                        skin.getY() + random.nextFloat() * skin.getHeight());
            g.setColour(materials.headEdge.darker(0.3f).withAlpha(0.1f + random.nextFloat() * 0.12f));
            g.fillEllipse(juce::Rectangle<float>(skin.getWidth() * 0.012f, skin.getHeight() * 0.012f).withCentre(at));
        }
        const auto worn = skin.withSizeKeepingCentre(skin.getWidth() * 0.42f, skin.getHeight() * 0.42f)
                              .translated(0.0f, skin.getHeight() * 0.04f);
        g.setGradientFill(juce::ColourGradient(materials.headEdge.withAlpha(0.35f), worn.getCentreX(), worn.getCentreY(),
                                               materials.headEdge.withAlpha(0.0f), worn.getRight(), worn.getCentreY(), true));
        g.fillEllipse(worn);
    } else if (!printed) {
        // A clear head's sheen.
        const auto sheen = skin.withSizeKeepingCentre(skin.getWidth() * 0.55f, skin.getHeight() * 0.4f)
                               .translated(-skin.getWidth() * 0.12f, -skin.getHeight() * 0.16f);
        g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.9f), sheen.getCentreX(), sheen.getCentreY(),
                                               juce::Colours::white.withAlpha(0.0f), sheen.getRight(), sheen.getCentreY(), true));
        g.fillEllipse(sheen);
    }
    // The collar where the head bends over the bearing edge.
    g.setColour(materials.headEdge.darker(0.25f).withAlpha(0.45f));
    g.drawEllipse(skin.reduced(skin.getWidth() * 0.045f, skin.getHeight() * 0.045f), juce::jmax(0.3f, skin.getWidth() * 0.008f));
}

// The top hoop round the head and the head in it. The hoop stands out round the head, except where
// the head comes near the top of the picture: it never reaches the picture's top row of pixels.
void paintHoopAndHead(juce::Graphics& g, juce::Rectangle<float> head, float hoopHeight, const KitMaterials& materials)
{
    auto rim = head.expanded(1.2f);
    rim.setTop(juce::jmax(rim.getY(), 1.1f));
    fillHoopFront(g, rim, hoopHeight);
    g.setGradientFill(juce::ColourGradient(chrome::light, 0.0f, rim.getY(), chrome::dark, 0.0f, rim.getBottom(), false));
    g.fillEllipse(rim);
    g.setColour(chrome::deep.withAlpha(0.5f));
    g.drawEllipse(rim.reduced(0.2f), 0.4f);
    paintHead(g, head.reduced(0.9f), materials);
}

juce::Path shellOutline(juce::Rectangle<float> head, float depth)
{
    const auto bottom = head.translated(0.0f, depth);
    juce::Path shell;
    shell.startNewSubPath(head.getX(), head.getCentreY());
    shell.lineTo(head.getX(), bottom.getCentreY());
    lowerArc(shell, bottom, false);
    shell.lineTo(head.getRight(), head.getCentreY());
    shell.closeSubPath();
    return shell;
}

// The angles from the front of the lugs that are seen, for `lugs` lugs round the shell.
std::vector<float> visibleLugAngles(int lugs)
{
    std::vector<float> angles;
    const float step = 2.0f * pi / static_cast<float>(lugs);
    // Lugs sit between the seen front centre when their count is even.
    const float first = lugs % 2 == 0 ? step / 2 : 0.0f;
    for (int lug = 0; lug < lugs; ++lug) {
        float angle = first + step * static_cast<float>(lug);
        if (angle > pi)
            angle -= 2.0f * pi;
        if (std::abs(angle) < 1.35f)
            angles.push_back(angle);
    }
    return angles;
}

void paintThrowOff(juce::Graphics& g, juce::Rectangle<float> head, float depth)
{
    const float angle = 1.2f;
    const float x = head.getCentreX() + head.getWidth() / 2 * std::sin(angle);
    const float top = head.getCentreY() + head.getHeight() / 2 * std::cos(angle) + depth * 0.22f;
    const juce::Rectangle<float> body(x - 2.0f, top, 3.2f, depth * 0.56f);
    fillChromeBlock(g, body, 0.8f);
    // The lever, thrown on.
    strokeTube(g, {body.getCentreX(), body.getY() + 1.2f}, {body.getCentreX() + 0.6f, body.getY() - 3.2f}, 1.1f);
    g.setColour(rubberColour);
    g.fillEllipse(juce::Rectangle<float>(1.6f, 1.6f).withCentre({body.getCentreX() + 0.6f, body.getY() - 3.2f}));
    // The tension knob on its top.
    g.setColour(chrome::dark);
    g.fillEllipse(juce::Rectangle<float>(2.2f, 1.2f).withCentre({body.getCentreX(), body.getBottom()}));
}

// A rack tom's suspension mount on the back of its shell and the arm's end in it.
void paintTomMount(juce::Graphics& g, juce::Rectangle<float> head, float depth, bool onRight)
{
    const float side = onRight ? 1.0f : -1.0f;
    const float x = head.getCentreX() + side * head.getWidth() / 2 * 0.93f;
    const float y = head.getCentreY() + depth * 0.3f;
    fillChromeBlock(g, juce::Rectangle<float>(3.4f, 5.0f).withCentre({x, y}), 1.0f);
    g.setColour(rubberColour);
    g.fillEllipse(juce::Rectangle<float>(2.4f, 2.4f).withCentre({x - side * 0.2f, y + 1.2f}));
    strokeTube(g, {x - side * 0.3f, y + 2.0f}, {x - side * 2.0f, y + 7.0f}, 1.6f);
}

}  // namespace

void paintDrum(juce::Graphics& g, juce::Rectangle<float> head, float depth, int lugs, DrumFitting fitting,
               const KitMaterials& materials)
{
    const float hoopHeight = juce::jlimit(1.2f, 2.6f, head.getWidth() * 0.035f);
    const auto shell = shellOutline(head, depth);
    fillShell(g, shell, head.getX(), head.getRight(), materials);
    fillHoopFront(g, head.expanded(0.6f).translated(0.0f, depth - hoopHeight), hoopHeight);
    for (const float angle : visibleLugAngles(lugs))
        paintLug(g, head, depth, angle, hoopHeight);
    if (fitting == DrumFitting::throwOff)
        paintThrowOff(g, head, depth);
    if (fitting == DrumFitting::mountOnLeft || fitting == DrumFitting::mountOnRight)
        paintTomMount(g, head, depth, fitting == DrumFitting::mountOnRight);
    paintHoopAndHead(g, head, hoopHeight, materials);
}

void paintSnareBasket(juce::Graphics& g, juce::Rectangle<float> head, float depth, float boxBottom)
{
    const float x = head.getCentreX();
    const float shellBottom = head.getBottom() + depth;
    const juce::Point<float> hub(x, shellBottom + 1.2f);
    strokeTube(g, {x, shellBottom - 4.0f}, {x, boxBottom}, 1.8f);
    for (const float side : {-1.0f, 1.0f}) {
        const juce::Point<float> tip(x + side * head.getWidth() * 0.22f, shellBottom - 1.6f);
        strokeTube(g, hub, tip, 1.3f);
        g.setColour(rubberColour);
        g.fillEllipse(juce::Rectangle<float>(2.2f, 1.6f).withCentre(tip));
    }
    fillChromeBlock(g, juce::Rectangle<float>(4.0f, 2.2f).withCentre(hub), 0.8f);
}

void paintFloorTom(juce::Graphics& g, const FloorTomShape& shape, const KitMaterials& materials)
{
    const auto& head = shape.head;
    const float rx = head.getWidth() / 2;
    // The third leg, behind the drum: its foot stands further back, so higher up.
    const juce::Point<float> backFoot(head.getCentreX() + rx * 0.3f, shape.floorY - 6.5f);
    strokeTube(g, {backFoot.x - 0.5f, head.getCentreY() + shape.depth * 0.6f}, backFoot, 2.0f);
    fillRubberFoot(g, backFoot, 3.2f);

    paintDrum(g, head, shape.depth, 8, DrumFitting::none, materials);

    // The front legs, out of their brackets on the shell's sides.
    for (const float side : {-1.0f, 1.0f}) {
        const float angle = side * 1.22f;
        const juce::Point<float> bracket(head.getCentreX() + rx * std::sin(angle),
                                         head.getCentreY() + head.getHeight() / 2 * std::cos(angle) + shape.depth * 0.28f);
        const juce::Point<float> foot(side < 0 ? shape.leftFootX : shape.rightFootX, shape.floorY - 2.4f);
        strokeTube(g, bracket, foot, 2.3f);
        fillRubberFoot(g, foot, 3.6f);
        fillChromeBlock(g, juce::Rectangle<float>(3.6f, 5.2f).withCentre(bracket), 1.0f);
        g.setColour(rubberColour);
        g.fillEllipse(juce::Rectangle<float>(2.0f, 2.0f).withCentre(bracket.translated(side * 1.6f, 0.0f)));
    }
}

namespace {

const juce::Rectangle<float> kickHead{8.5f, 31.0f, 92.0f, 86.0f};
constexpr float kickDepth = 13.0f;

// A holder block on the kick with two arms out to the rack toms' mounts, or a single post.
void paintKickTomHolder(juce::Graphics& g, bool doubleHolder)
{
    if (!doubleHolder) {
        strokeTube(g, {54.5f, 4.0f}, {54.5f, 21.0f}, 3.2f);
        const juce::Rectangle<float> base(48.5f, 18.5f, 12.0f, 5.0f);
        juce::Path plate;
        plate.addRoundedRectangle(base, 1.6f);
        fillChrome(g, plate, base);
        return;
    }
    const juce::Point<float> block(36.5f, 10.5f);
    strokeTube(g, {block.x, 23.0f}, block, 3.4f);
    strokeTube(g, block, {24.5f, 14.5f}, 2.0f);
    strokeTube(g, block, {49.0f, 15.5f}, 2.0f);
    const auto clamp = juce::Rectangle<float>(6.0f, 4.4f).withCentre(block);
    juce::Path outline;
    outline.addRoundedRectangle(clamp, 1.2f);
    g.setColour(rubberColour);
    g.fillPath(outline);
    g.setColour(juce::Colours::white.withAlpha(0.25f));
    g.fillRoundedRectangle(clamp.withHeight(1.2f).reduced(1.0f, 0.0f).translated(0.0f, 0.6f), 0.5f);
    const juce::Rectangle<float> base(31.0f, 20.5f, 11.0f, 4.6f);
    juce::Path plate;
    plate.addRoundedRectangle(base, 1.5f);
    fillChrome(g, plate, base);
}

// The bass drum pedal behind the drum: its footboard and heel plate show below the front hoop.
void paintKickPedal(juce::Graphics& g)
{
    const float cx = kickHead.getCentreX();
    strokeTube(g, {cx - 8.0f, 123.0f}, {cx - 7.0f, 110.0f}, 1.8f);
    strokeTube(g, {cx + 8.0f, 123.0f}, {cx + 7.0f, 110.0f}, 1.8f);
    juce::Path board;
    board.addQuadrilateral(cx - 4.2f, 112.0f, cx + 4.2f, 112.0f, cx + 6.0f, 126.0f, cx - 6.0f, 126.0f);
    g.setGradientFill(juce::ColourGradient(chrome::dark, cx - 6.0f, 0.0f, chrome::mid, cx + 6.0f, 0.0f, false));
    g.fillPath(board);
    g.setColour(chrome::deep);
    g.strokePath(board, juce::PathStrokeType(0.4f));
    g.setColour(chrome::light.withAlpha(0.6f));
    for (float y = 115.0f; y < 125.0f; y += 2.5f)
        g.drawLine(cx - 3.0f - (y - 112.0f) * 0.1f, y, cx + 3.0f + (y - 112.0f) * 0.1f, y, 0.35f);
    fillChromeBlock(g, juce::Rectangle<float>(cx - 6.8f, 126.2f, 13.6f, 3.2f), 1.0f, 0.35f);
    // The base plate the frame stands on, on either side.
    g.setColour(rubberColour);
    g.fillRoundedRectangle(juce::Rectangle<float>(cx - 10.5f, 121.5f, 5.0f, 2.6f), 1.0f);
    g.fillRoundedRectangle(juce::Rectangle<float>(cx + 5.5f, 121.5f, 5.0f, 2.6f), 1.0f);
}

void paintSpurs(juce::Graphics& g)
{
    for (const float side : {-1.0f, 1.0f}) {
        const juce::Point<float> bracket(kickHead.getCentreX() + side * (kickHead.getWidth() / 2 - 2.5f),
                                         kickHead.getCentreY() + 8.0f);
        const juce::Point<float> foot(kickHead.getCentreX() + side * 49.7f, 127.0f);
        strokeTube(g, bracket, foot, 2.2f);
        fillRubberFoot(g, foot, 3.8f);
        fillChromeBlock(g, juce::Rectangle<float>(4.0f, 7.0f).withCentre(bracket), 1.2f);
    }
}

// The wooden front hoop in the shell's finish with its inlay, and its claws with their rods.
void paintKickHoop(juce::Graphics& g, juce::Rectangle<float> hoop, juce::Rectangle<float> skin, const KitMaterials& materials)
{
    juce::Path ring;
    ring.addEllipse(hoop);
    ring.addEllipse(skin);
    ring.setUsingNonZeroWinding(false);
    fillShell(g, ring, hoop.getX(), hoop.getRight(), materials);
    const auto inlay = skin.expanded(2.1f);
    g.setColour(materials.hoopInlay.withAlpha(0.85f));
    g.drawEllipse(inlay, 1.1f);
    g.setColour(chrome::deep.withAlpha(0.6f));
    g.drawEllipse(hoop.reduced(0.3f), 0.6f);
    g.drawEllipse(skin.expanded(0.3f), 0.5f);

    const auto centre = hoop.getCentre();
    for (int claw = 0; claw < 10; ++claw) {
        const float angle = 2.0f * pi * (static_cast<float>(claw) + 0.5f) / 10.0f;
        const auto at = [&](float radiusShare) {
            return juce::Point<float>(centre.x + hoop.getWidth() / 2 * radiusShare * std::sin(angle),
                                      centre.y - hoop.getHeight() / 2 * radiusShare * std::cos(angle));
        };
        const juce::Line<float> hook(at(0.9f), at(0.995f));
        g.setColour(chrome::deep);
        g.drawLine(hook, 3.0f);
        g.setColour(chrome::mid);
        g.drawLine(hook, 2.2f);
        g.setColour(chrome::light);
        g.drawLine(hook, 0.8f);
    }
}

// The port in the front head: the dark inside of the drum, with the pedal's felt beater in it.
void paintPort(juce::Graphics& g, juce::Rectangle<float> port)
{
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF3A3230), port.getCentreX(), port.getY(), juce::Colour(0xFF0C0B0B),
                                           port.getCentreX(), port.getBottom(), false));
    g.fillEllipse(port);
    juce::Graphics::ScopedSaveState state(g);
    juce::Path hole;
    hole.addEllipse(port);
    g.reduceClipRegion(hole);
    const juce::Point<float> felt(port.getRight() - port.getWidth() * 0.28f, port.getY() + port.getHeight() * 0.42f);
    g.setColour(chrome::dark);
    g.drawLine(felt.x + 1.0f, felt.y + 1.5f, felt.x + 3.0f, port.getBottom(), 1.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFFF3EEE6), felt.x - 1.0f, felt.y - 1.5f, juce::Colour(0xFF9E978C),
                                           felt.x + 2.0f, felt.y + 2.0f, false));
    g.fillEllipse(juce::Rectangle<float>(4.6f, 4.0f).withCentre(felt));
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawEllipse(port.reduced(0.3f), 0.9f);
    g.setColour(chrome::light.withAlpha(0.9f));
    g.drawEllipse(port.expanded(0.4f), 0.6f);
}

}  // namespace

void paintKick(juce::Graphics& g, const KitMaterials& materials, bool doubleTomHolder)
{
    const auto head = kickHead;
    const auto back = head.translated(0.0f, -kickDepth);

    paintKickPedal(g);

    // The shell's top, seen behind the front hoop, with the tension rods running back along it.
    juce::Path shell;
    shell.addEllipse(back);
    shell.addRectangle(head.getX(), back.getCentreY(), head.getWidth(), kickDepth);
    fillShell(g, shell, head.getX(), head.getRight(), materials);
    for (const float angle : {-1.1f, -0.35f, 0.35f, 1.1f}) {
        const float x = head.getCentreX() + head.getWidth() / 2 * std::sin(angle);
        const float y = head.getCentreY() - head.getHeight() / 2 * std::cos(angle);
        g.setColour(chrome::dark);
        g.drawLine(x, y, x, y - kickDepth * 0.8f, 0.9f);
        const auto lug = juce::Rectangle<float>(2.6f * std::cos(angle) + 0.8f, 4.4f).withCentre({x, y - kickDepth * 0.55f});
        g.setGradientFill(cylinderGradient(lug.getX(), lug.getRight(), chrome::deep, chrome::mid, chrome::light));
        g.fillRoundedRectangle(lug, lug.getWidth() * 0.4f);
    }

    paintKickTomHolder(g, doubleTomHolder);
    paintSpurs(g);

    const auto skin = head.reduced(4.6f);
    paintKickHoop(g, head, skin, materials);
    paintHead(g, skin, materials, true);

    // The front head's logo: a ring in the kit's colour round its mark.
    const auto emblem = skin.withSizeKeepingCentre(skin.getWidth() * 0.42f, skin.getHeight() * 0.42f);
    g.setColour(materials.emblem.withAlpha(0.1f));
    g.fillEllipse(emblem);
    g.setColour(materials.emblem);
    g.drawEllipse(emblem, 2.6f);
    g.drawEllipse(emblem.reduced(4.0f), 0.6f);
    g.fillEllipse(emblem.withSizeKeepingCentre(emblem.getWidth() * 0.22f, emblem.getHeight() * 0.22f));

    paintPort(g,
              juce::Rectangle<float>(15.0f, 14.0f)
                  .withCentre({skin.getX() + skin.getWidth() * 0.24f, skin.getY() + skin.getHeight() * 0.77f}));
}

}  // namespace kelvanto::kit_art
