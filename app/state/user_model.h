#pragma once
// UserModel: the app-wide holder of the signed-in user. Screens ask it whether someone is signed
// in and whether that user is verified; the user store sets and clears it.

#include "models/database/user.h"
#include "runtime/Observable.h"
#include "runtime/Task.h"
#include "services/account_holders.h"

#include <memory>
#include <optional>

namespace kelvanto {

class UserModel final : public runtime::Observable, public UserHolder {
public:
    explicit UserModel(std::optional<User> user = std::nullopt)
        : user_(std::move(user))
    {
    }

    // A holder with the stored user (the first users row), or none; fails with the database's
    // error when the row cannot be read.
    static runtime::Task<std::shared_ptr<UserModel>> create();

    const std::optional<User>& user() const { return user_; }
    // Signed in with an account whose verified column is 1.
    bool isVerified() const { return user_.has_value() && user_->verified == 1; }

    void setUser(const User& user) override;
    void clear() override;

private:
    std::optional<User> user_;
};

}  // namespace kelvanto
