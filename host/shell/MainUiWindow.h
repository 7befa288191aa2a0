#pragma once
// The program's one window: it holds the app library's root view below an in-window menu bar, at
// 831 x 751 (also its minimum size), owns the program's end of the method channel, and sends the
// player's menu commands, drum keys and Escape through it. Closing it ends the program.

#include "BinaryDownloader.h"
#include "BluetoothSettingsLauncher.h"
#include "MenuBarLook.h"
#include "ShellMethodChannel.h"
#include "SongMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

class MainUiWindow final : public juce::DocumentWindow, private juce::MenuBarModel {
public:
    static constexpr int defaultWidth = 831;
    static constexpr int defaultHeight = 751;
    static constexpr juce::uint32 backgroundColour = 0xffefefef;  // grey, white level 239/255
    static constexpr int iconSize = 128;  // the window icon's pixels, enough for a task switcher

    // How long the app may take to get ready before the program ends all the same.
    static constexpr int quitAnswerWaitMs = 4000;

    // `quit` ends the program; it runs when the window closes or "Quit" is chosen, once the app
    // library has answered "programWillQuit" (or has not within quitAnswerWaitMs). A second quit
    // while the program waits ends it at once.
    MainUiWindow(const juce::String& title, std::function<void()> quit, const std::string& channelName);
    ~MainUiWindow() override;

    // The view that the app library fills.
    juce::Component& getRootView() { return rootView; }
    const SongMenu& getSongMenu() const { return songMenu; }

    // Shows the window above the others, restored if it was minimised.
    void bringToFront();
    // Asks the app library to get ready, then ends the program (see the constructor).
    void requestQuit();

    void closeButtonPressed() override;
    bool keyPressed(const juce::KeyPress& key) override;
    // Keeps the window at its minimum size or above, also where no window manager does.
    void resized() override;

private:
    class RootView final : public juce::Component {
    public:
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(backgroundColour)); }
        void resized() override
        {
            for (auto* child : getChildren())
                child->setBounds(getLocalBounds());
        }
    };

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int menuIndex, const juce::String& menuName) override;
    void menuItemSelected(int menuItemId, int menuIndex) override;
    void perform(MenuAction action);

    // Ends the program when the app library has not answered in time. Owned by the window, so that
    // a program that ends first leaves no pending timer behind.
    class QuitTimeLimit final : public juce::Timer {
    public:
        explicit QuitTimeLimit(std::function<void()> onEnd)
            : onEnd_(std::move(onEnd))
        {
        }
        void timerCallback() override
        {
            stopTimer();
            // The end may delete this timer with its window: call a copy.
            const auto end = onEnd_;
            end();
        }

    private:
        std::function<void()> onEnd_;
    };

    std::function<void()> quit;
    bool quitRequested = false;
    std::unique_ptr<QuitTimeLimit> quitTimeLimit;
    std::shared_ptr<bool> quitEnded = std::make_shared<bool>(false);
    SongMenu songMenu;
    BinaryDownloader downloader;
    // With no settings tool installed, the app explains how to pair in its own dialog.
    BluetoothSettingsLauncher bluetoothSettings{[this] {
        if (channel)
            channel->sendPairingExplanation();
    }};
    std::unique_ptr<ShellMethodChannel> channel;
    RootView rootView;
    MenuBarLook menuLook;
};
