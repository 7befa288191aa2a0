// The profile picture's fade and its flight to and from the full-screen view, on the manual clock.
// The pictures come over loopback HTTP through the real picture cache, so "loading" is the real
// wait for the cache's delivery on the message thread.
#include "screens/account/profile_picture_flight.h"
#include "screens/account/profile_picture_widget.h"
#include "services/images/network_image_cache.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/page_routes.h"

#include "runtime/ManualScheduler.h"
#include "runtime/Task.h"
#include "support/message_pump.h"
#include "support/http_server_thread.h"
#include "support/mouse_events.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>

namespace kelvanto {
namespace {

using runtime::Milliseconds;

const juce::Colour teal{0xFF2A9D8F};
const juce::Colour orange{0xFFF4A261};

std::string jpegOf(juce::Colour colour)
{
    juce::Image picture(juce::Image::RGB, 240, 240, true);
    juce::Graphics(picture).fillAll(colour);
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat().writeImageToStream(picture, out);
    return {static_cast<const char*>(out.getData()), out.getDataSize()};
}

bool near(juce::Colour a, juce::Colour b, int tolerance = 12)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
        std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// Serves /teal.jpg and /orange.jpg on loopback and counts the requests.
class PictureServer {
public:
    PictureServer()
    {
        for (const auto& [path, colour] : {std::pair{"/teal.jpg", teal}, std::pair{"/orange.jpg", orange}}) {
            server_.Get(path, [this, body = jpegOf(colour)](const httplib::Request&, httplib::Response& response) {
                ++requests;
                response.set_content(body, "image/jpeg");
            });
        }
        port_ = server_.bind_to_any_port("127.0.0.1");
        loop_.start(server_);
    }

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string url(const char* name) const { return origin() + "/" + name; }

    std::atomic<int> requests{0};

private:
    httplib::Server server_;
    int port_ = 0;
    testing::HttpServerThread loop_;
};

class ProfilePictureTest : public ::testing::Test {
protected:
    ProfilePictureTest()
    {
        NetworkImageCache::Settings settings;
        settings.folder = std::filesystem::path(folder_.getFile().getFullPathName().toStdString());
        settings.trustedOrigin = [this] { return server.origin(); };
        cache = std::make_unique<NetworkImageCache>(settings);
    }

    // Advances the clock by `ms` and draws a frame.
    void frameAfter(int ms)
    {
        clock.advance(Milliseconds(ms));
        clock.frame();
    }

    // What the widget shows at the circle's centre.
    static juce::Colour centreOf(ProfilePictureWidget& widget)
    {
        const auto snapshot = widget.createComponentSnapshot(widget.getLocalBounds());
        return snapshot.getPixelAt(widget.getWidth() / 2, widget.getHeight() / 2);
    }

    bool arrives(ProfilePictureWidget& widget)
    {
        return testing::pumpMessagesUntil([&] { return widget.picture().hasPicture(); }, 10000);
    }

    PictureServer server;
    juce::TemporaryFile folder_;
    std::unique_ptr<NetworkImageCache> cache;
    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler scoped{clock};
};

TEST_F(ProfilePictureTest, ThePlaceholderShowsWhileThePictureLoadsThenThePictureFadesInOver100ms)
{
    ProfilePictureWidget widget(server.url("teal.jpg"), cache.get());
    widget.setBounds(0, 0, 200, 160);
    const auto placeholder = centreOf(widget);
    EXPECT_FALSE(widget.picture().hasPicture());
    EXPECT_EQ(widget.picture().pictureOpacity(), 0.0f);
    EXPECT_FALSE(near(placeholder, teal)) << "the placeholder, not the picture";
    EXPECT_EQ(placeholder.getAlpha(), 255) << "the placeholder is drawn, not a hole";

    ASSERT_TRUE(arrives(widget));
    const struct {
        int after;  // ms since the previous step
        float opacity;
        juce::Colour centre;
    } steps[] = {{0, 0.0f, placeholder}, {50, 0.5f, placeholder.interpolatedWith(teal, 0.5f)}, {50, 1.0f, teal}};
    for (const auto& step : steps) {
        frameAfter(step.after);
        SCOPED_TRACE(step.opacity);
        EXPECT_NEAR(widget.picture().pictureOpacity(), step.opacity, 1e-6);
        const auto shown = centreOf(widget);
        EXPECT_TRUE(near(shown, step.centre, 16)) << shown.toDisplayString(true);
    }
    EXPECT_EQ(server.requests.load(), 1);
}

TEST_F(ProfilePictureTest, AChangedOrGoneAddressFadesTheShownPictureOutFromWhereItsFadeIs)
{
    cache->remember(server.url("teal.jpg"), [] {
        juce::Image picture(juce::Image::RGB, 240, 240, true);
        juce::Graphics(picture).fillAll(teal);
        return picture;
    }());
    ProfilePictureWidget widget(server.url("teal.jpg"), cache.get());
    widget.setBounds(0, 0, 200, 160);
    EXPECT_EQ(widget.picture().pictureOpacity(), 1.0f) << "held in memory as the page opens: shown at once";
    EXPECT_EQ(server.requests.load(), 0);

    // Another address: the teal picture goes first; the orange one, arriving meanwhile, follows.
    widget.setUrl(server.url("orange.jpg"));
    ASSERT_TRUE(arrives(widget));
    const struct {
        int after;
        float opacity;
        juce::Colour shown;
    } steps[] = {{0, 1.0f, teal},   {50, 0.5f, teal},   {50, 0.0f, orange},
                 {0, 0.0f, orange}, {50, 0.5f, orange}, {50, 1.0f, orange}};
    for (const auto& step : steps) {
        frameAfter(step.after);
        SCOPED_TRACE(clock.now().count());
        EXPECT_NEAR(widget.picture().pictureOpacity(), step.opacity, 1e-6);
        EXPECT_TRUE(near(widget.picture().shownPicture().getPixelAt(60, 60), step.shown));
    }

    // Back to the teal picture, which is in memory: it now fades in too. Gone halfway through its
    // fade, it fades out from there, in half the time.
    widget.setUrl(server.url("teal.jpg"));
    frameAfter(0);
    frameAfter(50);
    frameAfter(50);  // the orange one has gone
    frameAfter(0);
    frameAfter(50);
    ASSERT_NEAR(widget.picture().pictureOpacity(), 0.5f, 1e-6);
    widget.setUrl(std::nullopt);
    frameAfter(0);
    EXPECT_NEAR(widget.picture().pictureOpacity(), 0.5f, 1e-6);
    frameAfter(25);
    EXPECT_NEAR(widget.picture().pictureOpacity(), 0.25f, 1e-6);
    frameAfter(25);
    EXPECT_EQ(widget.picture().pictureOpacity(), 0.0f);
    EXPECT_FALSE(widget.picture().shownPicture().isValid());
    EXPECT_FALSE(near(centreOf(widget), teal)) << "the placeholder again";
    EXPECT_EQ(server.requests.load(), 1) << "only the orange picture was fetched";
}

// The profile page's circle on the window's navigator, and the full-screen view it opens.
class ProfilePictureFlightTest : public ProfilePictureTest {
protected:
    static constexpr int width = 375, height = 751;

    ProfilePictureFlightTest()
    {
        cache->remember(server.url("teal.jpg"), [] {
            juce::Image picture(juce::Image::RGB, 1024, 1024, true);
            juce::Graphics(picture).fillAll(teal);
            return picture;
        }());
        auto page = std::make_unique<juce::Component>();
        source = std::make_unique<ProfilePictureWidget>(server.url("teal.jpg"), cache.get());
        page->addAndMakeVisible(*source);
        source->setBounds(0, 80, width, ProfilePictureWidget::side);
        navigator.setInitialRoute(std::make_unique<CrossDissolveRoute>(std::move(page)));
        navigator.setBounds(0, 0, width, height);
    }

    // Taps the circle; the full-screen page and its flight are kept as they open.
    void tapSource()
    {
        const auto centre = source->getLocalBounds().getCentre().toFloat();
        source->mouseDown(testing::mouseEventAt(*source, centre));
        source->mouseUp(testing::mouseEventAt(*source, centre));
        auto* route = dynamic_cast<FadePageRoute*>(navigator.topRoute());
        ASSERT_NE(route, nullptr) << "a tap opens the full-screen view";
        detail = dynamic_cast<ProfilePictureDetailWidget*>(&route->page());
        flight = dynamic_cast<ProfilePictureFlight*>(route->flight());
        ASSERT_NE(detail, nullptr);
        ASSERT_NE(flight, nullptr) << "with the flight";
    }

    // Once the page has gone with its flight, the circle shows its picture again.
    void expectClosed()
    {
        clock.runUntilIdle();
        EXPECT_EQ(navigator.routeCount(), 1u);
        EXPECT_FALSE(navigator.isShowingPage(*detail));
        EXPECT_FALSE(source->isHiddenForFlight());
        EXPECT_TRUE(source->picture().isVisible());
    }

    static juce::Rectangle<float> mix(juce::Rectangle<float> a, juce::Rectangle<float> b, float p)
    {
        return {a.getX() + (b.getX() - a.getX()) * p, a.getY() + (b.getY() - a.getY()) * p,
                a.getWidth() + (b.getWidth() - a.getWidth()) * p, a.getHeight() + (b.getHeight() - a.getHeight()) * p};
    }

    // The picture `progress` of the way from the circle to full screen, its corners as round; while
    // it flies, the circle and the full-screen view hide their own pictures.
    void expectFlight(float progress, bool flying) const
    {
        const auto bounds = flight->pictureBounds();
        const auto expected = mix(circle, full, progress);
        EXPECT_NEAR(bounds.getX(), expected.getX(), 0.01);
        EXPECT_NEAR(bounds.getY(), expected.getY(), 0.01);
        EXPECT_NEAR(bounds.getWidth(), expected.getWidth(), 0.01);
        EXPECT_NEAR(bounds.getHeight(), expected.getHeight(), 0.01);
        EXPECT_NEAR(flight->cornerRadius(), 60.0f * (1.0f - progress), 0.01);
        EXPECT_EQ(flight->isVisible(), flying);
        EXPECT_EQ(source->isHiddenForFlight(), flying);
        EXPECT_EQ(detail->picture().isVisible(), !flying);
    }

    // The circle on the page and the full-screen picture, centred, as large as the window allows.
    const juce::Rectangle<float> circle{127.0f, 80.0f, 120.0f, 120.0f};
    const juce::Rectangle<float> full{0.0f, 188.0f, 375.0f, 375.0f};

    // The circle outlives the navigator, whose flight lets go of it as it goes.
    std::unique_ptr<ProfilePictureWidget> source;
    Navigator navigator{clock};
    ProfilePictureDetailWidget* detail = nullptr;
    ProfilePictureFlight* flight = nullptr;
};

TEST_F(ProfilePictureFlightTest, ThePictureGrowsFromTheCircleIntoTheFullScreenViewAndShrinksBack)
{
    ASSERT_NO_FATAL_FAILURE(tapSource());
    const struct {
        const char* when;
        bool close;  // the page is closed before this step
        int after;  // ms since the previous step
        float progress;
        bool flying;
    } steps[] = {{"opening starts", false, 0, 0.0f, false},   {"opening, middle", false, 250, 0.5f, true},
                 {"opening ends", false, 250, 1.0f, false},   {"closing starts", true, 0, 1.0f, false},
                 {"closing, middle", false, 250, 0.5f, true}, {"closing, near the end", false, 200, 0.1f, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.when);
        if (step.close) {
            ASSERT_TRUE(Navigator::closeRouteHolding(*detail));
        }
        frameAfter(step.after);
        expectFlight(step.progress, step.flying);
    }
    frameAfter(50);
    expectClosed();
}

TEST_F(ProfilePictureFlightTest, ClosingDuringTheOpeningShrinksBackFromWhereThePictureIs)
{
    ASSERT_NO_FATAL_FAILURE(tapSource());
    frameAfter(0);
    frameAfter(200);  // 40 % of the way
    expectFlight(0.4f, true);

    ASSERT_TRUE(Navigator::closeRouteHolding(*detail));
    const struct {
        int after;
        float progress;
    } steps[] = {{0, 0.4f}, {100, 0.2f}, {50, 0.1f}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.progress);
        frameAfter(step.after);
        expectFlight(step.progress, true);
    }
    frameAfter(50);  // 200 ms back for the 40 % it had come
    expectClosed();
}

}  // namespace
}  // namespace kelvanto
