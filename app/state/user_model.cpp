#include "state/user_model.h"

#include "services/database/user_database_service.h"

namespace kelvanto {

runtime::Task<std::shared_ptr<UserModel>> UserModel::create()
{
    co_return std::make_shared<UserModel>(co_await UserDatabaseService::getUserFromDatabase());
}

void UserModel::setUser(const User& user)
{
    user_ = user;
    notifyListeners();
}

void UserModel::clear()
{
    user_.reset();
    notifyListeners();
}

}  // namespace kelvanto
