/*
 * Draws one device row and keeps its state current. The sensor object decides which of two forms
 * the row takes: a motion sensor's second line comes straight from that object, while an
 * electronic kit's needs an asynchronous read of the stored assignments, whose result is kept in
 * configured_. That read starts on construction, on a change of the kit model, and when
 * setSensor() leaves the row without an answer. A tap takes the same fork, to the sensor's
 * settings or to the kit's configuration.
 */
#include "screens/connection/device_connected_item.h"

#include "state/drum_kit_model.h"
#include "state/electronic_drum_kit_model.h"
#include "state/hover_model.h"
#include "state/notes_model.h"
#include "screens/app/navigator_keys.h"
#include "screens/connection/sensor_config_screen.h"
#include "screens/electronic_drum_kit/configure_electronic_drum_kit_screen.h"
#include "utils/images/asset_drawing.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/kelvanto_navigator.h"

namespace kelvanto {

namespace {

constexpr float sidePadding = 16.0f;
constexpr float topPadding = 16.0f;
constexpr float nameHeight = 20.0f;
constexpr float lineGap = 8.0f;
constexpr float detailHeight = 16.0f;
constexpr float dotGap = 8.0f;
constexpr float dotSize = 3.0f;
constexpr float disclosureWidth = 7.0f;
constexpr float batteryWidth = 16.0f;
constexpr float batteryHeight = 9.0f;
constexpr float disclosureHeight = 12.0f;
const juce::Colour rowBackground{Theme::white};

TextStyle nameStyle()
{
    return text_themes::textTheme.subtitle1.withColour(Theme::titleGrey);
}
TextStyle detailStyle()
{
    return text_themes::textTheme.bodyText2;
}

float textWidth(const juce::String& text, const TextStyle& style)
{
    // The layout gets a width of 1000 so that the result is the text's own width; paint() then
    // limits it to the space left in the row.
    StyledText laidOut(text, style);
    laidOut.layout(1000.0f, false);
    return laidOut.width();
}

}  // namespace

juce::String placementText(SensorPlacement placement)
{
    return placement == SensorPlacement::foot ? "Foot" : "Stick";
}

DeviceConnectedItem::DeviceConnectedItem(std::shared_ptr<Sensor> sensor, runtime::AppScope& scope, runtime::Scheduler& scheduler)
    : sensor_(std::move(sensor)),
      scope_(scope),
      scheduler_(scheduler),
      meter_(sensor_->id(), scope.get<NotesModel>(), scheduler)
{
    addAndMakeVisible(meter_);
    setOnTap([this] { open(); });
    // The listener checks showsElectronicKit() at each call rather than once here, because
    // setSensor() can swap the object it depends on. Without the model in the scope the row still
    // works, but it rereads only through setSensor().
    if (auto* electronicKits = scope_.find<ElectronicDrumKitModel>())
        electronicKitListener_ = electronicKits->addListener([this] {
            if (showsElectronicKit())
                (void)readConfiguration();
        });
    if (showsElectronicKit())
        (void)readConfiguration();
}

DeviceConnectedItem::~DeviceConnectedItem()
{
    // Ends the callback, which captures this, before any member it reaches is torn down.
    electronicKitListener_.reset();
}

void DeviceConnectedItem::setSensor(std::shared_ptr<Sensor> sensor)
{
    // Compared before the move below, which overwrites the old sensor and empties the parameter.
    const bool sameDevice = sensor->id() == sensor_->id();
    sensor_ = std::move(sensor);
    // An answer belongs to one device id. For the same device it is kept, so a new report does not
    // throw the text back to "Not Configured" while a read runs.
    if (!sameDevice)
        configured_.reset();
    if (showsElectronicKit() && !configured_)
        (void)readConfiguration();
    repaint();
}

juce::String DeviceConnectedItem::detailText() const
{
    // A kit whose assignments have not been read yet, or could not be, also reads "Not
    // Configured"; configured() tells these cases apart.
    if (showsElectronicKit())
        return configured_.value_or(false) ? "Configured" : "Not Configured";
    return juce::String(sensor_->getBatteryString()) + ", " + placementText(sensor_->placement());
}

// Callers drop the returned task, so a failed read is caught and logged here and leaves
// configured_ as it was.
runtime::Task<void> DeviceConnectedItem::readConfiguration()
{
    const auto* drumKit = scope_.find<DrumKitModel>();
    if (drumKit == nullptr)
        co_return;
    // A model of this kit alone, built from its stored rows as the assignment screens build theirs.
    ElectronicDrumKitModel storedAssignments;
    // A copy, since setSensor() may replace sensor_ while the read is awaited.
    const std::string deviceId = sensor_->id();
    try {
        co_await storedAssignments.setupDrumKits(*drumKit, deviceId);
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("the stored assignments of a kit could not be read: ") + error.what());
        co_return;
    }
    // The row may show another device by now, and this answer would then describe the wrong kit.
    if (sensor_->id() != deviceId)
        co_return;
    configured_ = storedAssignments.completed() == ElectronicDrumKitModel::allParts;
    repaint();
}

void DeviceConnectedItem::openElectronicKitConfiguration()
{
    // The configuration covers the whole window: it opens on the root navigator (the outermost
    // one around this row when the window's key has none).
    auto* root = kelvanto_app::currentNavigator(kelvanto_app::applicationKey());
    // Climbs from the nearest navigator outwards, leaving root at the last one found. With no
    // navigator around the row, root stays null and the check below gives up.
    for (auto* around = root == nullptr ? Navigator::nearest(*this) : nullptr; around != nullptr;
         around = around->findParentComponentOfClass<Navigator>())
        root = around;
    auto* drumKits = scope_.find<DrumKitModel>();
    auto* notes = scope_.find<NotesModel>();
    auto* hover = scope_.find<HoverModel>();
    auto* electronicKits = scope_.find<ElectronicDrumKitModel>();
    if (root == nullptr || drumKits == nullptr || notes == nullptr || hover == nullptr || electronicKits == nullptr) {
        juce::Logger::writeToLog("the electronic kit configuration cannot open without the app's window and holders");
        return;
    }
    (void)KelvantoNavigator::push(
        *root,
        std::make_unique<ConfigureElectronicDrumKitScreen>(ElectronicKitHolders{*drumKits, *notes, *hover, *electronicKits},
                                                           sensor_->name(), sensor_->id(), true),
        {.showModal = true});
}

void DeviceConnectedItem::open()
{
    if (showsElectronicKit()) {
        openElectronicKitConfiguration();
        return;
    }
    (void)KelvantoNavigator::push(*this, std::make_unique<SensorConfigScreen>(sensor_->id(), scope_, scheduler_));
}

void DeviceConnectedItem::resized()
{
    // The second line starts at 16 + 20 + 8 = 44 and ends at 60, which leaves 16 below it in a row
    // of the preferred height of 76. paint() works out the same lineTop, so both must change
    // together or the meter leaves the text's line.
    const float lineTop = topPadding + nameHeight + lineGap;
    meter_.setBounds(juce::Rectangle<float>(sidePadding, lineTop + (detailHeight - NoteAnimationWidget::height) / 2.0f,
                                            static_cast<float>(NoteAnimationWidget::width),
                                            static_cast<float>(NoteAnimationWidget::height))
                         .toNearestInt());
}

void DeviceConnectedItem::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(rowBackground);
    g.fillRoundedRectangle(bounds, cornerRadius);

    // Keeps 16 + 7 + 12 = 35 free on the right for the arrow and its gap: in a row 343 wide, text
    // ends at 308.
    const float textRight = bounds.getRight() - sidePadding - disclosureWidth - 12.0f;
    drawStyledLine(g, sensor_->displayName(), nameStyle(), {sidePadding, topPadding, textRight - sidePadding, nameHeight},
                   juce::Justification::centredLeft);

    const float lineTop = topPadding + nameHeight + lineGap;
    const float lineCentre = lineTop + detailHeight / 2.0f;
    // x is the pen of the second line: it starts behind the meter, and the two lambdas below move
    // it on as they draw.
    float x = sidePadding + NoteAnimationWidget::width + dotGap;
    auto dot = [&] {
        g.setColour(Theme::neutralGrey);
        g.fillEllipse(x, lineCentre - dotSize / 2.0f, dotSize, dotSize);
        x += dotSize + dotGap;
    };
    auto text = [&](const juce::String& value) {
        // Long text is cut at textRight, and the inner maximum keeps the width from going negative
        // once x has passed that edge. The extra 1.0f widens only the drawing box, not the step of
        // x.
        const float width = std::min(textWidth(value, detailStyle()), std::max(0.0f, textRight - x));
        drawStyledLine(g, value, detailStyle(), {x, lineTop, width + 1.0f, detailHeight}, juce::Justification::centredLeft);
        x += width;
    };

    dot();
    // A motion sensor's line is drawn in pieces, with the battery image in front and a dot where
    // detailText() has a comma.
    if (showsElectronicKit()) {
        text(detailText());
    } else {
        drawAssetImage(g, batteryKey, {x, lineCentre - batteryHeight / 2.0f, batteryWidth, batteryHeight});
        x += batteryWidth + 4.0f;
        text(sensor_->getBatteryString());
        // text() adds no gap after itself, unlike dot(), so the space before the next dot is added
        // here.
        x += dotGap;
        dot();
        text(placementText(sensor_->placement()));
    }

    drawAssetImage(g, disclosureKey,
                   {bounds.getRight() - sidePadding - disclosureWidth, bounds.getCentreY() - disclosureHeight / 2.0f,
                    disclosureWidth, disclosureHeight});
}

}  // namespace kelvanto
