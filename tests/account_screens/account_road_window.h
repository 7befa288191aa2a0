#pragma once
// The account roads' fixture in a real window on the private X display that the test runs on
// (tests/shell/run_with_xvfb.sh): the app root at the smallest window size, with the X server's
// own keyboard and mouse (XTest). Skipped when there is no display.
#include "account_road.h"

#include "shell/window_manager_atoms.h"
#include "support/sanitizer_slowdown.h"
#include "support/x_input.h"

namespace kelvanto::testing {

// The private display has no window manager; the toolkit looks its atoms up once, when it starts,
// so they are made before the test program's main runs.
inline const bool haveWindowManagerAtoms = createWindowManagerAtoms();

class AccountRoadInWindow : public AccountRoad {
protected:
    void SetUp() override
    {
        if (!haveWindowManagerAtoms)
            GTEST_SKIP() << "no X display";
        AccountRoad::SetUp();
        app->setTopLeftPosition(0, 0);
        app->addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        app->setVisible(true);
        app->toFront(true);
        input = std::make_unique<XInput>();
        ASSERT_TRUE(drive([&] { return app->isShowing() && app->getPeer() != nullptr; }));
        settle();
    }

    void TearDown() override
    {
        if (app != nullptr)
            app->removeFromDesktop();
        if (haveWindowManagerAtoms)
            AccountRoad::TearDown();
    }

    // Lets the keys and clicks travel through the X server and the app handle them; a sanitizer
    // build handles them several times slower.
    void pause(int ms = 250) { pumpMessagesAndFramesFor(clock, generousMs(ms)); }
    void press(const std::string& key, int ms = 250)
    {
        input->focusWindowOf(*app);
        input->press(key);
        pause(ms);
    }

    std::unique_ptr<XInput> input;
};

}  // namespace kelvanto::testing
