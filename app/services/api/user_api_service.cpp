#include "services/api/user_api_service.h"

#include "services/api/api_client.h"
#include "services/api/courses_api_service.h"
#include "services/api/drum_kit_api_service.h"
#include "services/api/handle_api_error.h"
#include "services/api/library_api_service.h"
#include "services/database/user_database_service.h"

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

}  // namespace

runtime::Task<User> UserApiService::getUser(UserHolder& userHolder, DrumKitHolder* drumKitHolder, PresetNameHolder* notesHolder)
{
    return storeUserFrom(authClient().get(userPath), userHolder, drumKitHolder, notesHolder);
}

runtime::Task<User> UserApiService::updateUser(UserHolder& userHolder, DrumKitHolder* drumKitHolder,
                                               PresetNameHolder* notesHolder, UpdateUserRequest request)
{
    return storeUserFrom(authClient().put(userPath, request.toJson()), userHolder, drumKitHolder, notesHolder);
}

runtime::Task<void> UserApiService::updateUserDrumKit(UserHolder& userHolder, DrumKitHolder* drumKitHolder,
                                                      PresetNameHolder* notesHolder, DrumKitUserUpdateRequest request)
{
    auto response =
        co_await withApiErrors(authClient().put("/users/self/drumkit", request.toJson()), FailedRequestType::updateUserDrumKit);
    if (response.status == 200)
        co_await UserDatabaseService::handleUserResponse(userHolder, drumKitHolder, notesHolder, std::move(response.data));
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
    co_await LibraryApiService::getLibraries();
    co_await DrumKitApiService::getDrumKits(drumKitHolder);
    co_await getUser(userHolder, &drumKitHolder, notesHolder);
    co_await CoursesApiService::getCourses(courseHolder);
}

}  // namespace kelvanto
