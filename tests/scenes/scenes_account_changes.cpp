// The account pages that change an account: the forgotten password's first two steps and its
// completion, the profile without and with a picture, the change of e-mail address, the change of
// password with different new passwords, the deletion page and its completion, the sign-up
// screen of the kit button, and the profile picture in motion: fading in over the placeholder, and
// halfway on its way to the full-screen view; names in Chinese, Greek and Cyrillic on the profile,
// a Greek name too long for its field, and the picture sheet saying why a file was refused.
#include "scene_registry.h"

#include "runtime/AppScope.h"
#include "runtime/ManualScheduler.h"
#include "screens/account/change_email_screen.h"
#include "screens/account/change_password_screen.h"
#include "screens/account/delete_account_screen.h"
#include "screens/account/edit_account_verify_screen.h"
#include "screens/account/forgot_password_screen.h"
#include "screens/account/profile_picture_sheet.h"
#include "screens/account/profile_screen.h"
#include "screens/account/sign_up_modal_screen.h"
#include "services/images/network_image_cache.h"
#include "state/user_model.h"
#include "support/mouse_events.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/page_routes.h"

namespace kelvanto::scenes {
namespace {

constexpr const char* pictureUrl = "http://127.0.0.1:9/pictures/dana-1.jpg";

User storedUser(bool withPicture)
{
    User user;
    user.id = 1;
    user.name = "Dana Drummer";
    user.username = "dana";
    user.email = "drummer@example.com";
    user.verified = 1;
    if (withPicture)
        user.profilePictureUrl = pictureUrl;
    return user;
}

// A picture drawn here: a warm disc on teal, as a photo of the player might look.
juce::Image drawnPortrait()
{
    juce::Image picture(juce::Image::RGB, 240, 240, true);
    juce::Graphics g(picture);
    g.fillAll(juce::Colour(0xFF2A9D8F));
    g.setColour(juce::Colour(0xFFF4A261));
    g.fillEllipse(60.0f, 40.0f, 120.0f, 120.0f);
    g.fillRoundedRectangle(30.0f, 170.0f, 180.0f, 100.0f, 50.0f);
    return picture;
}

// A page over a scope of its own holding the stored user, with animations settled on a manual clock.
// `then`, when given, runs once the page has settled, to catch a moment of what happens next.
using Then = std::function<void(juce::Component& page, runtime::AppScope& scope, runtime::ManualScheduler& clock)>;

class ChangeScene : public juce::Component {
public:
    template <typename Make>
    ChangeScene(std::optional<User> user, Make make, Then then = {})
        : then_(std::move(then))
    {
        if (user) {
            NetworkImageCache::Settings settings;
            settings.folder = std::filesystem::path(folder_.getFile().getFullPathName().toStdString());
            settings.trustedOrigin = [] { return std::string("http://127.0.0.1:9"); };
            images_ = std::make_unique<ScopedNetworkImageCache>(settings);
            images_->cache().remember(pictureUrl, drawnPortrait());
        }
        scope_.add(std::make_shared<UserModel>(user));
        const runtime::ScopedTaskScheduler clock(clock_);
        page_ = make(AccountContext{scope_});
        addAndMakeVisible(*page_);
    }
    void resized() override
    {
        const runtime::ScopedTaskScheduler clock(clock_);
        page_->setBounds(getLocalBounds());
        for (int i = 0; i < 30; ++i) {
            clock_.advance(runtime::Milliseconds(50));
            clock_.frame();
        }
        page_->setBounds(getLocalBounds());
        if (auto then = std::exchange(then_, {}))
            then(*page_, scope_, clock_);
    }
    void paint(juce::Graphics& g) override { g.fillAll(Theme::pageBackground); }

private:
    Then then_;
    juce::TemporaryFile folder_;
    std::unique_ptr<ScopedNetworkImageCache> images_;
    runtime::ManualScheduler clock_;
    runtime::AppScope scope_;
    std::unique_ptr<juce::Component> page_;
};

template <typename Make> std::unique_ptr<juce::Component> scene(std::optional<User> user, Make make, Then then = {})
{
    return std::make_unique<ChangeScene>(std::move(user), make, std::move(then));
}

void frameAfter(runtime::ManualScheduler& clock, int ms)
{
    clock.advance(runtime::Milliseconds(ms));
    clock.frame();
}

const SceneRegistrar forgotStep1({"forgot-step1", 375, 751, [] {
                                      return scene(std::nullopt, [](AccountContext context) {
                                          return std::make_unique<ForgotPasswordScreen>(context, "drummer@example.com");
                                      });
                                  }});

const SceneRegistrar forgotStep2({"forgot-step2", 375, 751, [] {
                                      return scene(std::nullopt, [](AccountContext context) {
                                          auto screen = std::make_unique<ForgotPasswordScreen>(context, "drummer@example.com");
                                          screen->flow().vidReceived("vid");
                                          return screen;
                                      });
                                  }});

const SceneRegistrar forgotComplete({"forgot-complete", 375, 751, [] {
                                         return scene(std::nullopt, [](AccountContext) {
                                             return std::make_unique<ForgotPasswordCompleteScreen>();
                                         });
                                     }});

const SceneRegistrar profileNoPicture({"profile-no-picture", 375, 751, [] {
                                           return scene(storedUser(false), [](AccountContext context) {
                                               return std::make_unique<ProfileScreen>(context);
                                           });
                                       }});

const SceneRegistrar profilePicture({"profile-picture", 375, 751, [] {
                                         return scene(storedUser(true), [](AccountContext context) {
                                             return std::make_unique<ProfileScreen>(context);
                                         });
                                     }});

// Names in scripts the app's font lacks (drawn with a system font) and in one it has.
User namedUser(const char* utf8Name)
{
    auto user = storedUser(false);
    user.name = utf8Name;
    return user;
}

const SceneRegistrar profileNameChinese({"profile-name-chinese", 375, 751, [] {
                                             return scene(namedUser("\u738B\u5C0F\u660E"), [](AccountContext context) {
                                                 return std::make_unique<ProfileScreen>(context);
                                             });
                                         }});

const SceneRegistrar profileNameGreek(
    {"profile-name-greek", 375, 751, [] {
         return scene(namedUser("\u0393\u03B9\u03CE\u03C1\u03B3\u03BF\u03C2 \u0396\u03B1\u03C7\u03B1\u03C1\u03AF\u03BF\u03C5"),
                      [](AccountContext context) { return std::make_unique<ProfileScreen>(context); });
     }});

const SceneRegistrar profileNameCyrillic(
    {"profile-name-cyrillic", 375, 751, [] {
         return scene(namedUser("\u0415\u0432\u0433\u0435\u043D\u0438\u044F \u0418\u0432\u0430\u043D\u043E\u0432\u0430"),
                      [](AccountContext context) { return std::make_unique<ProfileScreen>(context); });
     }});

// A name longer than its field: its start, with an ellipsis at its end, while the field is not edited.
const SceneRegistrar profileNameLongGreek(
    {"profile-name-long-greek", 375, 751, [] {
         return scene(namedUser("\u0391\u03BB\u03B5\u03BE\u03AC\u03BD\u03B4\u03C1\u03B1 "
                                "\u03A0\u03B1\u03C0\u03B1\u03B4\u03BF\u03C0\u03BF\u03CD\u03BB\u03BF\u03C5-"
                                "\u03A7\u03B1\u03C4\u03B6\u03B7\u03B3\u03B5\u03C9\u03C1\u03B3\u03AF\u03BF\u03C5"),
                      [](AccountContext context) { return std::make_unique<ProfileScreen>(context); });
     }});

// The name edited in place and not saved yet: the row's dot and the dotted lines under the values.
const SceneRegistrar profileUnsavedEdit({"profile-unsaved-edit", 375, 751, [] {
                                             return scene(
                                                 storedUser(false),
                                                 [](AccountContext context) { return std::make_unique<ProfileScreen>(context); },
                                                 [](juce::Component& page, runtime::AppScope&, runtime::ManualScheduler&) {
                                                     auto& profile = dynamic_cast<ProfileScreen&>(page).content();
                                                     profile.nameField().editor().setText(profile.nameField().text() + "s", true);
                                                 });
                                         }});

// The picture just stored (an upload), 50 ms into its fade over the placeholder.
const SceneRegistrar profilePictureFade({"profile-picture-fade-50ms", 375, 751, [] {
                                             return scene(
                                                 storedUser(false),
                                                 [](AccountContext context) { return std::make_unique<ProfileScreen>(context); },
                                                 [](juce::Component&, runtime::AppScope& scope, runtime::ManualScheduler& clock) {
                                                     const runtime::ScopedTaskScheduler scoped(clock);
                                                     scope.get<UserModel>().setUser(storedUser(true));
                                                     frameAfter(clock, 0);
                                                     frameAfter(clock, 50);
                                                 });
                                         }});

// The profile as the first page of a navigator, for what opens over it.
std::unique_ptr<juce::Component> profileOnNavigator(AccountContext context)
{
    auto navigator = std::make_unique<Navigator>();
    navigator->setInitialRoute(std::make_unique<CrossDissolveRoute>(std::make_unique<ProfileScreen>(context)));
    return navigator;
}

// The profile's column on such a navigator, while it is the page on top.
ProfileColumn& profileOn(juce::Component& navigator)
{
    return dynamic_cast<ProfileScreen&>(dynamic_cast<Navigator&>(navigator).topRoute()->page()).content();
}

// The picture tapped on the profile page, halfway (250 ms) to the full-screen view.
const SceneRegistrar
    profileDetailTransition({"profile-detail-transition-mid", 375, 751, [] {
                                 return scene(storedUser(true), profileOnNavigator,
                                              [](juce::Component& page, runtime::AppScope&, runtime::ManualScheduler& clock) {
                                                  const runtime::ScopedTaskScheduler scoped(clock);
                                                  auto& picture = profileOn(page).picture();
                                                  const auto centre = picture.getLocalBounds().getCentre().toFloat();
                                                  picture.mouseDown(testing::mouseEventAt(picture, centre));
                                                  picture.mouseUp(testing::mouseEventAt(picture, centre));
                                                  frameAfter(clock, 0);
                                                  frameAfter(clock, 250);
                                              });
                             }});

// The picture sheet over the profile, after a chosen file was refused as too large: its message
// above the rows.
const SceneRegistrar profilePictureSheetRefused(
    {"profile-picture-sheet-refused", 375, 751, [] {
         return scene(storedUser(true), profileOnNavigator,
                      [](juce::Component& page, runtime::AppScope& scope, runtime::ManualScheduler& clock) {
                          const runtime::ScopedTaskScheduler scoped(clock);
                          static_cast<void>(ProfilePictureSheet::changeProfilePicture(profileOn(page), AccountContext{scope}));
                          for (int i = 0; i < 8; ++i)
                              frameAfter(clock, 50);
                          auto& sheet = dynamic_cast<ProfilePictureSheet&>(dynamic_cast<Navigator&>(page).topRoute()->page());
                          sheet.showMessage(ProfilePictureSheet::tooLargePictureMessage());
                          frameAfter(clock, 50);
                      });
     }});

const SceneRegistrar changeEmail({"change-email", 375, 751, [] {
                                      return scene(storedUser(false), [](AccountContext context) {
                                          auto screen = std::make_unique<ChangeEmailScreen>(context);
                                          screen->form().newField().editor().setText("drums@example.com");
                                          return screen;
                                      });
                                  }});

const SceneRegistrar changePasswordMismatch({"change-password-mismatch", 375, 751, [] {
                                                 return scene(storedUser(false), [](AccountContext context) {
                                                     auto screen = std::make_unique<ChangePasswordScreen>(context);
                                                     auto& form = screen->form();
                                                     form.oldPassword().field.editor().setText("correct-horse-1");
                                                     form.newPassword().field.editor().setText("new-password-1");
                                                     form.repeatPassword().field.editor().setText("new-password-2");
                                                     static_cast<void>(
                                                         form.changePassword());  // different: refused here, nothing sent
                                                     return screen;
                                                 });
                                             }});

const SceneRegistrar deleteConfirm({"delete-confirm", 375, 751, [] {
                                        return scene(storedUser(false), [](AccountContext context) {
                                            return std::make_unique<DeleteAccountScreen>(context);
                                        });
                                    }});

const SceneRegistrar deleteComplete({"delete-complete", 375, 751, [] {
                                         return scene(std::nullopt, [](AccountContext context) {
                                             return std::make_unique<EditAccountCompleteScreen>(context,
                                                                                                EditProfileType::deleteAccount);
                                         });
                                     }});

const SceneRegistrar signUpModal({"sign-up-modal", 375, 751, [] {
                                      return scene(std::nullopt,
                                                   [](AccountContext) { return std::make_unique<SignUpModalScreen>(); });
                                  }});

}  // namespace
}  // namespace kelvanto::scenes
