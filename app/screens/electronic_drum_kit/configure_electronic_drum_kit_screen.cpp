/*
 * Runs an electronic kit's configuration page as one rebuild step driven by the shared kit model.
 * The constructor, the model's listener, the end of the stored assignments' reading and the "Get
 * Started" press lead to rebuild(), which derives the picture, the control and the texts from the
 * completed count and selecting_. The page owns those child widgets but shows them inside Card,
 * which the scaffold owns. Layout therefore goes both ways: Card divides its height into rows,
 * then calls back layOutCard() to place the page's picture and control.
 */
#include "screens/electronic_drum_kit/configure_electronic_drum_kit_screen.h"

#include "screens/electronic_drum_kit/assignment_flow_screen.h"
#include "screens/electronic_drum_kit/assignment_texts.h"
#include "screens/electronic_drum_kit/column_rows.h"
#include "screens/electronic_drum_kit/page_closing.h"
#include "utils/platform/platform_utils.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/tutorial_widget.h"

#include <cmath>

namespace kelvanto {
namespace {

constexpr int cardMargin = 16;
constexpr int cardInsetX = 32;
constexpr int cardInsetY = 20;
constexpr int textGap = 8;
constexpr int controlHeight = 48;
constexpr int controlWidth = 375;

}  // namespace

// The card's column: the heading and its line, the room the picture shows in, the control under
// it and, while selecting, the tutorial link, spread evenly over the height.
class ConfigureElectronicDrumKitScreen::Card : public juce::Component {
public:
    explicit Card(ConfigureElectronicDrumKitScreen& screen)
        : screen_(screen)
    {
    }

    // Fresh texts have no line layout yet, and the card's bounds need not change with them, so the
    // layout is run by hand before the repaint.
    void setTexts(const juce::String& heading, const juce::String& message)
    {
        heading_ =
            StyledText(heading, text_themes::textTheme.headline5.withColour(Theme::titleGrey), juce::Justification::centredTop);
        message_ =
            StyledText(message, text_themes::textTheme.bodyText1.withColour(Theme::titleGrey), juce::Justification::centredTop);
        resized();
        repaint();
    }
    const StyledText& heading() const { return heading_; }
    const StyledText& message() const { return message_; }

    void paint(juce::Graphics& g) override
    {
        if (PlatformUtils::isMobile()) {
            g.setColour(Theme::cardBackground);
            g.fillRoundedRectangle(getLocalBounds().reduced(cardMargin).toFloat(), 10.0f);
        }
        heading_.draw(g, headingArea_.getPosition().toFloat());
        message_.draw(g, messageArea_.getPosition().toFloat());
    }

    void resized() override
    {
        // The same rectangle as the background in paint(); the two must change together.
        const auto card = getLocalBounds().reduced(cardMargin);
        const auto inner = card.reduced(cardInsetX, cardInsetY);
        heading_.layout(static_cast<float>(inner.getWidth()));
        message_.layout(static_cast<float>(inner.getWidth()));
        // Text heights are rounded up so that a fractional last line still fits in whole pixels.
        const int headingHeight = static_cast<int>(std::ceil(heading_.height()));
        const int textHeight = headingHeight + textGap + static_cast<int>(std::ceil(message_.height()));
        // Uses the page's current scale, so pictureScale_ has to be set before the card is laid
        // out.
        const int pictureRoom = static_cast<int>(std::ceil(DrumKitWidget::canvasHeight * screen_.pictureScale_));
        std::vector<int> heights{textHeight, pictureRoom, controlHeight};
        // The tutorial link is a row of its own only while selecting.
        if (screen_.tutorial_ != nullptr)
            heights.push_back(screen_.tutorial_->preferredHeight());
        // The row order is fixed by the indexes below: 0 the texts, 1 the picture's room, 2 the
        // control, 3 the tutorial link, present only when its height was added.
        const auto rows = column_rows::spread(inner, heights, column_rows::Spacing::evenly);
        // Row 0 holds both texts: with a heading of 28 and a message of 40 it is 76 high, and the
        // message starts 36 below its top.
        headingArea_ = rows[0].withHeight(headingHeight);
        messageArea_ = rows[0].withTrimmedTop(headingHeight + textGap);
        // On the desktop a row 600 wide gets a control of 375 in its middle, and a row 300 wide is
        // filled; elsewhere the control takes the full row.
        controlArea_ = rows[2].withSizeKeepingCentre(
            PlatformUtils::isDesktop() ? std::min(controlWidth, rows[2].getWidth()) : rows[2].getWidth(), controlHeight);
        if (screen_.tutorial_ != nullptr)
            screen_.tutorial_->setBounds(rows[3]);
        screen_.layOutCard(card, controlArea_);
    }

private:
    ConfigureElectronicDrumKitScreen& screen_;
    StyledText heading_;
    StyledText message_;
    juce::Rectangle<int> headingArea_;
    juce::Rectangle<int> messageArea_;
    juce::Rectangle<int> controlArea_;
};

ConfigureElectronicDrumKitScreen::ConfigureElectronicDrumKitScreen(ElectronicKitHolders holders, juce::String name,
                                                                   std::string deviceId, bool showIntroduction)
    : holders_(holders),
      selecting_(!showIntroduction)
{
    auto card = std::make_unique<Card>(*this);
    // The scaffold takes over the card on the next lines; this plain pointer stays valid only as
    // long as scaffold_ does.
    card_ = card.get();
    PageScaffold::Options options;
    options.text = std::move(name);
    scaffold_ = std::make_unique<PageScaffold>(std::move(card), barTag, options);
    addAndMakeVisible(*scaffold_);

    holders_.electronicDrumKit.deviceId = deviceId;
    // While the page is open the shared holder's parts stay this kit's, whatever kit a device
    // report reads meanwhile.
    partsKept_ = holders_.electronicDrumKit.keepPartsFor(holders_.drumKits, deviceId);
    modelListener_ = holders_.electronicDrumKit.addListener([this] { rebuild(); });
    // The id is moved away only here, after the last line that reads it.
    setUp_ = setUpParts(std::move(deviceId));
    rebuild();
}

ConfigureElectronicDrumKitScreen::~ConfigureElectronicDrumKitScreen()
{
    // Goes first because the listener calls rebuild(), which uses the card that the scaffold owns.
    modelListener_.reset();
    partsKept_.reset();
    // The card refers back to the page while it goes.
    scaffold_.reset();
}

double ConfigureElectronicDrumKitScreen::pictureScaleFor(int windowHeight)
{
    // Height 400 gives 200, raised to 250, so 1.0; 800 gives 1.6; 1200 gives 600, cut to 500, so
    // 2.0.
    return std::clamp(windowHeight / 2.0, 250.0, 500.0) / 250.0;
}

// Takes the id by value, so the coroutine has its own copy while it waits.
runtime::Task<void> ConfigureElectronicDrumKitScreen::setUpParts(std::string deviceId)
{
    // The page shows at once; once the stored assignments are read it shows what they assign
    // (reading them tells no listener).
    co_await holders_.electronicDrumKit.setupDrumKits(holders_.drumKits, std::move(deviceId));
    rebuild();
}

juce::String ConfigureElectronicDrumKitScreen::headingText() const
{
    return card_->heading().text();
}
juce::String ConfigureElectronicDrumKitScreen::messageText() const
{
    return card_->message().text();
}

void ConfigureElectronicDrumKitScreen::rebuild()
{
    const int completed = holders_.electronicDrumKit.completed();
    // A one-way switch: one assigned part ends the introduction, and a count that falls back to 0
    // does not bring it back.
    if (completed != 0)
        selecting_ = true;
    // The model and the assignment page are fixed when a picture is built, so a change of
    // selecting_ needs a new picture.
    if (picture_ == nullptr || pictureHasModel_ != selecting_)
        makePicture();
    if (selecting_ && tutorial_ == nullptr) {
        tutorial_ = std::make_unique<TutorialWidget>(TutorialType::electronicDrumKit);
        card_->addAndMakeVisible(*tutorial_);
    }
    // The full count is tested before selecting_, so "Done" replaces the handedness switch; if the
    // count drops again, the next rebuild brings the switch back.
    if (completed >= ElectronicDrumKitModel::allParts)
        setControl(Control::done);
    else
        setControl(selecting_ ? Control::handedness : Control::getStarted);
    // Comes last because it lays the card out again, which also gives a newly made tutorial link
    // its row.
    card_->setTexts(assignment_texts::configurationHeading(selecting_),
                    assignment_texts::configurationMessage(selecting_, completed));
}

void ConfigureElectronicDrumKitScreen::makePicture()
{
    DrumKitWidget::Options options;
    options.scale = pictureScale_;
    pictureHasModel_ = selecting_;
    if (selecting_) {
        options.electronicDrumKitModel = &holders_.electronicDrumKit;
        // Captures a copy of the holders and not the page itself.
        options.makeAssignmentScreen = [holders = holders_] {
            return std::make_unique<AssignmentFlowScreen>(holders, "Drum Kit");
        };
    }
    picture_ = std::make_unique<DrumKitWidget>(holders_.picture(), std::move(options));
    card_->addAndMakeVisible(*picture_);
    // A new picture has no bounds until the card is laid out.
    card_->resized();
}

void ConfigureElectronicDrumKitScreen::setControl(Control control)
{
    // Each model change ends up here, so an unchanged control is kept and not built anew. control_
    // starts as none, which makes the first call build one.
    if (control == control_)
        return;
    control_ = control;
    button_.reset();
    handedness_.reset();
    switch (control) {
    case Control::getStarted:
        button_ = std::make_unique<KelvantoButton>(KelvantoButton::Options{"Get Started", KelvantoButtonStyle::primary,
                                                                           KelvantoButtonSize::regular, false,
                                                                           [this] {
                                                                               // The press changes nothing in the model, so no
                                                                               // listener would run; the rebuild is called
                                                                               // directly.
                                                                               selecting_ = true;
                                                                               rebuild();
                                                                           },
                                                                           true});
        break;
    case Control::done:
        button_ = std::make_unique<KelvantoButton>(KelvantoButton::Options{"Done", KelvantoButtonStyle::primary,
                                                                           KelvantoButtonSize::regular, false,
                                                                           [this] { page_closing::close(*this); }, true});
        break;
    case Control::handedness:
        handedness_ = std::make_unique<HandednessWidget>(holders_.drumKits, [] {});
        break;
    case Control::none:
        break;
    }
    if (button_ != nullptr)
        card_->addAndMakeVisible(*button_);
    if (handedness_ != nullptr)
        card_->addAndMakeVisible(*handedness_);
    card_->resized();
}

void ConfigureElectronicDrumKitScreen::layOutCard(juce::Rectangle<int> card, juce::Rectangle<int> controlArea)
{
    // The first picture is laid out before any control exists, hence the null checks. The picture
    // is centred on the whole card; its row in the card's column only keeps room free between the
    // texts and the control.
    if (picture_ != nullptr) {
        const auto size = picture_->preferredSize();
        picture_->setBounds(size.withCentre(card.getCentre()));
    }
    if (button_ != nullptr)
        button_->setBounds(controlArea);
    if (handedness_ != nullptr)
        handedness_->setBounds(
            controlArea.withSizeKeepingCentre(controlArea.getWidth(), static_cast<int>(KelvantoSwitch::trackHeight)));
}

void ConfigureElectronicDrumKitScreen::resized()
{
    const double scale = PlatformUtils::isDesktop() ? pictureScaleFor(page_closing::windowHeight(*this)) : 1.0;
    // The scale is also fixed when a picture is built, so a new one is made, but only when the
    // value differs; a resize that leaves the scale alone keeps the picture.
    if (scale != pictureScale_) {
        pictureScale_ = scale;
        makePicture();
    }
    scaffold_->setBounds(getLocalBounds());
}

}  // namespace kelvanto
