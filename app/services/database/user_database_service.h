#pragma once
// The signed-in user in the local database: the users row read and written, the web service's
// kit id turned into the local one, the player's kit choice stored and loaded into the host, and
// the sign-out reset. It is the only writer of the users table besides the emptying of the tables.

#include "models/database/user.h"
#include "models/requests/drum_kit_user_update_request.h"
#include "models/responses/json_fields.h"
#include "runtime/Task.h"
#include "services/account_holders.h"

#include <optional>
#include <string>

namespace kelvanto {

class UserDatabaseService {
public:
    // The preset name the notes holder gets when no kit is selected.
    static constexpr const char* defaultPresetName = "Standard";

    // The stored user (the first users row), or nothing when signed out.
    static runtime::Task<std::optional<User>> getUserFromDatabase();

    // Stores a newly registered user from the registration's answer (a RegisterResponse body):
    // the name and e-mail given, verified as the answer says, created now, no kit selected. The
    // new row replaces any row an earlier registration left, so that "the stored user" is this
    // one. Completes with the answer's verified flag.
    static runtime::Task<bool> insertUser(Json registerBody, std::string name, std::string email);

    // Stores the web service's user body (a UserResponse): its selected kit's web id becomes the
    // local id of the stored kit with that backend id, or NULL when none has it; the row is
    // inserted when there is none and updated otherwise. Starts the holder update without
    // waiting for it. Completes with the converted user, which still carries the web kit id.
    static runtime::Task<User> handleUserResponse(UserHolder& userHolder, DrumKitHolder* drumKitHolder,
                                                  PresetNameHolder* notesHolder, Json body);

    // Hands the stored user to the holders: the user holder gets the row, the drum kit holder
    // selects the row's kit (the kit with preset 1 when signed out), and the notes holder gets
    // the selected kit's name. Absent drum kit or notes holders are skipped.
    static runtime::Task<void> updateUserModel(UserHolder& userHolder, DrumKitHolder* drumKitHolder,
                                               PresetNameHolder* notesHolder);

    // Stores the player's kit choice (the kit with the request's web id) as the users rows'
    // selection and loads that kit into the host. A web id that no stored kit has changes
    // nothing. Completes with whether the kit was found (and so sent to the host).
    static runtime::Task<bool> updateUserDrumKit(UserHolder& userHolder, DrumKitHolder& drumKitHolder,
                                                 PresetNameHolder& notesHolder, DrumKitUserUpdateRequest request,
                                                 bool adjustedJazzKit = false);

    // The sign-out reset: forgets the token set (in the credential store and the web client's
    // token headers) before anything else, empties the account's tables and its queue of unsent
    // requests and writes the built-in kit back, forgets every preference and every picture from
    // the web service (memory and disk), empties the holders, and loads the built-in kit into the
    // host. The electronic kits' assignments stay. Each step runs whatever became of the others;
    // preferences that cannot be written are only logged.
    // With keepPreferences, the preferences stay: the undoing of a sign-in that failed part way,
    // which must not take the device settings kept from before it.
    static runtime::Task<void> clearUserState(UserHolder& userHolder, DrumKitHolder& drumKitHolder, bool keepPreferences = false);

    // Sends the selected kit (from the users table, the built-in kit when none) to the host: its
    // instrument list, then its pads, then the reverb.
    static runtime::Task<void> loadSelectedDrumKitIntoHost(bool adjustedJazzKit = false);
};

}  // namespace kelvanto
