/*
 * Fills the service's in-memory state and manages the tokens and codes it hands out. standard()
 * assembles the authored libraries, kits, courses and accounts, then adds play history for one
 * account. Sign-in state sits in two maps, one by access token and one by refresh token, and the
 * refresh token text that issueTokens stores in both kinds of entry ties them into one sign-in for
 * endSignIn. The find functions scan linearly and return pointers into the vectors, so a result
 * lasts only until its vector changes size. Nothing here locks: callers on several threads must
 * take turns.
 */
#include "web_service/service_content.h"

#include "web_service/authored_content.h"
#include "web_service/play_history.h"

#include "models/database/date_time.h"

namespace kelvanto::testing {

using Json = nlohmann::json;

namespace {

Json orNull(const std::optional<std::string>& text)
{
    return text ? Json(*text) : Json(nullptr);
}

}  // namespace

Json ServiceUser::toUserResponse() const
{
    return Json{{"username", username},
                {"name", name},
                {"email", email},
                {"verified", verified},
                {"timeCreated", timeCreated},
                {"profileThumbnailUrl", orNull(profileThumbnailUrl)},
                {"profilePictureUrl", orNull(profilePictureUrl)},
                {"selectedDrumKitId", selectedDrumKitId ? Json(*selectedDrumKitId) : Json(nullptr)}};
}

ServiceContent ServiceContent::standard()
{
    using namespace content_ids;
    ServiceContent content;
    content.libraries = authoredLibraries();
    content.drumKits = authoredDrumKits();
    content.courses = authoredCourses();

    // Fields not set here keep the defaults from the header: the fixed timeCreated and no picture
    // URLs.
    const auto user = [](const char* email, const char* password, const char* name, const char* username, bool verified,
                         std::optional<std::int64_t> selectedKit, std::vector<std::int64_t> kits,
                         std::vector<std::int64_t> courses) {
        ServiceUser result;
        result.email = email;
        result.password = password;
        result.name = name;
        result.username = username;
        result.verified = verified;
        result.selectedDrumKitId = selectedKit;
        result.drumKitIds = std::move(kits);
        result.courseIds = std::move(courses);
        return result;
    };
    content.users = {
        user(drummerEmail, drummerPassword, "Dana Drummer", "dana", true, jazzKit, {standardKit, jazzKit}, {1, 2, 6}),
        user(unverifiedEmail, unverifiedPassword, "Nico New", "nico", false, std::nullopt, {standardKit, jazzKit}, {1, 2, 6}),
        user(soloEmail, soloPassword, "Sam Solo", "sam", true, standardKit, {standardKit}, {1}),
    };
    // Unix seconds at the moment of the call, so the history's weeks lead up to the present
    // whenever the program runs.
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    addPlayHistory(content, drummerEmail, now);
    return content;
}

// The match is exact, including letter case, and the first of two equal addresses wins.
ServiceUser* ServiceContent::findUser(const std::string& email)
{
    for (auto& user : users)
        if (user.email == email)
            return &user;
    return nullptr;
}

Json ServiceContent::issueTokens(const std::string& email)
{
    return issueTokens(email, accessTokenLifetime, refreshTokenLifetime);
}

Json ServiceContent::issueTokens(const std::string& email, std::chrono::seconds accessLifetime,
                                 std::chrono::seconds refreshLifetime)
{
    // One clock reading serves both the stored expiries and the texts in the answer, so they
    // agree. With the default lifetimes the access token ends after 3600 s and the refresh token
    // after 2,592,000 s.
    const auto now = std::chrono::system_clock::now();
    const std::string access = randomHex(40);
    const std::string refresh = randomHex(48);
    // Entries are added beside those of earlier sign-ins, which stay valid.
    accessTokens[access] = IssuedToken{email, now + accessLifetime, refresh};
    refreshTokens[refresh] = IssuedToken{email, now + refreshLifetime, refresh};
    return Json{{"refreshToken", refresh},
                {"refreshTokenExpiration", kelvanto::DateTime::utcFromTimePoint(now + refreshLifetime).toIso8601()},
                {"accessToken", access},
                {"accessTokenExpiration", kelvanto::DateTime::utcFromTimePoint(now + accessLifetime).toIso8601()}};
}

void ServiceContent::endSignIn(const std::string& accessToken)
{
    const auto issued = accessTokens.find(accessToken);
    if (issued == accessTokens.end())
        return;
    // A copy, because the erase below destroys the entry that `issued` points to while the text is
    // still being compared.
    const std::string refresh = issued->second.refreshToken;
    refreshTokens.erase(refresh);
    std::erase_if(accessTokens, [&](const auto& entry) { return entry.second.refreshToken == refresh; });
}

void ServiceContent::revokeTokens(const std::string& email)
{
    // Compares the address stored in the token entries, not the account's current one.
    std::erase_if(accessTokens, [&](const auto& entry) { return entry.second.email == email; });
    std::erase_if(refreshTokens, [&](const auto& entry) { return entry.second.email == email; });
}

std::string ServiceContent::startVerification(Verification verification)
{
    // Replaces whatever code the caller put in. The callback then runs before the entry is stored,
    // so it cannot look the step up yet.
    verification.code = randomCode();
    if (onCodeMailed)
        onCodeMailed(verification.email, verification.code);
    const std::string vid = randomHex(32);
    verifications[vid] = std::move(verification);
    return vid;
}

std::string ServiceContent::randomHex(std::size_t length)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t index = 0; index < length; ++index)
        text += digits[random() % 16];
    return text;
}

// The code is text so that leading zeros survive: draws of 0, 0, 4, 2, 1, 7 give "004217".
std::string ServiceContent::randomCode()
{
    std::string code;
    for (int index = 0; index < 6; ++index)
        code += static_cast<char>('0' + random() % 10);
    return code;
}

const Json* ServiceContent::findDrumKit(std::int64_t id) const
{
    // Reading a const JSON object with [] requires the key to exist, so every kit must carry "id".
    for (const auto& kit : drumKits)
        if (kit["id"] == id)
            return &kit;
    return nullptr;
}

Json* ServiceContent::findDrumKit(std::int64_t id)
{
    // The cast only restores the mutability this object already has, which lets both overloads
    // share one search.
    return const_cast<Json*>(static_cast<const ServiceContent*>(this)->findDrumKit(id));
}

const Json* ServiceContent::findCourse(std::int64_t id) const
{
    for (const auto& course : courses)
        if (course["id"] == id)
            return &course;
    return nullptr;
}

// Looks only inside the given course, so a chapter id belonging to another course gives null.
const Json* ServiceContent::findChapter(std::int64_t courseId, std::int64_t chapterId) const
{
    const Json* course = findCourse(courseId);
    if (course == nullptr)
        return nullptr;
    for (const auto& chapter : (*course)["chapters"])
        if (chapter["id"] == chapterId)
            return &chapter;
    return nullptr;
}

}  // namespace kelvanto::testing
