/*
 * Shows the picture of an address as a circle and, on a tap, pushes a page with the same address
 * drawn full screen. After construction setUrl alone changes the address, and the image source,
 * cursor, Tab stop and hit area of the circle follow from it. openDetail hands the new page to the
 * window's navigator together with a flight object that refers to both widgets. Each widget can
 * hide its own picture while the flying one stands for it.
 */
#include "screens/account/profile_picture_widget.h"

#include "screens/account/account_form_page.h"
#include "screens/account/profile_picture_flight.h"
#include "services/api/api_client.h"
#include "utils/images/asset_drawing.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/page_routes.h"

namespace kelvanto {
namespace {

// The headers for a picture of the web service's own host (none for another host).
std::map<std::string, std::string> headersFor(const std::string& url)
{
    return ApiClient::instance().tokenHeadersFor(url);
}

}  // namespace

ProfilePictureWidget::ProfilePictureWidget(std::optional<std::string> url, NetworkImageCache* cache)
    : Pressable(nullptr),
      cache_(cache),
      picture_(NetworkImageView::Style{.fit = NetworkImageView::Fit::cover,
                                       .placeholder = juce::Colours::transparentBlack,
                                       .cornerRadius = side / 2.0f,
                                       .darkening = 0.0f,
                                       .fade = fade},
               cache)
{
    setTitle("Profile picture");
    // The image view lets clicks through, so the tap reaches this widget, which owns the tap
    // handler.
    picture_.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(picture_);
    setOnTap([this] { openDetail(); });
    setUrl(std::move(url));
}

void ProfilePictureWidget::setUrl(std::optional<std::string> url)
{
    // An empty address counts as none, so the rest of the class only has to ask whether url_ holds
    // a value.
    if (url && url->empty())
        url.reset();
    // The profile column calls this on every change of the user; an unchanged address must not set
    // the source again. A construction without an address also ends here, as url_ starts empty.
    if (url == url_)
        return;
    url_ = std::move(url);
    picture_.setSource(url_, url_ ? headersFor(*url_) : std::map<std::string, std::string>{});
    setMouseCursor(url_ ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // Only a picture opens on a tap, and so only a picture is a stop of Tab.
    setKeyboardFocusable(url_.has_value());
    repaint();
}

juce::Rectangle<float> ProfilePictureWidget::focusRingArea() const
{
    // Along the picture's own edge: the widget is no taller than the picture.
    return circle().toFloat();
}

float ProfilePictureWidget::focusRingRadius() const
{
    // Half the width turns the square ring area into a circle: 120 points wide gives a radius of
    // 60.
    return focusRingArea().getWidth() / 2.0f;
}

juce::Rectangle<int> ProfilePictureWidget::circle() const
{
    return getLocalBounds().withSizeKeepingCentre(side, side);
}

bool ProfilePictureWidget::hitTest(int x, int y)
{
    return url_.has_value() && circle().contains(x, y);
}

void ProfilePictureWidget::setHiddenForFlight(bool hidden)
{
    if (hidden == hiddenForFlight_)
        return;
    hiddenForFlight_ = hidden;
    picture_.setVisible(!hidden);
    repaint();
}

void ProfilePictureWidget::paint(juce::Graphics& g)
{
    // The placeholder shows under the picture until the picture covers it fully.
    if (!hiddenForFlight_ && picture_.pictureOpacity() < 1.0f)
        drawAssetImage(g, placeholderKey, circle().toFloat());
}

void ProfilePictureWidget::resized()
{
    picture_.setBounds(circle());
}

void ProfilePictureWidget::openDetail()
{
    // The tap handler stays set when the address goes, so the address is checked again here.
    if (!url_)
        return;
    auto* navigator = windowNavigator(*this);
    if (navigator == nullptr)
        return;
    auto detail = std::make_unique<ProfilePictureDetailWidget>(*url_, cache_);
    // The flight takes a reference to the detail widget, so it is built before the pointer moves
    // into the route. The move changes only the owner; the widget stays where it is and the
    // reference holds.
    auto flight = std::make_unique<ProfilePictureFlight>(*this, *detail);
    static_cast<void>(navigator->push(std::make_unique<FadePageRoute>(std::move(detail), std::move(flight))));
}

ProfilePictureDetailWidget::ProfilePictureDetailWidget(std::string url, NetworkImageCache* cache)
    : picture_(
          NetworkImageView::Style{
              .fit = NetworkImageView::Fit::cover, .placeholder = juce::Colours::black, .cornerRadius = 0.0f, .darkening = 0.0f},
          cache)
{
    setTitle("Profile picture, full screen");
    picture_.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(picture_);
    picture_.setSource(url, headersFor(url));
}

void ProfilePictureDetailWidget::setHiddenForFlight(bool hidden)
{
    picture_.setVisible(!hidden);
}

void ProfilePictureDetailWidget::resized()
{
    // The uploaded pictures are square: as large as the window allows.
    const int side = juce::jmin(getWidth(), getHeight());
    // A window of 1200 x 800 gives a centred square of 800.
    picture_.setBounds(getLocalBounds().withSizeKeepingCentre(side, side));
}

void ProfilePictureDetailWidget::mouseUp(const juce::MouseEvent&)
{
    Navigator::closeRouteHolding(*this);
}

}  // namespace kelvanto
