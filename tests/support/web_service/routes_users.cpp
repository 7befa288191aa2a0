// "/users/self": the signed-in account's profile, selected kit and picture.
#include "support/test_web_service.h"
#include "web_service/route_groups.h"

namespace kelvanto::testing {

namespace {

constexpr std::size_t longestName = 50;
constexpr std::size_t longestUsername = 30;
constexpr std::size_t largestPicture = 1024 * 1024;

ServiceAnswer userAnswer(const ServiceUser& user) { return ServiceAnswer::json(user.toUserResponse()); }

}  // namespace

void addUserRoutes(TestWebService& service)
{
    service.route("GET", "/users/self", Access::authenticated, [](ServiceRequest& request) { return userAnswer(*request.user); });

    service.route("PUT", "/users/self", Access::authenticated, [](ServiceRequest& request) {
        const Json body = request.body();
        if (!body.is_object() || !body.contains("newName") || !body.contains("newUsername"))
            return ServiceAnswer::error(400, "form-missing-fields");
        const Json& name = body["newName"];
        const Json& username = body["newUsername"];
        if (name.is_string()) {
            if (name.get<std::string>().empty())
                return ServiceAnswer::error(400, "name-missing");
            if (name.get<std::string>().size() > longestName)
                return ServiceAnswer::error(400, "name-too-long");
        }
        if (username.is_string()) {
            const auto text = username.get<std::string>();
            if (text.size() > longestUsername)
                return ServiceAnswer::error(400, "username-too-long");
            if (text.empty() || text.find_first_of(" @/") != std::string::npos)
                return ServiceAnswer::error(400, "username-invalid");
            for (const auto& other : request.content.users)
                if (other.username == text && other.email != request.user->email)
                    return ServiceAnswer::error(409, "username-exists");
            request.user->username = text;
        }
        if (name.is_string())
            request.user->name = name.get<std::string>();
        return userAnswer(*request.user);
    });

    service.route("PUT", "/users/self/drumkit", Access::authenticated, [](ServiceRequest& request) {
        const Json body = request.body();
        if (!body.is_object() || !body.contains("id") || !body["id"].is_number_integer())
            return ServiceAnswer::error(400, "form-missing-fields");
        const auto id = body["id"].get<std::int64_t>();
        if (request.content.findDrumKit(id) == nullptr)
            return ServiceAnswer::error(400, "id-invalid");
        request.user->selectedDrumKitId = id;
        return userAnswer(*request.user);
    });

    service.route("POST", "/users/self/profile", Access::authenticated, [](ServiceRequest& request) {
        const auto picture = std::find_if(request.recorded.parts.begin(), request.recorded.parts.end(),
                                          [](const RecordedPart& part) { return part.name == "picture"; });
        if (picture == request.recorded.parts.end() || picture->data.empty())
            return ServiceAnswer::error(400, "input-none");
        if (picture->data.size() > largestPicture)
            return ServiceAnswer::error(413, "file-too-large");
        request.user->profilePictureUrl = request.baseUrl + "/pictures/" + request.user->username + ".jpg";
        request.user->profileThumbnailUrl = request.baseUrl + "/pictures/" + request.user->username + "-small.jpg";
        return userAnswer(*request.user);
    });

    service.route("DELETE", "/users/self/profile", Access::authenticated, [](ServiceRequest& request) {
        request.user->profilePictureUrl.reset();
        request.user->profileThumbnailUrl.reset();
        return userAnswer(*request.user);
    });
}

}  // namespace kelvanto::testing
