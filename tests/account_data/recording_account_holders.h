#pragma once
// Stand-ins for the app's user, drum kit, notes and course holders that record what the account
// services hand them. The drum kit holder chooses its kit from the real store as the app's holder
// does: the kit with the given id, else the first kit with preset 1, else kit 1.

#include "services/account_holders.h"
#include "services/database/drum_kit_database_service.h"
#include "services/database/user_database_service.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvanto::testing {

class RecordingUserHolder final : public UserHolder {
public:
    void setUser(const User& newUser) override
    {
        user = newUser;
        ++notifications;
    }
    void clear() override
    {
        user.reset();
        ++notifications;
    }

    std::optional<User> user;
    int notifications = 0;
};

class StoreBackedDrumKitHolder final : public DrumKitHolder {
public:
    runtime::Task<void> selectDrumKit(std::optional<std::int64_t> drumKitId) override
    {
        selections.push_back(drumKitId);
        const auto kits = co_await DrumKitDatabaseService::getDrumKits();
        selected.reset();
        for (const auto& kit : kits)
            if (drumKitId && kit.id == drumKitId)
                selected = kit;
        for (const auto& kit : kits)
            if (!selected && kit.presetId == 1)
                selected = kit;
        for (const auto& kit : kits)
            if (!selected && kit.id == 1)
                selected = kit;
    }

    runtime::Task<void> updateData() override
    {
        ++dataUpdates;
        const auto user = co_await UserDatabaseService::getUserFromDatabase();
        co_await selectDrumKit(user ? user->selectedDrumKitId : std::nullopt);
    }

    runtime::Task<void> updateDrumKits(std::vector<DrumKit> kits) override
    {
        publishedKitLists.push_back(std::move(kits));
        co_return;
    }

    std::optional<DrumKit> selectedDrumKit() const override { return selected; }

    std::optional<DrumKit> selected;
    std::vector<std::optional<std::int64_t>> selections;
    int dataUpdates = 0;
    std::vector<std::vector<DrumKit>> publishedKitLists;
};

class RecordingPresetNameHolder final : public PresetNameHolder {
public:
    void setPresetName(const std::string& name) override { presetName = name; }
    std::optional<std::string> presetName;
};

class RecordingCourseHolder final : public CourseHolder {
public:
    void updateCourses(std::vector<Course> courses) override { updates.push_back(std::move(courses)); }
    std::vector<std::vector<Course>> updates;
};

}  // namespace kelvanto::testing
