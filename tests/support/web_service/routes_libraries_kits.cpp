// "/libraries" and "/drumkits": the sound libraries, the account's kits and their settings.
#include "support/test_web_service.h"
#include "web_service/route_groups.h"

#include <algorithm>

namespace kelvanto::testing {

namespace {

// The settings route checks this list and writes from it, so a key added here becomes required in
// every request body at once.
constexpr const char* settingKeys[] = {"leftHanded", "useHiHatGesture", "useSnareGesture", "useRideGesture"};

// An id that exists but belongs to another account gives false here, which the settings route
// answers like an unknown id.
bool ownsKit(const ServiceUser& user, std::int64_t id)
{
    return std::find(user.drumKitIds.begin(), user.drumKitIds.end(), id) != user.drumKitIds.end();
}

}  // namespace

void addLibraryAndDrumKitRoutes(TestWebService& service)
{
    service.route("GET", "/libraries", Access::authenticated,
                  [](ServiceRequest& request) { return ServiceAnswer::json(Json(request.content.libraries)); });

    service.route("GET", "/drumkits", Access::authenticated, [](ServiceRequest& request) {
        Json kits = Json::array();
        // An id in the account's list without a kit in the content is skipped, so the answer may
        // be shorter than the list. The user is read without a null check, which relies on the
        // route being Access::authenticated.
        for (const auto id : request.user->drumKitIds)
            if (const Json* kit = request.content.findDrumKit(id))
                kits.push_back(*kit);
        return ServiceAnswer::json(kits);
    });

    // Every key is sent, a null leaves that setting as it is; applyToAll changes every kit of the account.
    service.route("PUT", R"(/drumkits/(\d+)/settings)", Access::authenticated, [](ServiceRequest& request) {
        const auto id = std::stoll(request.captures[0]);
        const auto applyToAll = request.queryValue("applyToAll");
        // The parameter is required and must be spelled exactly: "True" or "1" gets a 400, as a
        // missing one does.
        if (!applyToAll || (*applyToAll != "true" && *applyToAll != "false"))
            return ServiceAnswer::error(400, "form-missing-fields");
        const Json body = request.body();
        if (!body.is_object())
            return ServiceAnswer::error(400, "form-missing-fields");
        // All four keys are checked before the first write, so a refused body leaves every kit as
        // it was.
        for (const auto* key : settingKeys)
            if (!body.contains(key) || !(body[key].is_boolean() || body[key].is_null()))
                return ServiceAnswer::error(400, "form-missing-fields");
        if (!ownsKit(*request.user, id) || request.content.findDrumKit(id) == nullptr)
            return ServiceAnswer::error(400, "id-invalid");

        std::vector<std::int64_t> changed = {id};
        // The list replaces the single id, yet the id in the path still had to be one of the
        // account's kits to get here.
        if (*applyToAll == "true")
            changed = request.user->drumKitIds;
        for (const auto kitId : changed)
            if (Json* kit = request.content.findDrumKit(kitId))
                for (const auto* key : settingKeys)
                    if (body[key].is_boolean())
                        (*kit)[key] = body[key];
        return ServiceAnswer::empty(200);
    });
}

}  // namespace kelvanto::testing
