/*
 * Builds the offer to set up a newly detected kit and the dialog that frames it. Body owns the
 * picture and both buttons and draws the heading, card, texts and band by hand, in the rectangles
 * that its resized() has worked out beforehand. The screen hands Body to a PageScaffold and keeps
 * a raw pointer, through which its accessors reach the buttons and the picture. The first button
 * runs the screen's getStarted(), which pushes the configuration page in place of this one, while
 * the second looks for an enclosing dialog and closes it.
 */
#include "screens/electronic_drum_kit/device_detected_screen.h"

#include "screens/electronic_drum_kit/assignment_texts.h"
#include "screens/electronic_drum_kit/column_rows.h"
#include "screens/electronic_drum_kit/configure_electronic_drum_kit_screen.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/kelvanto_navigator.h"

#include <cmath>

namespace kelvanto {
namespace {

constexpr int headingTop = 24;
constexpr int headingGap = 8;
// The picture is made at 0.99 and drawn at half its size in an area 150 high.
constexpr double pictureScale = 0.99;
constexpr float pictureDrawScale = 0.5f;
constexpr int pictureAreaHeight = 150;
constexpr int cardMargin = 16;
constexpr int cardInset = 24;
constexpr float cardRadius = 10.0f;
constexpr int buttonBoxWidth = 375;
constexpr int cancelGap = 8;
constexpr int bandInsetX = 48;
constexpr int bandPadding = 8;

TextStyle headingStyle()
{
    return text_themes::textTheme.headline5.withColour(Theme::titleGrey);
}
TextStyle offerStyle()
{
    return text_themes::textTheme.headline4.withWeightStep(-1).withColour(Theme::titleGrey);
}
TextStyle introductionStyle()
{
    return text_themes::textTheme.bodyText1.withColour(Theme::titleGrey);
}
TextStyle nameStyle()
{
    return text_themes::textTheme.subtitle2.withColour(Theme::titleGrey);
}

}  // namespace

// Everything under the (hidden) bar: the heading, the picture's area and the card with its band.
class DeviceDetectedScreen::Body : public juce::Component {
public:
    // Runs within the screen's constructor body, so holders_ and name_ are already set when they
    // are read here. The primary button's action keeps a reference to the screen, which holds
    // because the body lives in the scaffold that the screen owns.
    Body(DeviceDetectedScreen& screen)
        : picture_(screen.holders_.picture(),
                   [] {
                       DrumKitWidget::Options options;
                       options.scale = pictureScale;
                       options.animateParts = true;
                       return options;
                   }()),
          getStarted_({"Get Started", KelvantoButtonStyle::primary, KelvantoButtonSize::small, false,
                       [&screen] { screen.getStarted(); }, true}),
          cancel_({"Cancel", KelvantoButtonStyle::cancelLight, KelvantoButtonSize::small, false,
                   [this] {
                       // Looked up at the press, because the body has no parent yet while it is
                       // being built. Outside a dialog the press does nothing.
                       if (auto* dialog = findParentComponentOfClass<DialogContent>())
                           dialog->close();
                   },
                   true}),
          offer_(juce::String("New device detected. \nConfigure it now."), offerStyle(), juce::Justification::centredTop),
          introduction_(assignment_texts::configureIntroduction(), introductionStyle(), juce::Justification::centredTop),
          name_(screen.name_)
    {
        // The picture is seen only within its area; a press on a part plays it.
        pictureArea_.addAndMakeVisible(picture_);
        addAndMakeVisible(pictureArea_);
        addAndMakeVisible(getStarted_);
        addAndMakeVisible(cancel_);
    }

    DrumKitWidget& picture() { return picture_; }
    KelvantoButton& getStarted() { return getStarted_; }
    KelvantoButton& cancel() { return cancel_; }

    void paint(juce::Graphics& g) override
    {
        drawStyledLine(g, title, headingStyle(), headingArea_.toFloat(), juce::Justification::centred);
        g.setColour(Theme::cardBackground);
        g.fillRoundedRectangle(card_.toFloat(), cardRadius);
        offer_.draw(g, offerArea_.getPosition().toFloat());
        introduction_.draw(g, introductionArea_.getPosition().toFloat());
        // The band is painted after the card because the two overlap: it starts 16 above the
        // card's top and is 16 taller than its text line, so it covers the card's top by one
        // line's height.
        g.setColour(nameBandColour);
        g.fillRect(band_);
        drawStyledLine(g, name_, nameStyle(), band_.reduced(bandPadding).toFloat(), juce::Justification::centred);
    }

    // Each removeFromTop() cuts a strip off area, so the order of the steps is the order on the
    // screen, and what is left after the picture belongs to the band and the card.
    void resized() override
    {
        auto area = getLocalBounds();
        area.removeFromTop(headingTop);
        headingArea_ = area.removeFromTop(static_cast<int>(std::ceil(headingStyle().lineHeightInPoints())));
        area.removeFromTop(headingGap);

        pictureArea_.setBounds(area.removeFromTop(pictureAreaHeight));
        const auto size = picture_.preferredSize();
        const float centre = pictureArea_.getWidth() / 2.0f;
        // The picture gets its full preferred size, centred, and is then shrunk about the middle
        // of its top edge, so it stays centred and touches the top. In an area 430 wide, a picture
        // 450 wide is placed at 215 - 225 = -10 and drawn from 102.5 to 327.5.
        picture_.setBounds(juce::roundToInt(centre - size.getWidth() / 2.0f), 0, size.getWidth(), size.getHeight());
        picture_.setTransform(juce::AffineTransform::scale(pictureDrawScale, pictureDrawScale, centre, 0.0f));

        // The band with the device's name sits across the top of the rest, over the card's edge.
        const int bandHeight = static_cast<int>(std::ceil(nameStyle().lineHeightInPoints())) + 2 * bandPadding;
        band_ = area.withHeight(bandHeight).reduced(bandInsetX, 0);
        card_ = area.reduced(cardMargin);
        const auto inner = card_.reduced(cardInset);

        // Both texts must be laid out for the card's inner width before height() is read for the
        // rows below.
        offer_.layout(static_cast<float>(inner.getWidth()));
        introduction_.layout(static_cast<float>(inner.getWidth()));
        // In a body 430 wide the card is 398 and its inside 350, so a button is 350 - 48 = 302
        // wide. In wider bodies the 375 limit stops it at 327.
        const int buttonWidth = std::min(buttonBoxWidth, inner.getWidth()) - 2 * cardInset;
        const int buttonHeight = getStarted_.preferredSize().getHeight();
        const int buttonsHeight = buttonHeight + cancelGap + cancel_.preferredSize().getHeight();
        // The two buttons and their gap go in as one row, so the gap between them stays at
        // cancelGap however much free height is shared out.
        const auto rows = column_rows::spread(
            inner,
            {static_cast<int>(std::ceil(offer_.height())), static_cast<int>(std::ceil(introduction_.height())), buttonsHeight},
            column_rows::Spacing::evenly);
        offerArea_ = rows[0];
        introductionArea_ = rows[1];
        // Cutting the row to one button's height first keeps this button at the row's top; the
        // centring then only moves it sideways.
        getStarted_.setBounds(rows[2].withHeight(buttonHeight).withSizeKeepingCentre(buttonWidth, buttonHeight));
        cancel_.setBounds(
            getStarted_.getBounds().withY(getStarted_.getBottom() + cancelGap).withHeight(cancel_.preferredSize().getHeight()));
    }

private:
    juce::Component pictureArea_;
    DrumKitWidget picture_;
    KelvantoButton getStarted_;
    KelvantoButton cancel_;
    StyledText offer_;
    StyledText introduction_;
    juce::String name_;
    juce::Rectangle<int> headingArea_, card_, band_, offerArea_, introductionArea_;
};

DeviceDetectedScreen::DeviceDetectedScreen(ElectronicKitHolders holders, juce::String name, std::string deviceId)
    : holders_(holders),
      name_(std::move(name)),
      deviceId_(std::move(deviceId))
{
    auto body = std::make_unique<Body>(*this);
    // Taken before the move below empties the local pointer; from then on the scaffold holds the
    // Body and body_ only points at it.
    body_ = body.get();
    PageScaffold::Options options;
    options.text = title;
    // The bar is the phone's way out; the desktop dialog has "Cancel" and the tap outside.
    options.showNavigationBar = false;
    // The dialog's frame paints the page colour within its rounded corners.
    options.color = juce::Colours::transparentBlack;
    scaffold_ = std::make_unique<PageScaffold>(std::move(body), barTag, options);
    addAndMakeVisible(*scaffold_);
}

// Takes the scaffold down while the screen's other members still exist. body_ dangles afterwards,
// so the accessors must not be used from here on.
DeviceDetectedScreen::~DeviceDetectedScreen()
{
    scaffold_.reset();
}

KelvantoButton& DeviceDetectedScreen::getStartedButton() const
{
    return body_->getStarted();
}
KelvantoButton& DeviceDetectedScreen::cancelButton() const
{
    return body_->cancel();
}
DrumKitWidget& DeviceDetectedScreen::picture() const
{
    return body_->picture();
}

// The result of push() is dropped, so nothing here waits for the configuration page. Keep the push
// as the last step, since the new page takes this screen's place.
void DeviceDetectedScreen::getStarted()
{
    (void)KelvantoNavigator::push(*this, std::make_unique<ConfigureElectronicDrumKitScreen>(holders_, name_, deviceId_, false),
                                  {.replace = true, .showModal = true});
}

void DeviceDetectedScreen::resized()
{
    scaffold_->setBounds(getLocalBounds());
}

// The screen is the dialog's single item and fills it: there are no margins, and the item reports
// the same fixed width and height whatever width it is offered. addItem() gets a raw pointer,
// while screen_ keeps the ownership.
DeviceDetectedDialog::DeviceDetectedDialog(ElectronicKitHolders holders, juce::String name, std::string deviceId)
    : DialogContent(DialogFrameStyle::standard),
      screen_(std::make_unique<DeviceDetectedScreen>(holders, std::move(name), std::move(deviceId)))
{
    setMargins({});
    setFixedSize(juce::Rectangle<int>(width, height));
    addItem({screen_.get(), 0, [] { return width; }, [](int) { return height; }, true});
}

}  // namespace kelvanto
