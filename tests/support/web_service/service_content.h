#pragma once
// What the test web service knows: accounts, sound libraries, drum kits, courses with chapters and
// levels, the sign-ins it issued and the codes it "mailed". All of it is authored here (the
// "Standard" library at a newer version than the app's built-in one, a "Jazz" library whose
// samples cover the Jazz names of the embedded sample catalogue); song files are made on demand
// (song_files.h).

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace kelvanto::testing {

struct ServiceUser {
    std::string email;
    std::string password;
    std::string name;
    std::string username;
    bool verified = true;
    std::string timeCreated = "2024-03-01T10:00:00.000Z";
    std::optional<std::int64_t> selectedDrumKitId{};
    std::optional<std::string> profilePictureUrl{};
    std::optional<std::string> profileThumbnailUrl{};
    std::vector<std::int64_t> drumKitIds{};  // the kits "/drumkits" lists for this account
    std::vector<std::int64_t> courseIds{};  // the courses "/courses" lists for this account

    // The user body of the user endpoints.
    nlohmann::json toUserResponse() const;
};

struct IssuedToken {
    std::string email;
    std::chrono::system_clock::time_point expires;
    // The sign-in it belongs to: the refresh token issued with it (or that refreshed it).
    std::string refreshToken{};
};

// A code step waiting for its code: which flow, for which account, and what it will change.
struct Verification {
    std::string flow;  // "verify-email", "reset-password", "delete-account", "change-email", "change-password"
    std::string email;
    std::string code;
    std::optional<std::string> newEmail{};
    std::optional<std::string> newPassword{};
};

// A reward the service credited, with the end of the play session that earned it.
struct EarnedReward {
    std::int64_t time;  // Unix seconds
    nlohmann::json reward;  // as the upload answered it (TrackingSessionResponse)
};

// What one account has played and earned (the service's own records; the course rows it serves
// are the authored rows with these counts filled in, see play_rewards.h).
struct AccountPlay {
    // Its play sessions as uploaded: the history it started with, then every one received.
    std::vector<nlohmann::json> sessions;
    std::map<std::int64_t, std::int64_t> levelRods;  // the best rods by level (part) id, Basic and Moderate
    std::set<std::int64_t> drumHeads;  // by chapter id
    std::map<std::int64_t, std::int64_t> drumKeys;  // by course id
    std::vector<EarnedReward> rewards;  // in the order earned
};

struct ServiceContent {
    std::vector<ServiceUser> users;
    std::vector<nlohmann::json> libraries;  // LibraryResponse bodies
    std::vector<nlohmann::json> drumKits;  // DrumKitResponse bodies
    // CourseResponse bodies, each with "chapters" (ChapterResponse bodies, each with "parts").
    std::vector<nlohmann::json> courses;
    std::vector<nlohmann::json> trackingSessions;  // every play session received, in order
    std::map<std::string, AccountPlay> plays;  // by account e-mail
    // Uploaded profile pictures by the path "/pictures/..." that serves them.
    std::map<std::string, std::string> pictures;
    int picturesUploaded = 0;
    // Registrations come back verified (no code step) when true.
    bool registrationsVerified = false;

    std::map<std::string, IssuedToken> accessTokens;
    std::map<std::string, IssuedToken> refreshTokens;
    std::map<std::string, Verification> verifications;  // by vid
    std::chrono::seconds accessTokenLifetime{3600};
    std::chrono::seconds refreshTokenLifetime{3600 * 24 * 30};
    std::mt19937_64 random{std::random_device{}()};
    // Told of every code the service "mails" (the standalone service prints them).
    std::function<void(const std::string& email, const std::string& code)> onCodeMailed;

    // The authored content: the accounts below, both libraries, a "Standard" and a "Jazz" kit and
    // three courses with two chapters of three levels each.
    //   "drummer@example.com" / "correct-horse-1" (verified, both kits, every course; play sessions
    //   over the five weeks before now, with the rewards they earned on "Rock Steady" and "Jazz Feel")
    //   "new@example.com" / "unverified-pass-1" (not verified)
    //   "solo@example.com" / "one-kit-pass-1" (verified, only the "Standard" kit and one course,
    //   nothing played)
    static ServiceContent standard();

    ServiceUser* findUser(const std::string& email);
    AccountPlay& playOf(const std::string& email) { return plays[email]; }
    // Signs the account in: a new token set as the sign-in answers it (expirations in ISO-8601 UTC).
    nlohmann::json issueTokens(const std::string& email);
    nlohmann::json issueTokens(const std::string& email, std::chrono::seconds accessLifetime,
                               std::chrono::seconds refreshLifetime);
    // Revokes every token of the account.
    void revokeTokens(const std::string& email);
    // Ends the sign-in that `accessToken` belongs to: its refresh token and every access token
    // issued with it or by refreshing it.
    void endSignIn(const std::string& accessToken);
    // Stores a code step with a new six-digit code and gives its verification id.
    std::string startVerification(Verification verification);
    std::string randomHex(std::size_t length);
    std::string randomCode();
    const nlohmann::json* findDrumKit(std::int64_t id) const;
    nlohmann::json* findDrumKit(std::int64_t id);
    const nlohmann::json* findCourse(std::int64_t id) const;
    const nlohmann::json* findChapter(std::int64_t courseId, std::int64_t chapterId) const;
};

// Ids of the authored content, for tests.
namespace content_ids {
inline constexpr std::int64_t standardLibrary = 1;
inline constexpr std::int64_t jazzLibrary = 2;
inline constexpr const char* standardLibraryVersion = "1.1.0";
inline constexpr std::int64_t standardKit = 11;  // preset 1, the built-in kit's web id
inline constexpr std::int64_t jazzKit = 12;  // preset 2
inline constexpr const char* drummerEmail = "drummer@example.com";
inline constexpr const char* drummerPassword = "correct-horse-1";
inline constexpr const char* unverifiedEmail = "new@example.com";
inline constexpr const char* unverifiedPassword = "unverified-pass-1";
inline constexpr const char* soloEmail = "solo@example.com";
inline constexpr const char* soloPassword = "one-kit-pass-1";
}  // namespace content_ids

}  // namespace kelvanto::testing
