// AppScope: holders by type, the root's presence, and the order holders go away.
#include "runtime/AppScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvanto::runtime;

namespace {

// Checks a container that keeps one shared holder per type. Two of the holder types write a name
// into the test's vector when they are destroyed, so the vector shows both when a holder went away
// and in which order. They keep only a reference to it, so the vector must be declared before the
// scope.
struct UserHolder {
    explicit UserHolder(std::vector<std::string>& log)
        : destroyed(log)
    {
    }
    ~UserHolder() { destroyed.push_back("user"); }
    std::vector<std::string>& destroyed;
};
struct DrumKitHolder {
    explicit DrumKitHolder(std::vector<std::string>& log)
        : destroyed(log)
    {
    }
    ~DrumKitHolder() { destroyed.push_back("drum kit"); }
    std::vector<std::string>& destroyed;
};
// Never added to a scope, so it stands for the lookup that finds nothing: find returns null, get
// throws.
struct SensorsHolder {};

TEST(AppScopeTest, FindsHoldersByTypeAndRefusesASecondHolderOfOneType)
{
    std::vector<std::string> destroyed;
    AppScope scope;
    UserHolder& user = scope.add(std::make_shared<UserHolder>(destroyed));
    scope.add(std::make_shared<DrumKitHolder>(destroyed));

    EXPECT_EQ(scope.find<UserHolder>(), &user);
    EXPECT_EQ(scope.find<SensorsHolder>(), nullptr);
    EXPECT_THROW(scope.get<SensorsHolder>(), std::logic_error);
    // The temporary holder is released while the exception unwinds and logs "user" once; the
    // registered one is still alive.
    EXPECT_THROW(scope.add(std::make_shared<UserHolder>(destroyed)), std::logic_error);
    EXPECT_EQ(destroyed, std::vector<std::string>{"user"}) << "the refused holder went away at once";
}

TEST(AppScopeTest, RootIsAbsentUntilSetAndClearedWhenItsScopeGoesAway)
{
    EXPECT_EQ(AppScope::root(), nullptr);
    std::vector<std::string> destroyed;
    {
        AppScope scope;
        scope.add(std::make_shared<UserHolder>(destroyed));
        scope.add(std::make_shared<DrumKitHolder>(destroyed));
        AppScope::setRoot(&scope);
        ASSERT_EQ(AppScope::root(), &scope);
        EXPECT_NE(AppScope::root()->find<DrumKitHolder>(), nullptr);
    }
    EXPECT_EQ(AppScope::root(), nullptr);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"drum kit", "user"})) << "reverse order of registration";
}

}  // namespace
