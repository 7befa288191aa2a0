#pragma once
// A sign-in is two halves: the token set stored for the web service's address and the local
// account (a verified users row). A start that finds only one of them (the token set lost with a
// keyring that cannot be reached, one issued by another address, or a database made afresh) would
// look signed in while every request is refused, or be signed in with nothing local; it signs out
// on this computer instead, and the log says why.

#include "runtime/Task.h"
#include "services/account_holders.h"

namespace kelvanto {

// What a start found.
enum class StartSignIn {
    signedIn,  // both halves
    signedOut,  // neither (a users row left by a registration still waiting for its code included)
    noStoredSignIn,  // a local account, no token set
    keyringUnreachable,  // a local account; the keyring that would hold its token set did not answer
    otherServiceAddress,  // a local account; the token set stored belongs to another address (or to none)
    noLocalAccount,  // a token set, no local account
};

// Compares the two halves for the client's web service; when only one is there, logs why and runs
// the sign-out reset with these holders. Completes with what it found.
runtime::Task<StartSignIn> checkSignInAtStart(UserHolder& user, DrumKitHolder& drumKit);

}  // namespace kelvanto
