/*
 * Holds the texts of each account request and writes them as a JSON object whose keys equal the
 * member names.
 */
#pragma once
// The bodies of the account security requests: every key always written, all values texts.

#include "models/responses/json_fields.h"

#include <string>

namespace kelvanto {

// All members are texts, so a brace initialiser with its values swapped still compiles; keep to
// the declared order.
struct LoginRequest {
    std::string email, password;
    Json toJson() const { return Json{{"email", email}, {"password", password}}; }
};

struct RegisterRequest {
    std::string email, password, name;
    Json toJson() const { return Json{{"email", email}, {"password", password}, {"name", name}}; }
};

struct VerifyAccountRequest {
    std::string email;
    // The inner braces make the key and value one pair, and the outer ones the object around it.
    // With one level of braces the library would build a two-element list instead.
    Json toJson() const { return Json{{"email", email}}; }
};

struct VerifyCodeRequest {
    std::string vid, code;
    Json toJson() const { return Json{{"vid", vid}, {"code", code}}; }
};

struct ResendCodeRequest {
    std::string vid;
    Json toJson() const { return Json{{"vid", vid}}; }
};

struct ForgotPasswordRequest {
    std::string vid, password;
    Json toJson() const { return Json{{"vid", vid}, {"password", password}}; }
};

struct ChangeEmailRequest {
    std::string newEmail;
    Json toJson() const { return Json{{"newEmail", newEmail}}; }
};

struct ChangePasswordRequest {
    std::string oldPassword, newPassword;
    Json toJson() const { return Json{{"oldPassword", oldPassword}, {"newPassword", newPassword}}; }
};

}  // namespace kelvanto
