#include "MainUiWindow.h"

#include "AppIcon.h"
#include "MainMenuPopups.h"
#include "NativeWindowRaise.h"

#include <memory>
#include <utility>

MainUiWindow::MainUiWindow(const juce::String& title, std::function<void()> quitProgram, const std::string& channelName)
    : juce::DocumentWindow(title, juce::Colour(backgroundColour), juce::DocumentWindow::allButtons),
      quit(std::move(quitProgram))
{
    setUsingNativeTitleBar(true);
    setContentNonOwned(&rootView, false);
    setResizable(true, false);
    setResizeLimits(defaultWidth, defaultHeight, 10000, 10000);
    centreWithSize(defaultWidth, defaultHeight);

    setMenuBar(this);
    if (auto* menuBarComponent = getMenuBarComponent())
        menuBarComponent->setLookAndFeel(&menuLook);

    // The channel exists from here on; nothing is sent before the window is complete.
    channel = std::make_unique<ShellMethodChannel>(
        channelName,
        ShellMethodChannel::Services{songMenu, downloader, [this] { bluetoothSettings.open(); }, [this] { menuItemsChanged(); }});
    setVisible(true);
    // The desktop takes the icon from the window's peer, which exists once the window is shown.
    const auto icon = appIcon(iconSize);
    setIcon(icon);
    if (auto* peer = getPeer())
        peer->setIcon(icon);
}

MainUiWindow::~MainUiWindow()
{
    channel.reset();
    if (auto* menuBarComponent = getMenuBarComponent())
        menuBarComponent->setLookAndFeel(nullptr);
    setMenuBar(nullptr);
}

void MainUiWindow::bringToFront()
{
    if (isMinimised())
        setMinimised(false);
    setVisible(true);
    // Asks the window manager to activate the window; without one, nobody answers that request,
    // so the window is also raised directly.
    toFront(true);
    if (auto* peer = getPeer())
        raiseNativeWindow(peer->getNativeHandle());
}

void MainUiWindow::resized()
{
    juce::DocumentWindow::resized();
    // A window manager holds the window to the minimum size it is told; a bare X server (no
    // window manager) takes any size asked of it, and the screens would be laid out smaller than
    // they are made for. Such a size is put back once the resize has been taken in.
    const auto* limits = getConstrainer();
    if (limits == nullptr || (getWidth() >= limits->getMinimumWidth() && getHeight() >= limits->getMinimumHeight()))
        return;
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<MainUiWindow>(this)] {
        if (safe == nullptr)
            return;
        if (auto* sizeLimits = safe->getConstrainer())
            sizeLimits->checkComponentBounds(safe.getComponent());
    });
}

void MainUiWindow::closeButtonPressed()
{
    requestQuit();
}

void MainUiWindow::requestQuit()
{
    if (!quit)
        return;
    // The app's answer, the time limit or a second request, whichever comes first, ends the
    // program, once; the answer does not need this window, which may be gone by then.
    auto end = [ended = quitEnded, quitProgram = quit] {
        if (!std::exchange(*ended, true))
            quitProgram();
    };
    if (quitRequested || channel == nullptr) {
        end();
        return;
    }
    quitRequested = true;
    channel->sendProgramWillQuit(end);
    quitTimeLimit = std::make_unique<QuitTimeLimit>(end);
    quitTimeLimit->startTimer(quitAnswerWaitMs);
}

bool MainUiWindow::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress('q', juce::ModifierKeys::commandModifier, 0)) {
        perform(MenuAction::quit);
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::escapeKey)) {
        if (const auto stop = invocationForEscape(songMenu.songActive())) {
            channel->sendMenuInvoked(*stop);
            return true;
        }
        return juce::DocumentWindow::keyPressed(key);
    }
    const juce::juce_wchar character = key.getTextCharacter();
    const juce::String characters = character != 0 ? juce::String::charToString(character) : juce::String();
    if (const auto drumKey = invocationForKeyText(characters)) {
        channel->sendMenuInvoked(*drumKey);
        return true;
    }
    return juce::DocumentWindow::keyPressed(key);
}

juce::StringArray MainUiWindow::getMenuBarNames()
{
    return mainMenuNames(songMenu);
}

juce::PopupMenu MainUiWindow::getMenuForIndex(int menuIndex, const juce::String&)
{
    return mainMenuPopup(songMenu, menuIndex);
}

void MainUiWindow::menuItemSelected(int menuItemIdChosen, int)
{
    if (menuItemIdChosen > 0)
        perform(actionForMenuItemId(menuItemIdChosen));
}

void MainUiWindow::perform(MenuAction action)
{
    if (action == MenuAction::quit) {
        requestQuit();
    } else if (const auto invocation = invocationForAction(action)) {
        channel->sendMenuInvoked(*invocation);
    }
}
