// The account pages that change an account: the forgotten password's first two steps and its
// completion, the profile without and with a picture, the change of e-mail address, the change of
// password with different new passwords, the deletion page and its completion, and the sign-up
// screen of the kit button.
#include "scene_registry.h"

#include "runtime/AppScope.h"
#include "runtime/ManualScheduler.h"
#include "screens/account/change_email_screen.h"
#include "screens/account/change_password_screen.h"
#include "screens/account/delete_account_screen.h"
#include "screens/account/edit_account_verify_screen.h"
#include "screens/account/forgot_password_screen.h"
#include "screens/account/profile_screen.h"
#include "screens/account/sign_up_modal_screen.h"
#include "services/images/network_image_cache.h"
#include "state/user_model.h"
#include "utils/styles/theme.h"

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
class ChangeScene : public juce::Component {
public:
    template <typename Make>
    ChangeScene(std::optional<User> user, Make make)
    {
        if (user && user->profilePictureUrl) {
            NetworkImageCache::Settings settings;
            settings.folder = std::filesystem::path(folder_.getFile().getFullPathName().toStdString());
            settings.trustedOrigin = [] { return std::string("http://127.0.0.1:9"); };
            images_ = std::make_unique<ScopedNetworkImageCache>(settings);
            images_->cache().remember(*user->profilePictureUrl, drawnPortrait());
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
    }
    void paint(juce::Graphics& g) override { g.fillAll(Theme::pageBackground); }

private:
    juce::TemporaryFile folder_;
    std::unique_ptr<ScopedNetworkImageCache> images_;
    runtime::ManualScheduler clock_;
    runtime::AppScope scope_;
    std::unique_ptr<juce::Component> page_;
};

template <typename Make>
std::unique_ptr<juce::Component> scene(std::optional<User> user, Make make)
{
    return std::make_unique<ChangeScene>(std::move(user), make);
}

const SceneRegistrar forgotStep1({"forgot-step1", 375, 751, [] {
    return scene(std::nullopt, [](AccountContext context) { return std::make_unique<ForgotPasswordScreen>(context, "drummer@example.com"); });
}});

const SceneRegistrar forgotStep2({"forgot-step2", 375, 751, [] {
    return scene(std::nullopt, [](AccountContext context) {
        auto screen = std::make_unique<ForgotPasswordScreen>(context, "drummer@example.com");
        screen->flow().vidReceived("vid");
        return screen;
    });
}});

const SceneRegistrar forgotComplete({"forgot-complete", 375, 751, [] {
    return scene(std::nullopt, [](AccountContext) { return std::make_unique<ForgotPasswordCompleteScreen>(); });
}});

const SceneRegistrar profileNoPicture({"profile-no-picture", 375, 751, [] {
    return scene(storedUser(false), [](AccountContext context) { return std::make_unique<ProfileScreen>(context); });
}});

const SceneRegistrar profilePicture({"profile-picture", 375, 751, [] {
    return scene(storedUser(true), [](AccountContext context) { return std::make_unique<ProfileScreen>(context); });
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
        static_cast<void>(form.changePassword());  // different: refused here, nothing sent
        return screen;
    });
}});

const SceneRegistrar deleteConfirm({"delete-confirm", 375, 751, [] {
    return scene(storedUser(false), [](AccountContext context) { return std::make_unique<DeleteAccountScreen>(context); });
}});

const SceneRegistrar deleteComplete({"delete-complete", 375, 751, [] {
    return scene(std::nullopt,
                 [](AccountContext context) { return std::make_unique<EditAccountCompleteScreen>(context, EditProfileType::deleteAccount); });
}});

const SceneRegistrar signUpModal({"sign-up-modal", 375, 751, [] {
    return scene(std::nullopt, [](AccountContext) { return std::make_unique<SignUpModalScreen>(); });
}});

}  // namespace
}  // namespace kelvanto::scenes
