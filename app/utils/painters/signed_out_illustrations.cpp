/*
 * Paints three pictures of drum kits on cards and device screens. The public functions save the
 * graphics state, switch to fixed 600 x 400 units through pictureTransform, and then layer cards,
 * kits and arrows from back to front. The kits themselves come from paintKitPreset, which receives
 * a box inset from its card or screen.
 */
#include "utils/painters/signed_out_illustrations.h"

#include "utils/painters/kit_preset_painter.h"
#include "utils/styles/theme.h"

namespace kelvanto::kit_art {

namespace {

// Draws in the picture's own 600 x 400 units, scaled onto area.
juce::AffineTransform pictureTransform(juce::Rectangle<float> area)
{
    // The axes scale separately, so an area that is not 3:2 stretches the picture instead of
    // leaving margins.
    return juce::AffineTransform::scale(area.getWidth() / carouselPictureWidth, area.getHeight() / carouselPictureHeight)
        .translated(area.getX(), area.getY());
}

void fillCard(juce::Graphics& g, juce::Rectangle<float> card, float radius)
{
    g.setColour(juce::Colours::black.withAlpha(0.06f));
    // A faint larger copy below the card stands in for a blurred shadow: a card from y 120 to 320
    // gets one from 124 to 328. The radius grows with the expansion to keep the corners parallel.
    g.fillRoundedRectangle(card.translated(0.0f, 6.0f).expanded(2.0f), radius + 2.0f);
    g.setColour(Theme::cardBackground);
    g.fillRoundedRectangle(card, radius);
}

void strokeArrow(juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float bend)
{
    juce::Path arrow;
    arrow.startNewSubPath(from);
    // The curve bulges by half of bend, since a quadratic only goes halfway to its control point:
    // a bend of -34 at y 120 peaks at y 103.
    arrow.quadraticTo((from + to) / 2 + juce::Point<float>(0.0f, bend), to);
    g.setColour(Theme::accentRed);
    g.strokePath(arrow, juce::PathStrokeType(6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The end point minus the control point is the curve's direction at its end, so the head
    // continues the line. From (350, 120) to (420, 120) with bend -34 that is (35, 34), pointing
    // down to the right.
    const auto direction = (to - (from + to) / 2 - juce::Point<float>(0.0f, bend));
    const float angle = std::atan2(direction.y, direction.x);
    juce::Path head;
    // The base is centred on the origin, so after the move it sits on the end point and the tip
    // reaches 16 units beyond.
    head.addTriangle(0.0f, -11.0f, 0.0f, 11.0f, 16.0f, 0.0f);
    g.fillPath(head, juce::AffineTransform::rotation(angle).translated(to));
}

}  // namespace

void paintKitsForManyGenres(juce::Graphics& g, juce::Rectangle<float> area)
{
    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(pictureTransform(area));
    const juce::Rectangle<float> left(30.0f, 120.0f, 200.0f, 200.0f), right(370.0f, 120.0f, 200.0f, 200.0f);
    const juce::Rectangle<float> middle(160.0f, 60.0f, 280.0f, 280.0f);
    // The side cards are painted first because the middle card overlaps each by 70 units and must
    // lie on top.
    for (const auto& [card, preset] : {std::pair{left, "Jazz"}, std::pair{right, "Rock"}}) {
        fillCard(g, card, 16.0f);
        paintKitPreset(g, card.reduced(18.0f, 40.0f), preset);
    }
    fillCard(g, middle, 20.0f);
    g.setColour(Theme::accentRed);
    g.drawRoundedRectangle(middle, 20.0f, 2.0f);
    paintKitPreset(g, middle.reduced(22.0f, 60.0f), "Standard");
}

void paintKitOnEveryDevice(juce::Graphics& g, juce::Rectangle<float> area)
{
    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(pictureTransform(area));
    // A laptop on the left, a phone on the right, the same kit on both screens.
    const juce::Rectangle<float> laptop(40.0f, 90.0f, 300.0f, 190.0f);
    g.setColour(Theme::titleGrey);
    g.fillRoundedRectangle(laptop, 14.0f);
    juce::Path base;
    base.addRoundedRectangle(10.0f, 282.0f, 360.0f, 16.0f, 8.0f);
    g.fillPath(base);
    const auto laptopScreen = laptop.reduced(12.0f);
    g.setColour(Theme::cardBackground);
    g.fillRoundedRectangle(laptopScreen, 4.0f);
    paintKitPreset(g, laptopScreen.reduced(20.0f, 14.0f), "Standard");

    const juce::Rectangle<float> phone(430.0f, 70.0f, 130.0f, 250.0f);
    g.setColour(Theme::titleGrey);
    g.fillRoundedRectangle(phone, 20.0f);
    const auto phoneScreen = phone.reduced(8.0f, 14.0f);
    g.setColour(Theme::cardBackground);
    g.fillRoundedRectangle(phoneScreen, 10.0f);
    // The large vertical inset leaves a 98 x 82 box in the middle of the tall screen.
    paintKitPreset(g, phoneScreen.reduced(8.0f, 70.0f), "Standard");

    strokeArrow(g, {350.0f, 120.0f}, {420.0f, 120.0f}, -34.0f);
    strokeArrow(g, {420.0f, 250.0f}, {350.0f, 250.0f}, 34.0f);
}

void paintKitForEitherHand(juce::Graphics& g, juce::Rectangle<float> area)
{
    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(pictureTransform(area));
    const juce::Rectangle<float> left(20.0f, 90.0f, 250.0f, 220.0f), right(330.0f, 90.0f, 250.0f, 220.0f);
    fillCard(g, left, 18.0f);
    fillCard(g, right, 18.0f);
    paintKitPreset(g, left.reduced(16.0f, 40.0f), "Standard");
    {
        // The left-handed layout: the same kit mirrored about its card's centre.
        juce::Graphics::ScopedSaveState mirrored(g);
        // Mirroring about the card's centre, x = 455, maps the kit's box from 346 to 564 onto
        // itself. The inner saved state ends the mirroring before the arrows are drawn.
        g.addTransform(juce::AffineTransform::scale(-1.0f, 1.0f, right.getCentreX(), 0.0f));
        paintKitPreset(g, right.reduced(16.0f, 40.0f), "Standard");
    }
    strokeArrow(g, {262.0f, 70.0f}, {338.0f, 70.0f}, -26.0f);
    strokeArrow(g, {338.0f, 330.0f}, {262.0f, 330.0f}, 26.0f);
}

}  // namespace kelvanto::kit_art
