// The app shell's small holders: the user (signed in, verified), the selected tab, the onboarding
// flags and the permission flag, and whom each change notifies.
#include "account_data/account_test_support.h"

#include "state/onboarding_model.h"
#include "state/permission_model.h"
#include "state/tab_bar_model.h"
#include "state/user_model.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

// Supplies the database for the test that reads the users table. The other tests here build their
// holders directly and need no storage.
class UserModelTest : public AccountDataTest {};

TEST_F(UserModelTest, EmptyUsersTableGivesNobodyAndAStoredRowItsVerifiedFlag)
{
    // An empty table still gives a model, only without a user, and asking it for the verified flag
    // answers false instead of failing.
    const auto signedOut = awaitResult(UserModel::create());
    EXPECT_FALSE(signedOut->user().has_value());
    EXPECT_FALSE(signedOut->isVerified());

    const struct {
        int verified;
        bool isVerified;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        // Removes the row of the case before, so that the model can only find the one with this
        // case's flag.
        database->execute("DELETE FROM users");
        database->execute("INSERT INTO users (name, verified) VALUES ('Drummer', ?)", {c.verified});
        // Created anew in each case, because the user is read from the table at creation.
        const auto model = awaitResult(UserModel::create());
        ASSERT_TRUE(model->user().has_value());
        EXPECT_EQ(model->isVerified(), c.isVerified) << "verified " << c.verified;
    }
}

// The user stores verified as a number, and 1 reads as true. Setting and clearing notify once
// each, which gives two.
TEST(UserModelChanges, SetAndClearNotify)
{
    UserModel model;
    int notified = 0;
    const auto subscription = model.addListener([&] { ++notified; });
    User user;
    user.verified = 1;
    model.setUser(user);
    EXPECT_TRUE(model.isVerified());
    model.clear();
    EXPECT_FALSE(model.user().has_value());
    EXPECT_EQ(notified, 2);
}

// One counter serves all three holders: two tab changes make 2, starting the presentation adds
// nothing, the two finishing calls make 4 and the permission makes 5.
TEST(ShellHolders, EveryChangeNotifiesExceptTheStartOfTheOnboardingPresentation)
{
    TabBarModel tabs;
    OnboardingModel onboarding;
    PermissionModel permission;
    int notified = 0;
    const auto a = tabs.addListener([&] { ++notified; });
    const auto b = onboarding.addListener([&] { ++notified; });
    const auto c = permission.addListener([&] { ++notified; });

    EXPECT_EQ(tabs.selectedTabBar(), 0);
    tabs.changeSelectedTabBar(0);
    EXPECT_EQ(notified, 1) << "the selected tab again still notifies";
    tabs.changeSelectedTabBar(3);
    EXPECT_EQ(tabs.selectedTabBar(), 3);

    onboarding.startPresentingOnboarding();
    EXPECT_TRUE(onboarding.startedPresentingOnboarding());
    // Still 2: the start sets its flag silently, so widgets that listen are not told of it.
    EXPECT_EQ(notified, 2);
    onboarding.finishAuthOnboarding();
    onboarding.finishPresentingOnboarding();
    EXPECT_TRUE(onboarding.finishedAuthOnboarding() && onboarding.finishedPresentingOnboarding());

    EXPECT_FALSE(permission.permissionGranted());
    permission.setPermissionGranted(true);
    EXPECT_TRUE(permission.permissionGranted());
    EXPECT_EQ(notified, 5);
}

}  // namespace
}  // namespace kelvanto::testing
