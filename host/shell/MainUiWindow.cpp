#include "MainUiWindow.h"

MainUiWindow::MainUiWindow(const juce::String& title)
    : juce::DocumentWindow(title, juce::Colour(0xffefefef), juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar(true);
    setContentNonOwned(&rootView, false);
    setResizable(true, false);
    setResizeLimits(defaultWidth, defaultHeight, 10000, 10000);
    centreWithSize(defaultWidth, defaultHeight);
    setVisible(true);
}

void MainUiWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
