#include "services/database/user_database_service.h"

#include "models/database/drum_kit.h"
#include "models/responses/register_response.h"
#include "models/responses/user_response.h"
#include "services/api/api_client.h"
#include "services/api/kelvanto_transformer.h"
#include "services/api/user_api_service.h"
#include "services/database/database_handler.h"
#include "services/database/drum_kit_database_service.h"
#include "services/database/library_database_service.h"
#include "services/database/local_store.h"
#include "services/database/sync_database_service.h"
#include "services/images/network_image_cache.h"
#include "services/kelvanto_interop.h"
#include "services/platform/platform_services.h"

#include "runtime/Log.h"

#include <juce_core/juce_core.h>

#include <exception>

namespace kelvanto {

namespace {

std::vector<ColumnMap> allUserRows()
{
    return local_store::database().query("SELECT * FROM users ORDER BY id");
}

// The stored kit whose web service id is `backendId`; nothing when no kit has it.
std::optional<DrumKit> drumKitWithBackendId(std::optional<std::int64_t> backendId)
{
    if (!backendId)
        return std::nullopt;
    const auto rows = local_store::database().query("SELECT * FROM drum_kits WHERE backend_id = ? ORDER BY id", {*backendId});
    if (rows.empty())
        return std::nullopt;
    return DrumKit::fromJson(rows.front());
}

DateTime localNow()
{
    const auto now = juce::Time::getCurrentTime();
    return {
        .year = now.getYear(),
        .month = now.getMonth() + 1,
        .day = now.getDayOfMonth(),
        .hour = now.getHours(),
        .minute = now.getMinutes(),
        .second = now.getSeconds(),
        .microsecond = now.getMilliseconds() * 1000,
        .isUtc = false,
    };
}

// A holder update started without waiting: its failure reaches nobody but the log.
void startUpdateUserModel(UserHolder& userHolder, DrumKitHolder* drumKitHolder, PresetNameHolder* notesHolder)
{
    (void)UserDatabaseService::updateUserModel(userHolder, drumKitHolder, notesHolder);
}

}  // namespace

runtime::Task<std::optional<User>> UserDatabaseService::getUserFromDatabase()
{
    const auto rows = allUserRows();
    if (rows.empty())
        co_return std::nullopt;
    co_return User::fromJson(rows.front());
}

runtime::Task<bool> UserDatabaseService::insertUser(Json registerBody, std::string name, std::string email)
{
    const auto response = RegisterResponse::fromJson(registerBody);
    User user{
        .name = std::move(name),
        .email = std::move(email),
        .verified = response.verified ? 1 : 0,
        .timeCreated = localNow(),
    };
    auto columns = user.toJson();
    columns.erase("id");
    auto& database = local_store::database();
    runInTransaction(database, TransactionKind::immediate, [&] {
        database.deleteRows("users");
        database.insert("users", columns);
    });
    co_return response.verified;
}

runtime::Task<User> UserDatabaseService::handleUserResponse(UserHolder& userHolder, DrumKitHolder* drumKitHolder,
                                                            PresetNameHolder* notesHolder, Json body)
{
    const auto user = KelvantoTransformer::transformUser(UserResponse::fromJson(body));
    const auto localKit = drumKitWithBackendId(user.selectedDrumKitId);

    auto columns = user.toJson();
    columns.erase("id");
    columns["selected_drum_kit_id"] = localKit ? ColumnMap(*localKit->id) : ColumnMap(nullptr);

    auto& database = local_store::database();
    const auto storedAccount = SyncDatabaseService::signedInAccount();
    if (allUserRows().empty())
        database.insert("users", columns);
    else
        database.update("users", columns);
    // The account's queued changes follow its new e-mail address.
    if (storedAccount && *storedAccount != user.email.value_or(*storedAccount))
        SyncDatabaseService::renameAccount(*storedAccount, *user.email);

    startUpdateUserModel(userHolder, drumKitHolder, notesHolder);
    co_return user;
}

runtime::Task<void> UserDatabaseService::updateUserModel(UserHolder& userHolder, DrumKitHolder* drumKitHolder,
                                                         PresetNameHolder* notesHolder)
{
    const auto rows = allUserRows();
    std::optional<std::int64_t> selectedDrumKitId;
    if (!rows.empty()) {
        const auto user = User::fromJson(rows.front());
        selectedDrumKitId = user.selectedDrumKitId;
        userHolder.setUser(user);
    }
    if (drumKitHolder != nullptr)
        co_await drumKitHolder->selectDrumKit(selectedDrumKitId);
    if (notesHolder != nullptr) {
        const auto selected = drumKitHolder != nullptr ? drumKitHolder->selectedDrumKit() : std::nullopt;
        notesHolder->setPresetName(selected ? selected->name : defaultPresetName);
    }
}

runtime::Task<bool> UserDatabaseService::updateUserDrumKit(UserHolder& userHolder, DrumKitHolder& drumKitHolder,
                                                           PresetNameHolder& notesHolder, DrumKitUserUpdateRequest request,
                                                           bool adjustedJazzKit)
{
    const auto kit = drumKitWithBackendId(request.id);
    if (!kit)
        co_return false;
    // The choice and its upload to the web service are kept together or not at all.
    auto& database = local_store::database();
    runInTransaction(database, TransactionKind::immediate, [&] {
        database.update("users", ColumnMap{{"selected_drum_kit_id", *kit->id}});
        SyncDatabaseService::queueRequest(UserApiService::kitChoiceUpload(request), FailedRequestType::updateUserDrumKit);
    });
    startUpdateUserModel(userHolder, &drumKitHolder, &notesHolder);
    co_await loadSelectedDrumKitIntoHost(adjustedJazzKit);
    co_return true;
}

runtime::Task<void> UserDatabaseService::clearUserState(UserHolder& userHolder, DrumKitHolder& drumKitHolder,
                                                        bool keepPreferences)
{
    // The sign-in goes first and depends on no other step: a full disk under the preferences or a
    // busy database must not leave the token set in the keyring or in the web client's memory.
    // Every later step runs even when an earlier one failed; the first failure passes on at the end.
    auto& services = platform::platformServices();
    ApiClient::instance().forgetTokenHeaders();
    std::exception_ptr failure;
    const auto keepFirst = [&failure] {
        if (!failure)
            failure = std::current_exception();
    };
    try {
        co_await services.secureStore.remove(platform::tokenStringKey);
    } catch (...) {
        keepFirst();
    }
    try {
        // Emptied and reseeded together, so that a failing seed cannot leave the app without a kit.
        auto& database = local_store::database();
        runInTransaction(database, TransactionKind::immediate, [&] {
            DatabaseHandler::deleteTablesNow(database);
            DatabaseHandler::seedDatabaseNow(database);
        });
        // The queued changes stay with the account that made them, for its next sign-in; work of
        // this sign-in that is still under way must not land in the next one.
        SyncDatabaseService::startNewGeneration();
    } catch (...) {
        keepFirst();
    }
    try {
        // The rows are gone from the tables (and zeroed where they were), but the file still holds
        // the pages as they were before the last checkpoint, and the log the versions in between:
        // both are brought up to date so that nothing of the account stays readable on disk.
        local_store::database().checkpoint();
    } catch (const std::exception& e) {
        // Signed out all the same; the next automatic checkpoint catches up.
        log::warning(juce::String("sign-out: ") + e.what());
    }
    try {
        // So do the pictures it was shown (its profile pictures among them), in memory and on disk.
        NetworkImageCache::forgetAccountPictures();
    } catch (...) {
        keepFirst();
    }
    if (!keepPreferences) {
        // Forgotten in memory at once; a file that cannot be written now is written with the next
        // change of a preference. The player is signed out all the same, so this is no failure of
        // the reset.
        try {
            co_await services.preferences.clear();
        } catch (const std::exception& e) {
            log::warning(juce::String("sign-out: ") + e.what());
        }
    }
    userHolder.clear();
    try {
        co_await drumKitHolder.updateData();
        co_await loadSelectedDrumKitIntoHost(false);
    } catch (...) {
        keepFirst();
    }
    if (failure)
        std::rethrow_exception(failure);
}

runtime::Task<void> UserDatabaseService::loadSelectedDrumKitIntoHost(bool adjustedJazzKit)
{
    interop::loadInstruments(co_await LibraryDatabaseService::getSelectedLibrarySounds(adjustedJazzKit));
    interop::setupDrumKit(co_await DrumKitDatabaseService::getSelectedDrumKit(adjustedJazzKit));
    interop::setReverbDryWet(co_await DrumKitDatabaseService::getReverbWetDryValue());
}

}  // namespace kelvanto
