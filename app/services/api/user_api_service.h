#pragma once
// The signed-in player's own record on the web service: read, name and username changed, profile
// picture uploaded and removed, kit selection sent; and the full download of the account's data
// after sign-in and at start-up. Every answer that carries the user goes to the user store, which
// writes the users row and updates the holders.

#include "models/database/user.h"
#include "models/requests/drum_kit_user_update_request.h"
#include "models/requests/update_user_request.h"
#include "runtime/Task.h"
#include "services/account_holders.h"
#include "services/api/http_request.h"

#include <string>

namespace kelvanto {

class UserApiService {
public:
    // The multipart part that carries the profile picture, and its content type.
    static constexpr const char* picturePartName = "picture";
    static constexpr const char* pictureContentType = "image/jpeg";

    // GET "/users/self".
    static runtime::Task<User> getUser(UserHolder& userHolder, DrumKitHolder* drumKitHolder, PresetNameHolder* notesHolder);

    // PUT "/users/self" with the changed name or username.
    static runtime::Task<User> updateUser(UserHolder& userHolder, DrumKitHolder* drumKitHolder, PresetNameHolder* notesHolder,
                                          UpdateUserRequest request);

    // PUT "/users/self/drumkit" with the selected kit's web id; the answer's user is stored only
    // when the status is exactly 200. The change's request was queued with the local choice
    // (kitChoiceUpload): it is sent now, or after the older choices still waiting in the queue.
    // Without a response it stays queued and the call fails with "network-issue".
    static runtime::Task<void> updateUserDrumKit(UserHolder& userHolder, DrumKitHolder* drumKitHolder,
                                                 PresetNameHolder* notesHolder, DrumKitUserUpdateRequest request);
    // The request updateUserDrumKit sends, as the offline queue stores it.
    static RequestOptions kitChoiceUpload(const DrumKitUserUpdateRequest& request);

    // POST "/users/self/profile" with the picture's bytes as the multipart part "picture".
    static runtime::Task<void> uploadPhoto(UserHolder& userHolder, DrumKitHolder* drumKitHolder, PresetNameHolder* notesHolder,
                                           std::string imageBytes);

    // DELETE "/users/self/profile".
    static runtime::Task<void> removePhoto(UserHolder& userHolder, DrumKitHolder* drumKitHolder, PresetNameHolder* notesHolder);

    // Refills the local database from the web service, each step after the one before: first the
    // account's changes still waiting in the offline queue are sent, then come the sound
    // libraries, the kits, the user (whose selected kit is then found among the stored kits) and
    // the course catalogue. The first failing step ends it with its failure; what the earlier
    // steps stored stays.
    static runtime::Task<void> fetchAllData(UserHolder& userHolder, DrumKitHolder& drumKitHolder, PresetNameHolder* notesHolder,
                                            CourseHolder& courseHolder);
};

}  // namespace kelvanto
