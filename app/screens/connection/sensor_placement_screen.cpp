/*
 * Shows one sensor's placement as two picture tiles under a hit meter and passes a tapped choice
 * on to the sensor. The base page looks the sensor up and calls showSensor, which copies its
 * placement into the content as a title text and the tiles' selected flags. A tap runs the other
 * way, through choosePlacement to the sensor and then to the observers of the sensors holder, so
 * the tiles follow the sensor's state and not the tap itself. The content belongs to the base
 * page's scaffold; the screen keeps a plain pointer to it.
 */
#include "screens/connection/sensor_placement_screen.h"

#include "state/notes_model.h"
#include "screens/connection/device_connected_item.h"
#include "services/analytics/analytics_controller.h"
#include "utils/images/asset_bundle.h"
#include "utils/images/asset_drawing.h"
#include "utils/painters/shadow_painter.h"
#include "utils/styles/theme.h"
#include "widgets/connection/note_animation_widget.h"
#include "widgets/pressable.h"

namespace kelvanto {

namespace {

constexpr int meterArea = 48;
constexpr float tileRadius = 10.0f;
constexpr float frameRadius = 11.0f;
const juce::Colour unselectedTint{0x99464646};

}  // namespace

juce::String SensorPlacementScreen::tileKey(SensorPlacement placement)
{
    // Any value other than foot gets the stick picture.
    return placement == SensorPlacement::foot ? "assets/images/connection/sensor-placement-foot.png"
                                              : "assets/images/connection/sensor-placement-stick.png";
}

// One choice: the picture in a rounded frame, red-edged and lifted when chosen, greyed otherwise.
class SensorPlacementScreen::Tile : public Pressable {
public:
    explicit Tile(SensorPlacement placement)
        : placement_(placement),
          shadow_({{juce::Colours::black.withAlpha(static_cast<juce::uint8>(25)), {0.0f, 10.0f}, 20}})
    {
        // The shadow of a chosen tile is offset 10 downwards and falls outside the bounds; clipped
        // painting would cut it off there.
        setPaintingIsUnclipped(true);
    }

    void setSelected(bool selected)
    {
        selected_ = selected;
        repaint();
    }
    bool selected() const { return selected_; }

    void paint(juce::Graphics& g) override
    {
        // Half a unit in on each side keeps the edge stroke, centred on its path, inside the
        // bounds: a tile 151 wide has its frame from 0.5 to 150.5 and its stroke from 0 to 151.
        const auto area = getLocalBounds().toFloat().reduced(0.5f);
        juce::Path frame;
        frame.addRoundedRectangle(area, frameRadius);
        if (selected_)
            shadow_.paint(g, frame);
        {
            // The rounded clip ends with this block. If it still held for the edge drawn below, it
            // would cut away the outer half of that stroke.
            juce::Graphics::ScopedSaveState state(g);
            juce::Path picture;
            picture.addRoundedRectangle(area, tileRadius);
            g.reduceClipRegion(picture);
            const auto image = AssetBundle::shared().getImage(tileKey(placement_), assetScaleFor(g));
            g.drawImage(image, area, juce::RectanglePlacement::stretchToFit);
            if (!selected_) {
                // Source-atop: the tint covers the picture's own pixels only.
                g.setColour(unselectedTint);
                g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
            }
        }
        if (selected_) {
            g.setColour(Theme::accentRed);
            g.strokePath(frame, juce::PathStrokeType(1.0f));
        }
    }

private:
    SensorPlacement placement_;
    bool selected_ = false;
    ShadowPainter shadow_;
};

// The hit meter, then the card with the placement row and the two tiles.
class SensorPlacementScreen::Content : public juce::Component {
public:
    Content(SensorPlacementScreen& screen, const std::string& deviceId, NotesModel& notes, runtime::Scheduler& scheduler)
        : meter(deviceId, notes, scheduler),
          stick(SensorPlacement::stick),
          foot(SensorPlacement::foot)
    {
        addAndMakeVisible(meter);
        stick.setOnTap([&screen] { screen.choosePlacement(SensorPlacement::stick); });
        foot.setOnTap([&screen] { screen.choosePlacement(SensorPlacement::foot); });
        addAndMakeVisible(stick);
        addAndMakeVisible(foot);
    }

    void resized() override
    {
        meter.setBounds(0, 0, getWidth(), meterArea);
        const int cardWidth = getWidth() - 2 * sideMargin;
        // With a width of 390 the card is 358 wide and each tile (358 - 32 - 24) / 2 = 151. The
        // tiles start at y 100, below the meter and the title row.
        const int tileWidth = (cardWidth - 2 * rowPadding - tileGap) / 2;
        // The stick picture sets the height of both tiles, so the foot picture is stretched to the
        // same shape. A picture without a width gives square tiles instead of a division by zero.
        const auto pictureSize = AssetBundle::shared().logicalBounds(tileKey(SensorPlacement::stick));
        const int tileHeight = pictureSize.getWidth() > 0
            ? juce::roundToInt(tileWidth * pictureSize.getHeight() / pictureSize.getWidth())
            : tileWidth;
        const int tilesTop = meterArea + rowHeight;
        stick.setBounds(sideMargin + rowPadding, tilesTop, tileWidth, tileHeight);
        foot.setBounds(stick.getRight() + tileGap, tilesTop, tileWidth, tileHeight);
        card = {static_cast<float>(sideMargin), static_cast<float>(meterArea), static_cast<float>(cardWidth),
                static_cast<float>(rowHeight + tileHeight + rowPadding)};
    }

    void paint(juce::Graphics& g) override
    {
        SensorSettingsPage::drawCard(g, card);
        SensorSettingsPage::drawLabelledValue(g, card.withHeight(static_cast<float>(rowHeight)), "Sensor placement",
                                              placementTitle);
    }

    NoteAnimationWidget meter;
    Tile stick;
    Tile foot;
    juce::Rectangle<float> card;
    juce::String placementTitle;
};

SensorPlacementScreen::SensorPlacementScreen(std::string deviceId, std::string deviceName, runtime::AppScope& scope,
                                             runtime::Scheduler& scheduler)
    : SensorSettingsPage(std::move(deviceId), juce::String(deviceName), "", scope),
      scheduler_(scheduler)
{
    // The parameter deviceId has been moved from and hides the accessor, hence the explicit this.
    auto content = std::make_unique<Content>(*this, this->deviceId(), scope.get<NotesModel>(), scheduler);
    // Must be set before showContent, which calls showSensor at once when the sensor is listed.
    content_ = content.get();
    showContent(std::move(content));
}

juce::String SensorPlacementScreen::placementTitle() const
{
    return content_->placementTitle;
}

Pressable& SensorPlacementScreen::tile(SensorPlacement placement)
{
    return placement == SensorPlacement::foot ? static_cast<Pressable&>(content_->foot) : content_->stick;
}

void SensorPlacementScreen::showSensor(const Sensor& sensor)
{
    content_->placementTitle = placementText(sensor.placement()) + " Devices";
    content_->stick.setSelected(sensor.placement() == SensorPlacement::stick);
    content_->foot.setSelected(sensor.placement() == SensorPlacement::foot);
    // The title text is painted by the content itself; the tiles have already asked for their own
    // repaint.
    content_->repaint();
}

void SensorPlacementScreen::choosePlacement(SensorPlacement placement)
{
    if (!tapEnabled_)
        return;
    // Looked up before the lock is set, so a tap while the sensor is not listed does not start the
    // 2 seconds.
    const auto sensor = currentSensor();
    if (!sensor)
        return;
    tapEnabled_ = false;
    analytics::AnalyticsController::instance().sensorPlacementChanged();
    sensor->updateSensorPlacement(placement);
    // The page can be closed before the delay is over, so the callback is wrapped by alive_ and
    // not posted with a bare this.
    scheduler_.postAfter(tapLock, alive_.guard([this] { tapEnabled_ = true; }));
    sensors_.notifyObservers();
}

}  // namespace kelvanto
