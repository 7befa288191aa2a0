#pragma once
// The account roads' fixture in a real window on a private X display (tests/shell/run_with_xvfb.sh),
// walked with the X server's own keyboard and mouse as a player walks them. Each run of the app
// (a restart included) shows in its own window.
#include "account_road.h"

#include "screens/account/forgot_password_screen.h"
#include "screens/account/login_screen.h"
#include "shell/window_manager_atoms.h"
#include "support/sanitizer_slowdown.h"
#include "support/x_input.h"

namespace kelvanto::testing {

// The private display has no window manager; the toolkit looks its atoms up once, when it starts,
// so they are made before the test program's main runs.
inline const bool haveWindowManagerAtoms = createWindowManagerAtoms();

class AccountWindow : public AccountRoad {
protected:
    void SetUp() override
    {
        if (!haveWindowManagerAtoms)
            GTEST_SKIP() << "no X display";
        input = std::make_unique<XInput>();
        AccountRoad::SetUp();
        recordMailedCodes();
    }

    void TearDown() override
    {
        if (haveWindowManagerAtoms)
            AccountRoad::TearDown();
    }

    void startRun() override
    {
        AccountRoad::startRun();
        app->setTopLeftPosition(0, 0);
        app->addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        app->setVisible(true);
        app->toFront(true);
        ASSERT_TRUE(drive([&] { return app->isShowing() && app->getPeer() != nullptr; }));
        settle();
    }

    void quitRun() override
    {
        if (app != nullptr)
            app->removeFromDesktop();
        AccountRoad::quitRun();
    }

    // Lets the keys and clicks travel through the X server and the app handle them; a sanitizer
    // build handles them several times slower.
    void pause(int ms = 250) { pumpMessagesAndFramesFor(clock, generousMs(ms)); }
    void type(const std::string& text)
    {
        input->focusWindowOf(*app);
        input->type(text);
        pause();
    }
    void press(const std::string& key)
    {
        input->focusWindowOf(*app);
        input->press(key);
        pause();
    }
    // Types as a player does, a key at a time with the answer to each in before the next.
    void typeSlowly(const std::string& text)
    {
        for (const char c : text)
            type(std::string(1, c));
    }
    void click(juce::Component& component, int clicks = 1)
    {
        input->focusWindowOf(*app);
        input->click(component, clicks);
        pause();
    }

    template <typename Page> Page* waitForTopPage()
    {
        Page* page = nullptr;
        drive([&] {
            page = dynamic_cast<Page*>(&topPage());
            return page != nullptr && !left().isAnimating();
        });
        return page;
    }

    int requestsTo(const std::string& path) { return static_cast<int>(service.requestsTo("POST", path).size()); }

    // "Log in" of the signed-out screen clicked: the login form, once it shows (else null).
    LoginScreen* clickLogIn()
    {
        click(signedOutScreen()->logInButton());
        return waitForTopPage<LoginScreen>();
    }

    // The login form opened from the signed-out screen with `address` typed into it, and the
    // forgotten password's page opened from it (null where one does not show).
    std::pair<LoginScreen*, ForgotPasswordScreen*> openForgotPasswordAfterTyping(const std::string& address)
    {
        auto* login = clickLogIn();
        if (login == nullptr)
            return {nullptr, nullptr};
        type(address);
        click(login->form().forgotPasswordButton());
        return {login, waitForTopPage<ForgotPasswordScreen>()};
    }

    // From the forgotten password's first step, its field holding an address and the focus:
    // Return, a new password typed twice with Return after each; the code step's form, once it
    // shows (null if it does not).
    VerifyAccountWidget* typeResetUpToTheCode(ForgotPasswordFlow& flow)
    {
        press("Return");
        if (!drive([&] { return flow.resetStep() != nullptr; }))
            return nullptr;
        pause();
        type("new-password-1");
        press("Return");
        type("new-password-1");
        press("Return");
        if (!drive([&] { return flow.codeStep() != nullptr && flow.codeStep()->codeForm() != nullptr; }))
            return nullptr;
        pause();
        return flow.codeStep()->codeForm();
    }

    static juce::Component* focused() { return juce::Component::getCurrentlyFocusedComponent(); }

    // A six-digit code that is not `right`.
    static std::string wrongCode(const std::string& right, char digit)
    {
        return right == std::string(6, digit) ? "135790" : std::string(6, digit);
    }

    std::unique_ptr<XInput> input;
};

}  // namespace kelvanto::testing
