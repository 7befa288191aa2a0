/*
 * Shows the moving note highway and repaints it only when something visible has changed. Size and
 * display ratio set the layout, the pictures and a pre-rendered track shadow; the model's notes go
 * into an index. On each frame frameTick() compares the present playback values with those last
 * painted and asks for a repaint if they differ. paint() then fills the page, draws the rings and
 * lets the painter draw the track over them from the prepared data.
 */
#include "widgets/highway/note_highway_area.h"

#include "utils/painters/perspective_canvas.h"
#include "utils/platform/media_query_extension.h"
#include "utils/styles/theme.h"
#include "widgets/highway/note_highway_painter.h"
#include "widgets/highway/note_highway_ring.h"

#include <algorithm>

namespace kelvanto {

NoteHighwayArea::NoteHighwayArea(Holders holders, AssetBundle* bundle)
    : holders_(holders),
      images_(bundle),
      icons_(holders.hover, holders.drumKit, holders.drumKitChanges, images_)
{
    // A promise that every pixel gets painted: paint() fills the page and leaves out only what the
    // track will cover.
    setOpaque(true);
    addAndMakeVisible(icons_);
    updateNotes(true);
    highwaySubscription_ = holders_.highway.addListener([this] {
        // Compares the notes themselves, since a notification may mean notes replaced in place
        // with the count unchanged.
        updateNotes(true);
        repaint();
    });
    frames_ = holders_.scheduler.onEveryFrame([this](runtime::Milliseconds) { frameTick(); });
}

NoteHighwayArea::~NoteHighwayArea()
{
    // Ends the frame callback, which captures `this`.
    frames_.cancel();
}

void NoteHighwayArea::setDisplayScale(double devicePixelRatio)
{
    // From now on the given ratio wins and followDisplayScale() does nothing.
    displayScaleGiven_ = true;
    displayScale_ = devicePixelRatio;
    prepareImages();
}

void NoteHighwayArea::parentHierarchyChanged()
{
    followDisplayScale();
}

void NoteHighwayArea::visibilityChanged()
{
    followDisplayScale();
}

void NoteHighwayArea::followDisplayScale()
{
    // The ratio depends on the display the component is on, so it is read only while the area
    // shows.
    if (!displayScaleGiven_ && isShowing()) {
        displayScale_ = MediaQueryExtension::devicePixelRatio(this);
        prepareImages();
    }
}

void NoteHighwayArea::resized()
{
    layout_ = NoteHighwayLayout::forArea(getWidth(), getHeight());
    const auto row = layout_.iconRow();
    icons_.setBounds(0, 0, NoteHighwayDrumIcons::rowWidth, NoteHighwayDrumIcons::rowHeight);
    // The row keeps its own fixed size in its own units. It is first moved to its place in the
    // content and then mapped with the content into the area; the other order would leave the
    // offset unscaled.
    icons_.setTransform(juce::AffineTransform::translation(row.getX(), row.getY()).followedBy(layout_.contentToArea()));
    prepareImages();
}

void NoteHighwayArea::prepareImages()
{
    // Without a size there is no usable scale yet; resized() comes back here once there is one.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    images_.prepare(displayScale_, layout_.scale);
    prepareTrackShadow();
    icons_.repaint();
}

void NoteHighwayArea::prepareTrackShadow()
{
    // As an elevation of 10 casts it. Below the hit line the past zone covers all of it.
    const auto visible = layout_.visibleArea();
    const auto canvasToArea = layout_.canvasToArea();
    const auto shape = PerspectiveCanvas::mapPath(NoteHighwayPainter::trackShadowShape(layout_.width), canvasToArea, visible);
    // Ten units at the area's scale: 5 at a scale of 0.5, and never below 1.
    const int blur = std::max(1, juce::roundToInt(10.0 * layout_.scale));
    const float hitLine = static_cast<float>(canvasToArea.apply(layout_.width / 2.0, highway::hitLineY).y);
    // The margin is twice the blur because the second shadow below is blurred that much.
    auto area = shape.getBounds().expanded(static_cast<float>(blur) * 2.0f).getIntersection(visible);
    area =
        area.withBottom(std::min(area.getBottom(), hitLine + static_cast<float>(blur))).getSmallestIntegerContainer().toFloat();
    // Drops the earlier shadow too, so that paint() does not get one made for another layout.
    if (area.isEmpty()) {
        trackShadow_ = {};
        return;
    }
    const float scale = static_cast<float>(displayScale_);
    // Sized in display pixels: an area 400 points wide at a ratio of 2 gives 800 pixels, so the
    // shadow stays sharp when drawn back at its size in points.
    juce::Image image(juce::Image::ARGB, std::max(1, juce::roundToInt(area.getWidth() * scale)),
                      std::max(1, juce::roundToInt(area.getHeight() * scale)), true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        // Puts the area's corner at the image's origin and then scales, so the shape can be drawn
        // in the area's own coordinates.
        g.addTransform(juce::AffineTransform::translation(-area.getX(), -area.getY()).scaled(scale));
        juce::DropShadow(juce::Colours::black.withAlpha(0.16f), blur, {0, juce::roundToInt(layout_.scale * 4.0)})
            .drawForPath(g, shape);
        juce::DropShadow(juce::Colours::black.withAlpha(0.06f), blur * 2, {}).drawForPath(g, shape);
    }
    // The area goes along with the image, as it tells where the picture belongs.
    trackShadow_ = {image, area};
}

void NoteHighwayArea::updateNotes(bool compareContent)
{
    const auto& midis = holders_.highway.midis();
    const auto& section = holders_.highway.selectedSection();
    if (!notes_.isBuiltFor(midis, section, compareContent))
        notes_.rebuild(midis, section);
}

NoteHighwayArea::Shown NoteHighwayArea::shownNow() const
{
    // These values decide whether a frame is redrawn, so anything new that paint() draws from
    // playback state has to be added here, or its changes may not show.
    return {holders_.highwayTime(),           holders_.duration.currentTime(),    holders_.duration.countdownTick(),
            holders_.highway.currentStreak(), holders_.highway.noteHits().size(), holders_.highway.songBpm()};
}

void NoteHighwayArea::frameTick()
{
    // Hidden, the area skips even the note check.
    if (!isShowing())
        return;
    // Notes the host added without a notification.
    updateNotes(false);
    // A flash moves while these values may stand still, so a running one forces a repaint on each
    // frame.
    const auto flashes = NoteHighwayPainter::runningFlashes(holders_.highway.noteHits());
    const bool flashRunning = std::any_of(flashes.begin(), flashes.end(), [](const NoteHit* hit) { return hit != nullptr; });
    if (flashRunning || !lastPainted_ || *lastPainted_ != shownNow())
        repaint();
}

void NoteHighwayArea::paint(juce::Graphics& g)
{
    const auto visible = layout_.visibleArea();
    const auto canvasToArea = layout_.canvasToArea();
    {
        // The page, except where the track's stripes and past zone will cover it wholly.
        juce::Graphics::ScopedSaveState saved(g);
        // At the area's edges a shape running past them covers the last pixels only nearly.
        const auto inside = visible.getSmallestIntegerContainer().reduced(1);
        // The exclusion lasts only for this block; the track drawn later needs those regions back.
        if (!visible.isEmpty())
            for (const auto& covered : NoteHighwayPainter::opaqueCover(canvasToArea, layout_.width))
                g.excludeClipRegion(covered.getIntersection(inside));
        g.fillAll(Theme::pageBackground);
    }
    // Comes after the fill, so an area without a visible part still shows the page.
    if (visible.isEmpty())
        return;
    juce::Graphics::ScopedSaveState clipped(g);
    g.reduceClipRegion(visible.getSmallestIntegerContainer());

    // One snapshot serves both the drawing and the record that frameTick() compares with, so a
    // value that moves on during painting is noticed on the next frame.
    const auto shown = shownNow();
    lastPainted_ = shown;
    const double songBpm = holders_.highway.songBpm();

    // The rings lie behind the canvas.
    for (int i = 0; i < NoteHighwayRing::count; ++i) {
        const auto ring = NoteHighwayRing::at(i, shown.highwayTime, songBpm);
        if (!ring.visible)
            continue;
        // Each ring has its own mapping to the area, so it needs its own canvas.
        PerspectiveCanvas ringCanvas(g, layout_.ringToArea(ring), visible);
        ring.paint(ringCanvas);
    }

    // The input mostly borrows pointers to members and model data, which is enough because the
    // painter lives only for this call.
    NoteHighwayPainterInput input;
    input.highwayTime = shown.highwayTime;
    input.currentTime = shown.currentTime;
    input.countdownTick = shown.countdownTick;
    input.currentStreak = shown.streak;
    input.songBpm = songBpm;
    input.notes = &notes_;
    input.noteHits = &holders_.highway.noteHits();
    input.barTimestamps = &holders_.highway.barTimestamps();
    // Null until the first preparation.
    input.images = images_.isPrepared() ? &images_ : nullptr;
    input.streakText = &streakText_;
    input.trackShadow = &trackShadow_;
    PerspectiveCanvas canvas(g, canvasToArea, visible);
    NoteHighwayPainter(input).paint(canvas, layout_.width);
}

}  // namespace kelvanto
