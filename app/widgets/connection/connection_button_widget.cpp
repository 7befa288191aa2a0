/*
 * Shows the connection state by fading between two overlapping layers, driven by one flag,
 * showSmallButton_. A sensor report passes through sensorsChanged(), which informs the hover and
 * notes models, lets updateSmallButton() set the flag or schedule it, and calls rebuild() to steer
 * the fade towards it. Each fade tick calls resized(), which turns the fade value into the layers'
 * opacity and visibility. Delayed work is tied to alive_ and to generation_, so a stale collapse
 * does nothing.
 */
#include "widgets/connection/connection_button_widget.h"

#include "state/bluetooth_devices_model.h"
#include "state/hover_model.h"
#include "state/notes_model.h"
#include "state/permission_model.h"
#include "state/sensors_model.h"
#include "utils/images/asset_drawing.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/dialogs/error_dialog.h"

namespace kelvanto {

namespace {

constexpr int cardMargin = 4;
constexpr float cardRadius = 10.0f;
constexpr float cardMinimumHeight = 64.0f;
constexpr float cardPaddingLeft = 14.0f, cardPaddingTop = 12.0f, cardPaddingRight = 16.0f, cardPaddingBottom = 12.0f;
constexpr float iconSide = 40.0f;
constexpr float settingsSide = 24.0f;
constexpr float rowGap = 10.0f;
constexpr const char* connectedIcon = "assets/images/connection/connected-kelvanto.png";
constexpr const char* disconnectedIcon = "assets/images/connection/disconnect-kelvanto.png";
constexpr const char* settingsIcon = "assets/images/connection/settings-icon.png";
constexpr const char* smallButtonKey = "assets/images/connection/connection-button.png";

// The body style with its line height lowered by 0.15.
TextStyle cardTextStyle()
{
    auto style = text_themes::textTheme.bodyText1;
    // A style without a line height counts as 1.0 and becomes 0.85.
    style.lineHeight = style.lineHeight.value_or(1.0f) - 0.15f;
    return style;
}

// The ids keep the model's order, and sensorsChanged() compares them in order, so the same devices
// listed differently count as a change.
std::vector<std::string> listedIds(const SensorsModel& sensors)
{
    std::vector<std::string> ids;
    for (const auto& sensor : sensors.items())
        ids.push_back(sensor->id());
    return ids;
}

}  // namespace

juce::String connectionCardText(size_t deviceCount)
{
    if (deviceCount == 0)
        return "Devices not connected";
    return deviceCount == 1 ? "Device connected" : "Devices connected";
}

// The wide card shown while no device is connected (and for the first second after one came).
class ConnectionButtonWidget::NotConnectedButton : public Pressable {
public:
    explicit NotConnectedButton(ConnectionButtonWidget& owner)
        : owner_(owner),
          shadows_({{Theme::white, {-3.0f, -3.0f}, 6},
                    {juce::Colours::black.withAlpha(static_cast<juce::uint8>(41)), {2.0f, 2.0f}, 2}})
    {
    }

    // Text and icon are read from the owner on each paint, so a repaint is enough to show a new
    // device count.
    void paint(juce::Graphics& g) override
    {
        // The margin leaves room for the shadows. At a height of 72 the box is 64 high, and the
        // paddings leave 40, exactly the icon's side.
        const auto box = getLocalBounds().reduced(cardMargin).toFloat();
        juce::Path shape;
        shape.addRoundedRectangle(box, cardRadius);
        shadows_.paint(g, shape);
        g.setColour(Theme::pageBackground);
        g.fillPath(shape);

        const auto content = box.withTrimmedLeft(cardPaddingLeft)
                                 .withTrimmedTop(cardPaddingTop)
                                 .withTrimmedRight(cardPaddingRight)
                                 .withTrimmedBottom(cardPaddingBottom);
        const float centreY = content.getCentreY();
        drawAssetImage(g, owner_.cardIconKey(), {content.getX(), centreY - iconSide / 2.0f, iconSide, iconSide});
        drawAssetImage(g, settingsIcon,
                       {content.getRight() - settingsSide, centreY - settingsSide / 2.0f, settingsSide, settingsSide});
        // At a card width of 300 the content runs from 18 to 280, so the text gets 68 to 246,
        // between the icon and the settings image.
        const float textLeft = content.getX() + iconSide + rowGap;
        const float textRight = content.getRight() - settingsSide - rowGap;
        const auto style = cardTextStyle();
        const float lineHeight = style.lineHeightInPoints();
        drawStyledLine(g, owner_.cardText(), style, {textLeft, centreY - lineHeight / 2.0f, textRight - textLeft, lineHeight},
                       juce::Justification::centredLeft);
    }

private:
    ConnectionButtonWidget& owner_;
    ShadowPainter shadows_;
};

// The small button shown once devices are connected.
class ConnectionButtonWidget::ConnectedButton : public Pressable {
public:
    static constexpr int side = 72;

    void paint(juce::Graphics& g) override
    {
        g.fillAll(Theme::pageBackground);
        drawAssetImage(g, smallButtonKey, getLocalBounds().toFloat());
    }
};

ConnectionButtonWidget::ConnectionButtonWidget(runtime::AppScope& scope, runtime::Scheduler& scheduler)
    : scheduler_(scheduler),
      sensors_(scope.get<SensorsModel>()),
      notes_(scope.get<NotesModel>()),
      hover_(scope.get<HoverModel>()),
      permission_(scope.get<PermissionModel>()),
      bluetoothActivated_(scope.get<BluetoothActivatedModel>()),
      crossFade_(scheduler, crossFadeDuration),
      card_(std::make_unique<NotConnectedButton>(*this)),
      smallButton_(std::make_unique<ConnectedButton>())
{
    // Both buttons can be visible during a fade, so each one checks the flag: only the button
    // being faded in, or already shown, reacts to a tap.
    card_->setOnTap([this] {
        if (!showSmallButton_)
            openConnectionScreens();
    });
    smallButton_->setOnTap([this] {
        if (showSmallButton_)
            openConnectionScreens();
    });
    // The cross-fade dims the layers; the buttons dim themselves while pressed.
    for (auto* layer : {&cardLayer_, &buttonLayer_}) {
        // The layers let clicks through but their children still take them. The button layer
        // covers the whole widget above the card and would otherwise swallow the card's clicks.
        layer->setInterceptsMouseClicks(false, true);
        addAndMakeVisible(*layer);
    }
    cardLayer_.addAndMakeVisible(*card_);
    buttonLayer_.addAndMakeVisible(*smallButton_);
    crossFadeTicks_ = crossFade_.addListener([this] { resized(); });

    // With devices already connected the small button shows from the first frame, no fade.
    updateSmallButton(true);
    // Set after the flag is known, so the fade already stands at its target and rebuild() has
    // nothing to animate.
    crossFade_.setValue(showSmallButton_ ? 1.0 : 0.0);
    permissionListener_ = permission_.addListener([this] { permissionChanged(); });
    sensorsListener_ = sensors_.addListener([this] { sensorsChanged(); });
    bluetoothListener_ = bluetoothActivated_.addListener([this] { rebuild(); });
    // The collapse that the first update may have scheduled is not wanted: the button already
    // shows the right thing.
    ++generation_;
}

ConnectionButtonWidget::~ConnectionButtonWidget()
{
    // The listeners capture this, so they are dropped before any member they use is destroyed.
    bluetoothListener_.reset();
    sensorsListener_.reset();
    permissionListener_.reset();
    crossFadeTicks_.reset();
}

Pressable& ConnectionButtonWidget::card() const
{
    return *card_;
}

Pressable& ConnectionButtonWidget::smallButton() const
{
    return *smallButton_;
}

juce::String ConnectionButtonWidget::cardText() const
{
    return connectionCardText(sensors_.items().size());
}

juce::String ConnectionButtonWidget::cardIconKey() const
{
    return sensors_.items().empty() ? disconnectedIcon : connectedIcon;
}

// Losing the last device clears the flag at once, while gaining one sets it only after the delay,
// unless immediate is true.
void ConnectionButtonWidget::updateSmallButton(bool immediate)
{
    // The constructor's call captures 0 and the constructor then raises generation_ to 1, so that
    // callback is dropped; later calls capture 1 and match.
    const int scheduledGeneration = generation_;
    if (!sensors_.items().empty() && !showSmallButton_)
        scheduler_.postAfter(collapseDelay, alive_.guard([this, scheduledGeneration] {
            // The list is checked again because the devices may have gone during the delay; the
            // card then stays.
            if (generation_ == scheduledGeneration && !sensors_.items().empty()) {
                showSmallButton_ = true;
                rebuild();
            }
        }));
    if (sensors_.items().empty())
        showSmallButton_ = false;
    else if (immediate)
        showSmallButton_ = true;
}

void ConnectionButtonWidget::sensorsChanged()
{
    // shownIds_ holds no value until the first report, so that one is passed on even when its list
    // is empty.
    auto ids = listedIds(sensors_);
    // While nothing is connected the host reports the empty list every second: a report that
    // lists the same devices as the last one changes nothing shown, so nothing is drawn again.
    if (shownIds_ && *shownIds_ == ids)
        return;
    shownIds_ = ids;
    hover_.updateDevices(ids);
    notes_.updateDevices(ids);
    // The flag must be updated before rebuild(), which reads it to choose the fade's target.
    updateSmallButton(false);
    rebuild();
}

void ConnectionButtonWidget::permissionChanged()
{
    if (permission_.permissionGranted()) {
        openConnectionScreens();
        return;
    }
    // Phones only: the desktop host never answers a permission request. There is no settings
    // page of the app to open on the desktop, so the button only closes the dialog.
    (void)showKelvantoDialog(*this,
                             std::make_unique<ErrorDialog>(DialogType::error,
                                                           "We can't connect to the devices without your permission. "
                                                           "\nPlease change the permission on your phone settings.",
                                                           "Oops", "Open Settings", false));
}

// Needed even when the flag is unchanged: going from one device to two within the delay changes
// the card's text but not the fade. Calling resized() applies the current fade value even if no
// animation starts.
void ConnectionButtonWidget::rebuild()
{
    const double target = showSmallButton_ ? 1.0 : 0.0;
    if (crossFade_.value() != target)
        crossFade_.animateTo(target, crossFadeDuration);
    card_->repaint();
    resized();
}

void ConnectionButtonWidget::openConnectionScreens()
{
    // Calling an empty std::function would throw, so a tap does nothing until the page has set a
    // handler.
    if (onOpenConnectionScreens)
        onOpenConnectionScreens();
}

// Runs on fade ticks as well as on size changes, so it must stay cheap and free of side effects
// beyond the layers.
void ConnectionButtonWidget::resized()
{
    const auto t = static_cast<float>(crossFade_.value());
    cardLayer_.setBounds(getLocalBounds());
    // The minimum of 64 plus two margins of 4 equals the fixed height of 72; the larger of the two
    // is used, so changing either constant cannot make the card too low.
    card_->setBounds(
        cardLayer_.getLocalBounds().withHeight(juce::jmax(height, static_cast<int>(cardMinimumHeight) + 2 * cardMargin)));
    // A fade value of 0.25 gives the card an opacity of 0.75 and the button 0.25. At either end
    // the faded-out layer is hidden, not just transparent, so its button takes no clicks.
    cardLayer_.setAlpha(1.0f - t);
    cardLayer_.setVisible(t < 1.0f);
    // Aligned to the top left (the phones' landscape alignments are not taken on the desktop).
    buttonLayer_.setBounds(getLocalBounds());
    smallButton_->setBounds(0, 0, ConnectedButton::side, ConnectedButton::side);
    buttonLayer_.setAlpha(t);
    buttonLayer_.setVisible(t > 0.0f);
}

}  // namespace kelvanto
