/*
 * Lays out and paints one sensor's settings and writes name edits straight back to the shared
 * sensor. The screen looks the sensor up by id whenever it needs it, since the object may have
 * been replaced or be gone. showSensor() copies the sensor's values into the content component,
 * which paints from those copies. Typing goes the other way: the field's change handler updates
 * the sensor and then notifies the model's observers.
 */
#include "screens/connection/sensor_config_screen.h"

#include "state/notes_model.h"
#include "screens/connection/device_connected_item.h"
#include "screens/connection/sensor_placement_screen.h"
#include "services/analytics/analytics_controller.h"
#include "utils/images/asset_drawing.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/connection/note_animation_widget.h"
#include "widgets/kelvanto_text_field.h"
#include "widgets/navigation/kelvanto_navigator.h"
#include "widgets/pressable.h"

namespace kelvanto {

namespace {

constexpr int meterArea = 48;
constexpr int cardGap = 16;
constexpr int infoHeadingHeight = 44;
constexpr float disclosureWidth = 7.0f, disclosureHeight = 12.0f;

// Right-aligned, without frame or label, cut at 40 characters.
KelvantoTextField::Options nameFieldOptions()
{
    KelvantoTextField::Options options;
    options.hint = "Sensor Name";
    options.kind = KelvantoTextInput::name;
    options.style = TextFieldStyle::inlineRow;
    options.maxLength = SensorConfigScreen::maximumNameLength;
    return options;
}

// Gives an empty name for an id the model does not know, so the screen can be built even when its
// sensor has gone.
juce::String displayNameOf(const std::shared_ptr<Sensor>& sensor)
{
    return sensor ? juce::String(sensor->displayName()) : juce::String();
}

}  // namespace

// The settings of a listed sensor, top to bottom.
class SensorConfigScreen::Content : public juce::Component {
public:
    Content(SensorConfigScreen& screen, const std::string& deviceId, juce::Value controller, NotesModel& notes,
            runtime::Scheduler& scheduler)
        : meter(deviceId, notes, scheduler),
          nameField(controller, nameFieldOptions())
    {
        addAndMakeVisible(meter);
        placementRow.setOnTap([&screen] { screen.openPlacement(); });
        // Turns clipping off for this row's painting, so what it draws is not cut at the row's
        // bounds.
        placementRow.setPaintingIsUnclipped(true);
        addAndMakeVisible(placementRow);
        addAndMakeVisible(nameField);
    }

    // Places the child components and also stores the rectangles of the parts that have no
    // component, which paint() then uses. With a row height of r, the name row starts at 48 + r +
    // 16 = 64 + r, the battery row at 80 + 2r and the information card at 96 + 3r.
    void resized() override
    {
        const int width = getWidth() - 2 * sideMargin;
        meter.setBounds(0, 0, getWidth(), meterArea);
        int y = meterArea;
        placementRow.setBounds(sideMargin, y, width, rowHeight);
        y += rowHeight + cardGap;
        nameRow = {static_cast<float>(sideMargin), static_cast<float>(y), static_cast<float>(width),
                   static_cast<float>(rowHeight)};
        // The first 120 pixels inside the padding are left for the label that paint() draws; the
        // field takes the rest up to the right padding and is centred in the row by its own
        // height.
        const int labelWidth = 120;
        const int fieldHeight = nameField.preferredHeight();
        nameField.setBounds(sideMargin + rowPadding + labelWidth, y + (rowHeight - fieldHeight) / 2,
                            width - 2 * rowPadding - labelWidth, fieldHeight);
        y += rowHeight + cardGap;
        // Same left edge, width and height as the name row, only lower.
        batteryRow = nameRow.withY(static_cast<float>(y));
        y += rowHeight + cardGap;
        // The height is the heading's 44, the line's 1 and three rows. It must grow with any value
        // added to the loop in paint(), or that row would fall outside the card.
        infoCard = {static_cast<float>(sideMargin), static_cast<float>(y), static_cast<float>(width),
                    static_cast<float>(infoHeadingHeight + 1 + 3 * rowHeight)};
    }

    void paint(juce::Graphics& g) override
    {
        SensorSettingsPage::drawCard(g, nameRow);
        drawStyledLine(g, "Sensor Name", text_themes::textTheme.bodyText1, nameRow.reduced(static_cast<float>(rowPadding), 0.0f),
                       juce::Justification::centredLeft);
        SensorSettingsPage::drawCard(g, batteryRow);
        SensorSettingsPage::drawLabelledValue(g, batteryRow, "Battery", battery);

        SensorSettingsPage::drawCard(g, infoCard);
        // Works on a copy because each removeFromTop() eats into the rectangle, and infoCard must
        // be whole for the next paint.
        auto info = infoCard;
        drawStyledLine(g, "More Information", text_themes::textTheme.subtitle1,
                       info.removeFromTop(static_cast<float>(infoHeadingHeight)).reduced(static_cast<float>(rowPadding), 0.0f),
                       juce::Justification::centredLeft);
        g.setColour(Theme::neutralGrey.withAlpha(0.5f));
        g.fillRect(info.removeFromTop(1.0f).reduced(static_cast<float>(rowPadding), 0.0f));
        for (const auto& [label, value] : {std::pair<juce::String, juce::String>{"Address", address},
                                           {"Firmware version", firmware},
                                           {"Hardware version", hardware}})
            SensorSettingsPage::drawLabelledValue(g, info.removeFromTop(static_cast<float>(rowHeight)), label, value);
    }

    // The placement row: the card, its label, the placement and the disclosure arrow.
    class PlacementRow : public Pressable {
    public:
        void paint(juce::Graphics& g) override
        {
            const auto area = getLocalBounds().toFloat();
            SensorSettingsPage::drawCard(g, area);
            const float arrowX = area.getRight() - rowPadding - disclosureWidth;
            // Trims 7 for the arrow and 8 for a gap off the right, so the placement text ends
            // before the arrow.
            SensorSettingsPage::drawLabelledValue(g, area.withTrimmedRight(disclosureWidth + 8.0f), "Sensor placement",
                                                  placement);
            drawAssetImage(g, DeviceConnectedItem::disclosureKey,
                           {arrowX, area.getCentreY() - disclosureHeight / 2.0f, disclosureWidth, disclosureHeight});
        }
        juce::String placement;
    };

    NoteAnimationWidget meter;
    PlacementRow placementRow;
    KelvantoTextField nameField;
    // Set by resized() and only read by paint(); they are empty until the first layout.
    juce::Rectangle<float> nameRow, batteryRow, infoCard;
    juce::String battery, address, firmware, hardware;
};

SensorConfigScreen::SensorConfigScreen(std::string deviceId, runtime::AppScope& scope, runtime::Scheduler& scheduler)
    : SensorSettingsPage(deviceId, displayNameOf(scope.get<SensorsModel>().getSensor(deviceId)), "connect", scope),
      scope_(scope),
      scheduler_(scheduler),
      sensorName_(displayNameOf(sensors_.getSensor(deviceId))),
      textController_(sensorName_)
{
    // The method is called through this-> because the constructor's parameter of the same name
    // hides it.
    auto content = std::make_unique<Content>(*this, this->deviceId(), textController_, scope.get<NotesModel>(), scheduler);
    // Kept before ownership moves to the page below, because showSensor() and the accessors reach
    // the content through this pointer.
    content_ = content.get();
    auto& editor = content_->nameField.editor();
    // The field may already have a handler of its own on the editor. It is captured and run first,
    // since plain assignment would drop it, and nameEdited() then reads the field after that
    // handler has done its work.
    editor.onTextChange = [this, fieldChanged = editor.onTextChange] {
        if (fieldChanged)
            fieldChanged();
        nameEdited();
    };
    showContent(std::move(content));
}

SensorConfigScreen::~SensorConfigScreen()
{
    // Compares the name on leaving with the one on opening, so a rename counts once per visit and
    // not once per keystroke, and a name changed and put back does not count. A sensor that can no
    // longer be found is counted too; testing for it first keeps displayName() from being called
    // on null.
    const auto sensor = currentSensor();
    if (!sensor || juce::String(sensor->displayName()) != sensorName_)
        analytics::AnalyticsController::instance().sensorRenamed();
}

KelvantoTextField& SensorConfigScreen::nameField()
{
    return content_->nameField;
}

Pressable& SensorConfigScreen::placementRow()
{
    return content_->placementRow;
}

std::vector<juce::String> SensorConfigScreen::rowValues() const
{
    // Follows the order on the page from top to bottom, without the name, which has its own
    // accessor.
    return {content_->placementRow.placement, content_->battery, content_->address, content_->firmware, content_->hardware};
}

// Copies all the values shown except the name: the field is left alone, so an update arriving
// during typing does not overwrite the text or move the caret.
void SensorConfigScreen::showSensor(const Sensor& sensor)
{
    content_->placementRow.placement = placementText(sensor.placement());
    content_->battery = sensor.getBatteryString();
    content_->address = sensor.id();
    content_->firmware = sensor.firmware();
    content_->hardware = sensor.hardware();
    content_->placementRow.repaint();
    content_->repaint();
}

void SensorConfigScreen::nameEdited()
{
    // Looked up at each edit, as a report can bring a new object for the same device. Once the
    // sensor is gone, typing changes nothing in the model.
    if (const auto sensor = currentSensor()) {
        // The name is stored before the observers are told, so that they read the new one.
        sensor->updateName(content_->nameField.text().toStdString());
        sensors_.notifyObservers();
    }
}

void SensorConfigScreen::openPlacement()
{
    const auto sensor = currentSensor();
    // The placement screen is built with the sensor's name, so a tap after the sensor has gone
    // does nothing.
    if (!sensor)
        return;
    (void)KelvantoNavigator::push(*this, std::make_unique<SensorPlacementScreen>(deviceId(), sensor->name(), scope_, scheduler_));
}

}  // namespace kelvanto
