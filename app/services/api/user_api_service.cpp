/*
 * Reads and changes the signed-in player's own account on the web service and brings the local
 * user in line with the answers. Reading, updating and both picture calls share one helper, which
 * hands the answered body to the user database service together with the holders. The kit choice
 * goes through the offline queue's sender instead, so that it cannot overtake an older queued
 * choice. The full fetch replays that queue before it loads anything.
 */
#include "services/api/user_api_service.h"

#include "models/responses/user_response.h"
#include "services/api/api_client.h"
#include "services/api/courses_api_service.h"
#include "services/api/drum_kit_api_service.h"
#include "services/api/handle_api_error.h"
#include "services/api/library_api_service.h"
#include "services/api/sync_api_service.h"
#include "services/database/sync_database_service.h"
#include "services/database/user_database_service.h"

#include <juce_core/juce_core.h>

namespace kelvanto {

namespace {

constexpr const char* userPath = "/users/self";
constexpr const char* profilePicturePath = "/users/self/profile";

HttpClient& authClient()
{
    return ApiClient::instance().authClient();
}

// Sends the call and stores the user body it answers with.
runtime::Task<User> storeUserFrom(runtime::Task<HttpResponse> call, UserHolder& userHolder, DrumKitHolder* drumKitHolder,
                                  PresetNameHolder* notesHolder)
{
    auto response = co_await withApiErrors(std::move(call));
    co_return co_await UserDatabaseService::handleUserResponse(userHolder, drumKitHolder, notesHolder, std::move(response.data));
}

// The changes the player made that the service does not have yet go first, so that the
// account's data fetched next already holds them and the screen shows what the player chose.
// While signing in nobody is stored yet: the service names the account.
runtime::Task<void> sendQueuedChangesFirst()
{
    auto account = SyncDatabaseService::signedInAccount();
    if (!account) {
        // With nobody stored and nothing queued there is no account to name, so the extra request
        // is saved.
        if ((co_await SyncDatabaseService::getErrors()).empty())
            co_return;
        try {
            // This answer is read only for its e-mail, which picks the rows to replay. Nothing of
            // it is stored, as fetchAllData gets the user again after the replay.
            const auto response = co_await withApiErrors(authClient().get(userPath));
            account = UserResponse::fromJson(response.data).email;
        } catch (const std::exception& failure) {
            juce::Logger::writeToLog(juce::String("offline request queue: the account could not be named: ") + failure.what());
            // Returning instead of failing lets the fetch go on, and the rows stay queued for a
            // later replay.
            co_return;
        }
    }
    co_await SyncApiService::syncFailedRequests(account);
}

}  // namespace

// Returns the helper's task, which holds the holders by reference, so they must live until that
// task completes.
runtime::Task<User> UserApiService::getUser(UserHolder& userHolder, DrumKitHolder* drumKitHolder, PresetNameHolder* notesHolder)
{
    return storeUserFrom(authClient().get(userPath), userHolder, drumKitHolder, notesHolder);
}

runtime::Task<User> UserApiService::updateUser(UserHolder& userHolder, DrumKitHolder* drumKitHolder,
                                               PresetNameHolder* notesHolder, UpdateUserRequest request)
{
    return storeUserFrom(authClient().put(userPath, request.toJson()), userHolder, drumKitHolder, notesHolder);
}

// sendChange finds the queued row by this method and path, so a kit choice must be queued with the
// same two, or it is sent as a request without a row.
RequestOptions UserApiService::kitChoiceUpload(const DrumKitUserUpdateRequest& request)
{
    RequestOptions upload;
    upload.method = "PUT";
    upload.path = "/users/self/drumkit";
    upload.body = request.toJson();
    return upload;
}

runtime::Task<void> UserApiService::updateUserDrumKit(UserHolder& userHolder, DrumKitHolder* drumKitHolder,
                                                      PresetNameHolder* notesHolder, DrumKitUserUpdateRequest request)
{
    auto response = co_await SyncApiService::sendChange(kitChoiceUpload(request));
    // No response means the change went out with the replay, which does not hand its answers back,
    // so there is no user body to store here.
    if (response && response->status == 200)
        co_await UserDatabaseService::handleUserResponse(userHolder, drumKitHolder, notesHolder, std::move(response->data));
}

runtime::Task<void> UserApiService::uploadPhoto(UserHolder& userHolder, DrumKitHolder* drumKitHolder,
                                                PresetNameHolder* notesHolder, std::string imageBytes)
{
    std::vector<MultipartPart> parts{{.name = picturePartName, .contentType = pictureContentType, .data = std::move(imageBytes)}};
    co_await storeUserFrom(authClient().postMultipart(profilePicturePath, std::move(parts)), userHolder, drumKitHolder,
                           notesHolder);
}

runtime::Task<void> UserApiService::removePhoto(UserHolder& userHolder, DrumKitHolder* drumKitHolder,
                                                PresetNameHolder* notesHolder)
{
    co_await storeUserFrom(authClient().del(profilePicturePath), userHolder, drumKitHolder, notesHolder);
}

runtime::Task<void> UserApiService::fetchAllData(UserHolder& userHolder, DrumKitHolder& drumKitHolder,
                                                 PresetNameHolder* notesHolder, CourseHolder& courseHolder)
{
    co_await sendQueuedChangesFirst();
    // Each step waits for the one before it, and a step that fails ends the fetch, so the later
    // ones do not run.
    co_await LibraryApiService::getLibraries();
    co_await DrumKitApiService::getDrumKits(drumKitHolder);
    co_await getUser(userHolder, &drumKitHolder, notesHolder);
    co_await CoursesApiService::getCourses(courseHolder);
}

}  // namespace kelvanto
