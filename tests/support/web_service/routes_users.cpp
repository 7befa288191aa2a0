// "/users/self": the signed-in account's profile, selected kit and picture.
#include "support/test_web_service.h"
#include "web_service/route_groups.h"

namespace kelvanto::testing {

namespace {

// Counted in UTF-16 units by utf16Length, while the username limit below is compared with size()
// and so counts bytes. Both limits are inclusive.
constexpr std::size_t longestName = 50;
constexpr std::size_t longestUsername = 30;
// 1048576 bytes; a picture of exactly this size is still accepted.
constexpr std::size_t largestPicture = 1024 * 1024;

// A text's length as the app counts it: UTF-16 code units (a UTF-8 lead byte opens one character,
// a four-byte one a pair).
std::size_t utf16Length(const std::string& text)
{
    std::size_t length = 0;
    // The bytes must be unsigned, or those from 0x80 up could be negative and the comparison with
    // 0xF0 would fail. The two bytes C3 A9 of an accented e count 1 + 0 = 1, and a four-byte emoji
    // counts 2.
    for (const unsigned char byte : text)
        length += (byte & 0xC0) == 0x80 ? 0 : (byte >= 0xF0 ? 2 : 1);
    return length;
}

// The routes that change the profile answer with the whole of it, so the app gets the new state
// without asking again.
ServiceAnswer userAnswer(const ServiceUser& user)
{
    return ServiceAnswer::json(user.toUserResponse());
}

// Drops the account's uploaded picture, if any.
void forgetPicture(ServiceContent& content, const ServiceUser& user)
{
    if (!user.profilePictureUrl)
        return;
    // The address is the base URL followed by the path, while the pictures are stored under the
    // path alone, so the base has to be cut off. An address without this part has nothing stored
    // and is left alone.
    const auto path = user.profilePictureUrl->find("/pictures/");
    if (path != std::string::npos)
        content.pictures.erase(user.profilePictureUrl->substr(path));
}

}  // namespace

void addUserRoutes(TestWebService& service)
{
    service.route("GET", "/users/self", Access::authenticated, [](ServiceRequest& request) { return userAnswer(*request.user); });

    service.route("PUT", "/users/self", Access::authenticated, [](ServiceRequest& request) {
        const Json body = request.body();
        // Both keys must be there, but a value that is not a string, such as null, leaves that
        // field as it is.
        if (!body.is_object() || !body.contains("newName") || !body.contains("newUsername"))
            return ServiceAnswer::error(400, "form-missing-fields");
        const Json& name = body["newName"];
        const Json& username = body["newUsername"];
        // The name is only checked here and written near the end, because the username can still
        // be refused. An error therefore leaves both fields unchanged.
        if (name.is_string()) {
            if (name.get<std::string>().empty())
                return ServiceAnswer::error(400, "name-missing");
            if (utf16Length(name.get<std::string>()) > longestName)
                return ServiceAnswer::error(400, "name-too-long");
        }
        if (username.is_string()) {
            const auto text = username.get<std::string>();
            if (text.size() > longestUsername)
                return ServiceAnswer::error(400, "username-too-long");
            // The slash matters beyond looks: the username becomes part of the picture's path, and
            // the route that serves pictures matches a single segment without slashes.
            if (text.empty() || text.find_first_of(" @/") != std::string::npos)
                return ServiceAnswer::error(400, "username-invalid");
            // The player's own account is left out of the comparison, so sending the present
            // username again is accepted.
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
        // Only a JSON integer will do; "3" as text and 3.0 are both refused.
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
        // A part without data is treated like a missing one.
        if (picture == request.recorded.parts.end() || picture->data.empty())
            return ServiceAnswer::error(400, "input-none");
        if (picture->data.size() > largestPicture)
            return ServiceAnswer::error(413, "file-too-large");
        // Comes after the checks, so a refused upload keeps the old picture, and before the new
        // address is set, because the old one is needed to find what to drop.
        forgetPicture(request.content, *request.user);
        // A new address for every upload, as a web service with a picture cache in front does.
        const std::string path =
            "/pictures/" + request.user->username + "-" + std::to_string(++request.content.picturesUploaded) + ".jpg";
        // The key is the path without the base URL, just as the picture route receives it. The
        // thumbnail gets the same address, as no smaller picture is made.
        request.content.pictures[path] = picture->data;
        request.user->profilePictureUrl = request.baseUrl + path;
        request.user->profileThumbnailUrl = request.baseUrl + path;
        return userAnswer(*request.user);
    });

    service.route("DELETE", "/users/self/profile", Access::authenticated, [](ServiceRequest& request) {
        // Must run before the reset, which would take away the address that leads to the stored
        // picture. Without a picture nothing happens, and the answer is the same.
        forgetPicture(request.content, *request.user);
        request.user->profilePictureUrl.reset();
        request.user->profileThumbnailUrl.reset();
        return userAnswer(*request.user);
    });

    // The uploaded pictures, open to anyone who has the address.
    service.route("GET", "/pictures/[^/]+", Access::open, [](ServiceRequest& request) {
        // An address given out before a later upload or a deletion finds nothing here and gets a
        // 404, since its picture has been dropped.
        const auto found = request.content.pictures.find(request.recorded.path);
        if (found == request.content.pictures.end())
            return ServiceAnswer::error(404, "not-found");
        return ServiceAnswer::bytes(found->second, "image/jpeg");
    });
}

}  // namespace kelvanto::testing
