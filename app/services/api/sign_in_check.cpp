#include "services/api/sign_in_check.h"

#include "runtime/Log.h"
#include "services/api/api_client.h"
#include "services/api/tokens.h"
#include "services/database/user_database_service.h"
#include "services/platform/platform_services.h"

namespace kelvanto {

namespace {

// Why the local account has no usable token set. (No temporary lives across an await here: g++ 12
// can destroy one twice when the awaited operation suspends.)
runtime::Task<StartSignIn> whyNoTokenSet(platform::SecureStore& store)
{
    if (store.fellBackToMemory())
        co_return StartSignIn::keyringUnreachable;
    std::string key = platform::tokenStringKey;
    const bool heldForAnother = co_await store.holdsAny(std::move(key));
    co_return heldForAnother ? StartSignIn::otherServiceAddress : StartSignIn::noStoredSignIn;
}

const char* reasonOf(StartSignIn found)
{
    switch (found) {
    case StartSignIn::noStoredSignIn:
        return "the local account has no stored sign-in";
    case StartSignIn::keyringUnreachable:
        return "the keyring could not be reached, so the local account's sign-in cannot be read";
    case StartSignIn::otherServiceAddress:
        return "the stored sign-in was issued by another web service address than the one configured";
    case StartSignIn::noLocalAccount:
        return "a sign-in is stored but there is no local account";
    case StartSignIn::signedIn:
    case StartSignIn::signedOut:
        break;
    }
    return "";
}

}  // namespace

runtime::Task<StartSignIn> checkSignInAtStart(UserHolder& user, DrumKitHolder& drumKit)
{
    auto& store = platform::platformServices().secureStore;
    // A token set that does not parse cannot sign anything in: it counts as none.
    std::string address = ApiClient::instance().baseUrl();
    const std::optional<Tokens> tokens = co_await readUsableStoredTokens(std::move(address));
    const bool tokenSet = tokens.has_value();
    const std::optional<User> stored = co_await UserDatabaseService::getUserFromDatabase();
    // Only a verified account looks signed in; an unverified row is a registration waiting for its
    // code, which holds no sign-in yet.
    const bool localAccount = stored && stored->verified == 1;

    StartSignIn found = StartSignIn::signedIn;
    if (tokenSet && !stored)
        found = StartSignIn::noLocalAccount;
    else if (!tokenSet && localAccount)
        found = co_await whyNoTokenSet(store);
    else if (!tokenSet)
        found = StartSignIn::signedOut;
    if (found == StartSignIn::signedIn || found == StartSignIn::signedOut)
        co_return found;

    log::warning(juce::String("start-up: ") + reasonOf(found) + "; signing out on this computer");
    co_await UserDatabaseService::clearUserState(user, drumKit);
    co_return found;
}

}  // namespace kelvanto
