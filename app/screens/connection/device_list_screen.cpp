/*
 * Keeps a scrolling list of rows in step with the sensors model. Each change of the model runs
 * sensorsChanged(), which matches rows to devices by id, reuses the rows that still apply, drops
 * the others and lays the list out again. The inner body owns the rows and the controls over them,
 * while the page scaffold owns the body and the top bar. The two ways out differ: one awaits the
 * selected kit and closes the route, the other replaces this route with the connection screen.
 */
#include "screens/connection/device_list_screen.h"

#include "state/sensors_model.h"
#include "screens/connection/bluetooth_connection_screen.h"
#include "screens/connection/device_connected_item.h"
#include "services/database/drum_kit_database_service.h"
#include "state/kit_host.h"
#include "utils/styles/theme.h"
#include "widgets/connection/no_sensors_animation_widget.h"
#include "utils/styles/text_theme.h"
#include "widgets/navigation/kelvanto_navigator.h"
#include "widgets/paragraph_view.h"
#include "widgets/tutorial_widget.h"

namespace kelvanto {

namespace {

constexpr int sideMargin = 16;
constexpr int rowGap = 8;
constexpr int buttonSideMargin = 24;
constexpr int bottomMargin = 24;
constexpr int gradientHeight = 40;
constexpr int tutorialGap = 16;
constexpr int hintSideMargin = 32;

// What an empty list asks the player to do.
const juce::String emptyListHint =
    "No devices connected yet. Switch your sensors or electronic kit on, then select \"Connection\" to pair them.";

// The count as title, no leading item, "Connection" on the right.
PageScaffold::Options barOptions(juce::String title, std::function<void()> showConnection)
{
    PageScaffold::Options options;
    options.automaticallyImplyLeading = false;
    options.text = std::move(title);
    options.trailingCallback = std::move(showConnection);
    options.trailingTitle = juce::String("Connection");
    return options;
}

}  // namespace

juce::String deviceCountTitle(size_t deviceCount)
{
    return deviceCount == 1 ? juce::String("1 Device") : juce::String(static_cast<int>(deviceCount)) + " Devices";
}

// The rows in a scrolling list (or the searching animation), and at the bottom the tutorial link
// and the "Done" button over a fade into the page colour.
class DeviceListScreen::Body : public juce::Component {
public:
    Body(DeviceListScreen& screen, runtime::Scheduler& scheduler)
        : animation_(false, scheduler),
          done_({.title = "Done", .style = KelvantoButtonStyle::primary, .onPressed = [&screen] { (void)screen.done(); }},
                scheduler)
    {
        // The false leaves ownership of list_ with this class, where it is a plain member that the
        // viewport must not delete.
        viewport_.setViewedComponent(&list_, false);
        // Both scroll bars are hidden, but vertical scrolling stays allowed without one.
        viewport_.setScrollBarsShown(false, false, true, false);
        addAndMakeVisible(viewport_);
        // Added hidden; sensorsChanged() shows the animation and the hint together when no device
        // is listed.
        addChildComponent(animation_);
        addChildComponent(emptyHint_);
        // Children added later lie on top: the fade covers the rows, and the tutorial link and
        // button stay clear above the fade.
        addAndMakeVisible(fade_);
        addAndMakeVisible(tutorial_);
        addAndMakeVisible(done_);
        // The fade lies over the lower rows, so clicks have to pass through it to reach them.
        fade_.setInterceptsMouseClicks(false, false);
    }

    void resized() override
    {
        auto area = getLocalBounds();
        viewport_.setBounds(area);
        animation_.setBounds(area.withHeight(NoSensorsAnimationWidget::side + 32));
        const int hintWidth = area.getWidth() - 2 * hintSideMargin;
        emptyHint_.setBounds(hintSideMargin, animation_.getBottom(), hintWidth, emptyHint_.heightForWidth(hintWidth));
        const int buttonHeight = static_cast<int>(KelvantoButton::heightFor(KelvantoButtonSize::regular));
        const auto button = area.reduced(buttonSideMargin, 0).withTrimmedBottom(bottomMargin).removeFromBottom(buttonHeight);
        done_.setBounds(button);
        const int tutorialHeight = tutorial_.preferredHeight();
        // Moving up by its own height plus 16 puts the link's bottom edge 16 above the button,
        // whatever height the link has.
        tutorial_.setBounds(button.withHeight(tutorialHeight).translated(0, -(tutorialHeight + tutorialGap)));
        // Starts 40 above the link, so the gradient has ended where the link begins, and runs to
        // the bottom of the page.
        fade_.setBounds(area.withTop(tutorial_.getY() - gradientHeight));
        // Comes last because the list's height depends on where the fade starts.
        layoutRows();
    }

    // Rows are 76 + 8 = 84 apart, at 16, 100, 184 and so on. The list is made longer by the height
    // the fade covers: with six rows, y ends at 520, and in a body 600 high whose fade starts at
    // 400 the list becomes 720. Scrolled fully, by 120, the last row's bottom moves from 512 to
    // 392, just above the fade.
    void layoutRows()
    {
        const int width = viewport_.getWidth();
        int y = 16;
        for (auto* row : rows) {
            row->setBounds(sideMargin, y, width - 2 * sideMargin, DeviceConnectedItem::preferredHeight);
            y += DeviceConnectedItem::preferredHeight + rowGap;
        }
        // Room to scroll the last row above the "Done" button.
        list_.setSize(width, y + getHeight() - fade_.getY());
    }

    class Fade : public juce::Component {
    public:
        void paint(juce::Graphics& g) override
        {
            const auto area = getLocalBounds().toFloat();
            // The colour runs from transparent to the page colour over the first 40 pixels; below
            // that the end colour continues, so rows are hidden behind the link and button.
            g.setGradientFill(juce::ColourGradient(Theme::pageBackground.withAlpha(0.0f), 0.0f, 0.0f, Theme::pageBackground, 0.0f,
                                                   static_cast<float>(gradientHeight), false));
            g.fillRect(area);
        }
    };

    juce::Viewport viewport_;
    juce::Component list_;
    DraggableScrollBehavior dragging_{viewport_};
    NoSensorsAnimationWidget animation_;
    ParagraphView emptyHint_{emptyListHint, text_themes::textTheme.bodyText1, juce::Justification::centredTop};
    Fade fade_;
    TutorialWidget tutorial_{TutorialType::learnToPlay};
    KelvantoButton done_;
    // Plain pointers in list order to the rows that rowsById owns; sensorsChanged() refills both
    // together so that none is left dangling. As rowsById is declared after list_, the rows are
    // destroyed while their parent still exists.
    std::vector<DeviceConnectedItem*> rows;
    std::map<std::string, std::unique_ptr<DeviceConnectedItem>> rowsById;
};

DeviceListScreen::DeviceListScreen(juce::Component::SafePointer<juce::Component> target, runtime::AppScope& scope,
                                   runtime::Scheduler& scheduler)
    : target_(target),
      scope_(scope),
      scheduler_(scheduler),
      sensors_(scope.get<SensorsModel>()),
      body_(new Body(*this, scheduler)),
      scaffold_(std::unique_ptr<juce::Component>(body_), "connect",
                barOptions(deviceCountTitle(sensors_.items().size()), [this] { showConnectionScreen(); }))
{
    // The scaffold has taken ownership of body_, which stays usable as a plain pointer for as long
    // as scaffold_ lives.
    addAndMakeVisible(scaffold_);
    sensorsListener_ = sensors_.addListener([this] { sensorsChanged(); });
    // Fills the list from the devices already known, without waiting for the next change.
    sensorsChanged();
}

DeviceListScreen::~DeviceListScreen()
{
    // Stops the callback before the members sensorsChanged() works on are destroyed.
    sensorsListener_.reset();
}

KelvantoButton& DeviceListScreen::doneButton()
{
    return body_->done_;
}

std::vector<DeviceConnectedItem*> DeviceListScreen::rows() const
{
    return body_->rows;
}

bool DeviceListScreen::showsSearchAnimation() const
{
    return body_->animation_.isVisible();
}

juce::String DeviceListScreen::emptyListText() const
{
    return body_->emptyHint_.isVisible() ? body_->emptyHint_.fullText() : juce::String();
}

void DeviceListScreen::sensorsChanged()
{
    if (auto* bar = scaffold_.topBar())
        bar->setTitle(deviceCountTitle(sensors_.items().size()));

    // A report brings new objects for the same devices: their rows stay, so meters keep moving.
    std::map<std::string, std::unique_ptr<DeviceConnectedItem>> kept;
    body_->rows.clear();
    for (const auto& sensor : sensors_.items()) {
        // The first entry of an id gets the row. A repeated id would find its old row already
        // moved out, or make a second row that kept refuses, leaving a dead pointer in rows.
        if (kept.count(sensor->id()) != 0)
            continue;
        auto found = body_->rowsById.find(sensor->id());
        std::unique_ptr<DeviceConnectedItem> row;
        if (found != body_->rowsById.end()) {
            row = std::move(found->second);
            row->setSensor(sensor);
        } else {
            row = std::make_unique<DeviceConnectedItem>(sensor, scope_, scheduler_);
            body_->list_.addAndMakeVisible(*row);
        }
        // The pointer is taken before the next line moves the row away.
        body_->rows.push_back(row.get());
        kept.emplace(sensor->id(), std::move(row));
    }
    // Rows still in the old map belong to devices no longer listed and are deleted here. Going
    // from A, B to B, C keeps B's row, creates C's and deletes A's.
    body_->rowsById = std::move(kept);
    body_->animation_.setVisible(sensors_.items().empty());
    body_->emptyHint_.setVisible(sensors_.items().empty());
    body_->layoutRows();
    repaint();
}

runtime::Task<void> DeviceListScreen::done()
{
    // The page may be closed while the kit is read; the pointer is null then, and there is no
    // route left to close.
    juce::Component::SafePointer<DeviceListScreen> self(this);
    try {
        kitHost().setupDrumKit(co_await DrumKitDatabaseService::getSelectedDrumKit());
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("the selected kit could not be read: ") + error.what());
        co_return;
    }
    if (self != nullptr)
        Navigator::closeRouteHolding(*self);
}

void DeviceListScreen::showConnectionScreen()
{
    // The next screen is handed this navigator, so without it there is nothing to open.
    if (target_ == nullptr)
        return;
    // Replaces this page's own route; nothing happens while this page is closing.
    (void)KelvantoNavigator::push(*this, std::make_unique<BluetoothConnectionScreen>(target_, scope_, scheduler_),
                                  {.crossDissolve = true, .replace = true});
}

void DeviceListScreen::resized()
{
    scaffold_.setBounds(getLocalBounds());
}

}  // namespace kelvanto
