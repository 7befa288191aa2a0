// The main window on a real (virtual) X display: its size, menu bar, keys and closing, and a
// screenshot of it with the song menu open, written to the build tree.
#include "MainUiWindow.h"

#include "support/message_pump.h"

#include <gtest/gtest.h>

#include "window_manager_atoms.h"

#include "support/x_window_input.h"

namespace {

// Before main(), because the toolkit reads the atoms once when it starts.
const bool haveWindowManagerAtoms = createWindowManagerAtoms();

class XDisplay : public testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(haveWindowManagerAtoms) << "no X display; run this test through run_with_xvfb.sh"; }
};

const auto* const xDisplay = testing::AddGlobalTestEnvironment(new XDisplay);

using kelvanto::runtime::ChannelMap;
using kelvanto::runtime::ChannelSide;
using kelvanto::runtime::ChannelValue;
using kelvanto::runtime::MethodCall;
using kelvanto::runtime::MethodChannel;
using kelvanto::runtime::MethodReply;
using kelvanto::runtime::ReplySender;
using kelvanto::testing::pumpMessagesFor;
using kelvanto::testing::pumpMessagesUntil;

const juce::Colour windowGrey(MainUiWindow::backgroundColour);

class MainWindow : public testing::Test {
protected:
    MainWindow()
    {
        app.setMethodCallHandler([this](const MethodCall& call, const ReplySender& reply) {
            if (call.method == "menuInvoked")
                menuCommands.push_back(call.arguments);
            if (call.method == "programWillQuit") {
                quitQuestions.push_back(reply);
                return;
            }
            reply(MethodReply::success(ChannelMap{}));
        });
    }

    // Sends a song-state call as the app library does and waits for the program's answer.
    void songState(const char* method)
    {
        bool answered = false;
        app.invokeMethod(method, {}, [&](const MethodReply&) { answered = true; });
        ASSERT_TRUE(pumpMessagesUntil([&] { return answered; }));
    }

    // Presses a key in the window; true when the window kept it from its default handling.
    bool press(const juce::KeyPress& key)
    {
        const bool taken = window.keyPressed(key);
        pumpMessagesFor(20);
        return taken;
    }

    static std::string channelName()
    {
        return std::string("test/window/") + testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    int quits = 0;
    MainUiWindow window{"Kelvanto", [this] { ++quits; }, channelName()};
    MethodChannel app{channelName(), ChannelSide::app};
    std::vector<ChannelValue> menuCommands;
    // The app's answers to "programWillQuit", held until the test gives them.
    std::vector<ReplySender> quitQuestions;
};

juce::KeyPress characterKey(juce::juce_wchar c)
{
    return juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c);
}

TEST_F(MainWindow, OpensAtItsMinimumSizeWithTheMenuBar)
{
    EXPECT_EQ(window.getWidth(), 831);
    EXPECT_EQ(window.getHeight(), 751);
    ASSERT_NE(window.getConstrainer(), nullptr);
    EXPECT_EQ(window.getConstrainer()->getMinimumWidth(), 831);
    EXPECT_EQ(window.getConstrainer()->getMinimumHeight(), 751);
    ASSERT_NE(window.getMenuBarComponent(), nullptr);
    EXPECT_TRUE(window.getMenuBarComponent()->isVisible());
    EXPECT_EQ(window.getRootView().getBounds().getY(), window.getMenuBarComponent()->getBottom());
    EXPECT_EQ(window.getRootView().getWidth(), 831);
}

TEST_F(MainWindow, ASizeBelowTheMinimumFromTheXServerIsPutBack)
{
    // The private display has no window manager to hold the window to its size hints: the X
    // server resizes it as asked, and the window sees that size before it puts its own back.
    struct Sizes : juce::ComponentListener {
        std::vector<juce::Rectangle<int>> seen;
        void componentMovedOrResized(juce::Component& c, bool, bool) override { seen.push_back(c.getLocalBounds()); }
    } sizes;
    ASSERT_TRUE(pumpMessagesUntil([&] { return window.isShowing() && window.getPeer() != nullptr; }));
    window.addComponentListener(&sizes);
    kelvanto::testing::XWindowInput x;
    ASSERT_TRUE(x.isOpen());
    x.resize(window.getPeer()->getNativeHandle(), 700, 600);

    EXPECT_TRUE(pumpMessagesUntil(
        [&] {
            return std::find(sizes.seen.begin(), sizes.seen.end(), juce::Rectangle<int>(700, 600)) != sizes.seen.end() &&
                window.getWidth() == 831 && window.getHeight() == 751;
        },
        3000))
        << "the window stands at " << window.getWidth() << " x " << window.getHeight() << " after " << sizes.seen.size()
        << " changes";
    pumpMessagesFor(300);
    EXPECT_EQ(window.getBounds().getWidth(), 831);
    EXPECT_EQ(window.getBounds().getHeight(), 751);
    EXPECT_EQ(window.getRootView().getWidth(), 831);
    window.removeComponentListener(&sizes);
}

// The drum keys play in free play as during a song; Escape stops only a song.
TEST_F(MainWindow, DrumKeysAlwaysReachTheAppAndEscapeOnlyDuringASong)
{
    EXPECT_TRUE(press(characterKey('a')));
    EXPECT_FALSE(press(characterKey('x')));
    EXPECT_FALSE(press(juce::KeyPress(juce::KeyPress::escapeKey)));

    songState("startPracticeMode");
    EXPECT_TRUE(press(characterKey('k')));
    EXPECT_FALSE(press(characterKey('x')));
    EXPECT_TRUE(press(characterKey(0xf6)));
    EXPECT_TRUE(press(juce::KeyPress(juce::KeyPress::escapeKey)));

    songState("stopPlayingSong");
    EXPECT_TRUE(press(characterKey('f')));
    EXPECT_FALSE(press(juce::KeyPress(juce::KeyPress::escapeKey)));
    ASSERT_TRUE(pumpMessagesUntil([&] { return menuCommands.size() == 5; }));
    pumpMessagesFor(50);

    EXPECT_EQ(menuCommands,
              (std::vector<ChannelValue>{ChannelMap{{"args", "drum key"}, {"value", "a"}},
                                         ChannelMap{{"args", "drum key"}, {"value", "k"}},
                                         ChannelMap{{"args", "drum key"}, {"value", "\xc3\xb6"}}, ChannelMap{{"args", "stop"}},
                                         ChannelMap{{"args", "drum key"}, {"value", "f"}}}));
}

// The app gets ready first (it gives back what a running song took from the account): the program
// ends once the app has answered, and a second request while it waits ends it at once.
TEST_F(MainWindow, ClosingTheWindowQuitsOnceTheAppIsReady)
{
    window.closeButtonPressed();
    ASSERT_TRUE(pumpMessagesUntil([&] { return quitQuestions.size() == 1; }));
    pumpMessagesFor(100);
    EXPECT_EQ(quits, 0) << "the program waits for the app";
    quitQuestions.front()(MethodReply::success(ChannelMap{}));
    EXPECT_TRUE(pumpMessagesUntil([&] { return quits == 1; }));
    pumpMessagesFor(50);
    EXPECT_EQ(quits, 1);
}

TEST_F(MainWindow, CtrlQTwiceQuitsWithoutWaiting)
{
    EXPECT_TRUE(press(juce::KeyPress('q', juce::ModifierKeys::commandModifier, 0)));
    ASSERT_TRUE(pumpMessagesUntil([&] { return quitQuestions.size() == 1; }));
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(press(juce::KeyPress('q', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ(quits, 1);
    // The late answer ends nothing a second time.
    quitQuestions.front()(MethodReply::success(ChannelMap{}));
    pumpMessagesFor(50);
    EXPECT_EQ(quits, 1);
}

// The icon the window hands the desktop (_NET_WM_ICON: width, height, then ARGB pixels): the app's
// red square with the white drum.
TEST_F(MainWindow, TheWindowCarriesTheAppIcon)
{
    ASSERT_TRUE(pumpMessagesUntil([&] { return window.getPeer() != nullptr; }));
    const auto values = windowIconProperty(window.getPeer()->getNativeHandle());
    ASSERT_GE(values.size(), 2u) << "no icon on the window";
    const unsigned long width = values[0], height = values[1];
    EXPECT_EQ(width, static_cast<unsigned long>(MainUiWindow::iconSize));
    EXPECT_EQ(height, static_cast<unsigned long>(MainUiWindow::iconSize));
    ASSERT_EQ(values.size(), 2 + width * height);
    const auto pixel = [&](unsigned long x, unsigned long y) {
        return juce::Colour(static_cast<juce::uint32>(values[2 + y * width + x]));
    };
    EXPECT_EQ(pixel(width / 10, height / 2).getARGB(), 0xFFFF1744u) << "red square";
    EXPECT_EQ(pixel(width * 45 / 100, height * 3 / 4).getARGB(), 0xFFFFFFFFu) << "white drum";
    EXPECT_EQ(pixel(0, 0).getAlpha(), 0) << "rounded corner";
}

// Whether every sampled pixel of `area` is the window grey.
bool isPlainGrey(const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); y += 7)
        for (int x = area.getX(); x < area.getRight(); x += 7)
            if (image.getPixelAt(x, y).getARGB() != windowGrey.getARGB())
                return false;
    return true;
}

bool hasDarkPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y).getBrightness() < 0.4f)
                return true;
    return false;
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}

// The X server's whole screen (the window's size), written to `file` and read back.
juce::Image captureScreen(const juce::File& file)
{
    file.deleteFile();
    juce::ChildProcess import;
    if (!import.start(juce::StringArray{"import", "-window", "root", file.getFullPathName()}))
        return {};  // ImageMagick's import is missing
    if (!pumpMessagesUntil([&] { return !import.isRunning(); }, 20000) || import.getExitCode() != 0)
        return {};
    return juce::ImageFileFormat::loadFrom(file);
}

// Whether the captured screen shows the song menu open over the window's grey.
bool songMenuShows(const juce::Image& captured, int menuBarHeight = 24)
{
    return captured.isValid() && !isPlainGrey(captured, {0, menuBarHeight + 1, 300, 300}) &&
        isPlainGrey(captured, {500, 400, 331, 350});
}

// Opens the song menu of the window at the screen's top left and returns the screen once it shows
// the menu (written to `file`); an invalid image when the screen could not be captured.
juce::Image openSongMenuOnScreen(MainUiWindow& window, const juce::File& file)
{
    window.setTopLeftPosition(0, 0);
    auto* menuBar = dynamic_cast<juce::MenuBarComponent*>(window.getMenuBarComponent());
    if (menuBar == nullptr)
        return {};
    // A menu closes when it finds none of the program's windows focused; with no window manager,
    // the focus comes only from asking for it, and a menu opened meanwhile may close again. So the
    // menu is reopened until it stays, and the screen captured until the drawing has arrived.
    window.toFront(true);
    if (!pumpMessagesUntil(
            [&] { return window.getPeer() != nullptr && window.getPeer()->isFocused() && juce::Process::isForegroundProcess(); }))
        return {};
    const int menuBarHeight = menuBar->getHeight();
    juce::Image captured;
    for (int attempt = 0; attempt < 20 && !songMenuShows(captured, menuBarHeight); ++attempt) {
        if (juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0)
            menuBar->showMenu(1);
        pumpMessagesFor(250);
        captured = captureScreen(file);
        if (!captured.isValid())
            return {};
    }
    return captured;
}

TEST_F(MainWindow, ScreenshotShowsTheMenuBarAndTheOpenSongMenu)
{
    const juce::File folder(KELVANTO_SCREENSHOT_DIR);
    songState("startPerformanceMode");  // so that the menu shows enabled and disabled items
    songState("pausedSong");
    window.setTopLeftPosition(0, 0);
    window.toFront(true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return window.isShowing() && window.getPeer() != nullptr; }));
    pumpMessagesFor(300);

    // The window as it draws itself: menu bar on top, grey below it.
    const auto snapshot = window.createComponentSnapshot(window.getLocalBounds());
    ASSERT_TRUE(writePng(snapshot, folder.getChildFile("main_window.png")));
    EXPECT_EQ(snapshot.getWidth(), 831);
    EXPECT_EQ(snapshot.getHeight(), 751);
    const int menuBarHeight = window.getMenuBarComponent()->getHeight();
    EXPECT_TRUE(hasDarkPixels(snapshot, {0, 0, 200, menuBarHeight})) << "no menu titles drawn";
    EXPECT_TRUE(isPlainGrey(snapshot, {0, menuBarHeight + 1, 831, 751 - menuBarHeight - 1}));

    // The screen, with the song menu open, as the X server shows it.
    const auto captured = openSongMenuOnScreen(window, folder.getChildFile("main_window_song_menu.png"));
    ASSERT_TRUE(captured.isValid()) << "the screen could not be captured";
    EXPECT_EQ(captured.getWidth(), 831);
    EXPECT_EQ(captured.getHeight(), 751);
    // The open menu covers part of the grey area below the menu bar; the rest is the window's grey.
    EXPECT_TRUE(songMenuShows(captured, menuBarHeight));

    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessagesFor(100);
}

// The window's painting rests while nothing changes; the X server's word that a closed menu
// uncovered part of the window (which may reach the program while it waits for the server to
// destroy the menu's window) must still repaint that part at once, with no other event to help.
TEST_F(MainWindow, AClosedMenuIsPaintedOverAtOnce)
{
    const juce::File folder(KELVANTO_SCREENSHOT_DIR);
    ASSERT_TRUE(pumpMessagesUntil([&] { return window.isShowing() && window.getPeer() != nullptr; }));
    for (int time = 0; time < 3; ++time) {
        SCOPED_TRACE(time);
        const auto open = openSongMenuOnScreen(window, folder.getChildFile("main_window_menu_open.png"));
        ASSERT_TRUE(open.isValid()) << "the screen could not be captured";
        ASSERT_TRUE(songMenuShows(open, window.getMenuBarComponent()->getHeight()));
        // Long enough for the window's painting to rest.
        pumpMessagesFor(600);
        juce::PopupMenu::dismissAllActiveMenus();
        // Well below the resting paint's second.
        pumpMessagesFor(400);
        const auto closed = captureScreen(folder.getChildFile("main_window_menu_closed.png"));
        ASSERT_TRUE(closed.isValid()) << "the screen could not be captured";
        EXPECT_TRUE(isPlainGrey(closed, {0, 30, 300, 300})) << "the closed menu is still on the window";
    }
}

}  // namespace
