// The app's own web service client must end when JUCE shuts down, while the message manager its
// IO thread posts completions to still exists, and not linger until the process exits.
#include "services/api/api_client.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace kelvanto::testing {
namespace {

TEST(AppApiClientShutdown, TheAppClientIsDeletedWithJuceBeforeTheMessageManager)
{
    // The sign-out reset's captured state lives exactly as long as the client holding it.
    auto sentinel = std::make_shared<int>(0);
    const std::weak_ptr<int> clientAlive = sentinel;
    ApiClient::instance().setSignOutReset([sentinel] { return runtime::Task<void>{}; });
    sentinel.reset();
    ASSERT_FALSE(clientAlive.expired());

    // What JUCE's shutdown runs just before it deletes the message manager.
    juce::DeletedAtShutdown::deleteAll();

    EXPECT_TRUE(clientAlive.expired());
    ASSERT_NE(juce::MessageManager::getInstanceWithoutCreating(), nullptr);

    // A later use builds a fresh client rather than touching the deleted one.
    EXPECT_FALSE(ApiClient::instance().signOutReset());
}

}  // namespace
}  // namespace kelvanto::testing
