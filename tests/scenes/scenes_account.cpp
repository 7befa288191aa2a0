// The account pages: signed out (first and second carousel page), the login form (empty and with
// a refused sign-in), the registration form with the terms not accepted, the code form with part
// of a code and with a wrong code, and the banner of an unverified address.
#include "scene_registry.h"

#include "runtime/AppScope.h"
#include "runtime/ManualScheduler.h"
#include "screens/account/account_signed_out_screen.h"
#include "screens/account/create_account_screen.h"
#include "screens/account/login_screen.h"
#include "screens/account/validation_widget.h"
#include "screens/account/verify_account_widget.h"
#include "utils/styles/theme.h"

namespace kelvanto::scenes {
namespace {

// A page over a scope of its own, with animations settled on a manual clock.
class AccountScene : public juce::Component {
public:
    // `make` runs once, here, and must not return null, since its result is dereferenced straight
    // away. Whatever it does to the page, such as filling fields, happens before the page has a
    // size.
    template <typename Make> explicit AccountScene(Make make)
    {
        // In force until the constructor ends, so it has to come before `make`: the page is then
        // built under the same clock that settle() advances.
        const runtime::ScopedTaskScheduler clock(clock_);
        page_ = make(AccountContext{scope_});
        addAndMakeVisible(*page_);
    }
    void resized() override
    {
        // Laid out before the clock moves, so that the page settles at its final size. Each resize
        // of the scene settles it again.
        page_->setBounds(getLocalBounds());
        settle();
    }
    void settle()
    {
        // 30 steps of 50 ms take the manual clock 1.5 s ahead without waiting. A frame follows
        // each advance, so an animation passes through its steps; one longer than 1.5 s would
        // still be moving afterwards.
        for (int i = 0; i < 30; ++i) {
            clock_.advance(runtime::Milliseconds(50));
            clock_.frame();
        }
        // JUCE calls resized() only when the size really changes, so this has an effect only if
        // the page moved or resized itself while the clock ran.
        page_->setBounds(getLocalBounds());
    }
    void paint(juce::Graphics& g) override { g.fillAll(Theme::pageBackground); }
    // Declared before page_ because members are destroyed in reverse order: the page goes first,
    // while the clock and the scope it was built with still exist.
    runtime::ManualScheduler clock_;
    runtime::AppScope scope_;
    std::unique_ptr<juce::Component> page_;
};

// Each lambda may return a unique_ptr to its own screen class; it becomes a plain component when
// page_ is assigned.
template <typename Make> std::unique_ptr<juce::Component> scene(Make make)
{
    return std::make_unique<AccountScene>(make);
}

// A column of the code form alone, as its page shows it.
class CodeFormView : public juce::Component {
public:
    CodeFormView(AccountContext context)
        : form_(context, "vid", VerifyAccountType::verifyEmail, nullptr)
    {
        addAndMakeVisible(form_);
    }
    void resized() override { form_.setBounds(getLocalBounds()); }
    void paint(juce::Graphics& g) override { g.fillAll(Theme::pageBackground); }
    VerifyAccountWidget form_;
};

// The registrar is constructed during static initialization. The outer lambda is only handed over,
// so the page is built when that lambda is called.
const SceneRegistrar signedOut({"signed-out", 375, 701, [] {
                                    return scene([](AccountContext) {
                                        return std::make_unique<AccountSignedOutScreen>(nullptr, SignUpLocation::courses);
                                    });
                                }});

const SceneRegistrar signedOutCarousel2({"signed-out-carousel-2", 375, 701, [] {
                                             return scene([](AccountContext) {
                                                 auto screen =
                                                     std::make_unique<AccountSignedOutScreen>(nullptr, SignUpLocation::courses);
                                                 // Positions count from 0, so 1.0 rests exactly on
                                                 // the second page.
                                                 screen->carousel().setPagePosition(1.0);
                                                 return screen;
                                             });
                                         }});

const SceneRegistrar login({"login", 375, 751,
                            [] { return scene([](AccountContext context) { return std::make_unique<LoginScreen>(context); }); }});

const SceneRegistrar loginError({"login-error", 375, 751, [] {
                                     return scene([](AccountContext context) {
                                         auto screen = std::make_unique<LoginScreen>(context);
                                         screen->form().emailField().editor().setText("drummer@example.com");
                                         screen->form().passwordField().editor().setText("wrong-password");
                                         // Set by hand: no sign-in is attempted, so the refusal
                                         // shows without a server to give it.
                                         screen->form().banner().setState(FormValidationState::passwordInvalid);
                                         return screen;
                                     });
                                 }});

const SceneRegistrar registerTerms({"register-terms", 375, 751, [] {
                                        return scene([](AccountContext context) {
                                            auto screen = std::make_unique<CreateAccountScreen>(context);
                                            screen->form().nameField().editor().setText("Jo Drummer");
                                            screen->form().emailField().editor().setText("jo@example.com");
                                            screen->form().passwordField().editor().setText("a-long-password");
                                            // The fields are filled first, so that the terms are
                                            // what is left to refuse.
                                            static_cast<void>(
                                                screen->form().registerAccount());  // the terms are not accepted: nothing is sent
                                            return screen;
                                        });
                                    }});

const SceneRegistrar codePartial({"code-partial", 375, 500, [] {
                                      return scene([](AccountContext context) {
                                          auto view = std::make_unique<CodeFormView>(context);
                                          view->form_.codeBoxes().verifyCodeUpdated(1, "123");
                                          return view;
                                      });
                                  }});

const SceneRegistrar codeError({"code-error", 375, 560, [] {
                                    return scene([](AccountContext context) {
                                        auto view = std::make_unique<CodeFormView>(context);
                                        view->form_.codeBoxes().verifyCodeUpdated(1, "12");
                                        // Has to follow the partial code, so that there are two
                                        // characters to refuse. It still runs inside `make`,
                                        // before the scene settles.
                                        static_cast<void>(view->form_.verify());  // incomplete: refused here
                                        return view;
                                    });
                                }});

class BannerView : public juce::Component {
public:
    BannerView()
        : banner_(
              ValidationState::error, [] {}, [] {})
    {
        addAndMakeVisible(banner_);
        // The height can change with the state, and the banner does not resize itself here. Set in
        // the constructor, this is in place before the scene calls setState().
        banner_.onHeightChanged = [this] { resized(); };
    }
    // A margin of 16 at each side: at width 375 the banner gets 343, and its height is asked for
    // that same width.
    void resized() override { banner_.setBounds(16, 16, getWidth() - 32, banner_.heightForWidth(getWidth() - 32)); }
    ValidationWidget banner_;
};

const SceneRegistrar bannerNotVerified({"banner-email-not-verified", 375, 110, [] {
                                            return scene([](AccountContext) {
                                                auto view = std::make_unique<BannerView>();
                                                view->banner_.setState(FormValidationState::emailNotVerified);
                                                return view;
                                            });
                                        }});

}  // namespace
}  // namespace kelvanto::scenes
