#pragma once
// The operations of the app's state holders that the account stores and endpoints drive, one small
// interface per holder. UserModel, DrumKitModel, NotesModel and CourseModel implement them; the
// services only know these interfaces, so they run headless against recording fakes.

#include "models/database/course.h"
#include "models/database/drum_kit.h"
#include "models/database/user.h"
#include "runtime/Task.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

// The observable holder of the signed-in user.
class UserHolder {
public:
    virtual ~UserHolder() = default;
    virtual void setUser(const User& user) = 0;  // keeps the user and notifies
    virtual void clear() = 0;  // drops the user and notifies
};

// The holder of the kit presets and the selected kit.
class DrumKitHolder {
public:
    virtual ~DrumKitHolder() = default;
    // Selects the kit with this local id; with none, or an id no kit has, the kit with preset 1.
    virtual runtime::Task<void> selectDrumKit(std::optional<std::int64_t> drumKitId) = 0;
    // Re-reads the user's selection, the kit's parts and the kits, and notifies.
    virtual runtime::Task<void> updateData() = 0;
    // Replaces the kit list with these rows, re-reads the selected kit and reloads its parts.
    virtual runtime::Task<void> updateDrumKits(std::vector<DrumKit> kits) = 0;
    virtual std::optional<DrumKit> selectedDrumKit() const = 0;
};

// The notes holder's name of the selected kit, which the analytics events carry.
class PresetNameHolder {
public:
    virtual ~PresetNameHolder() = default;
    virtual void setPresetName(const std::string& name) = 0;
};

// The holder of the course catalogue.
class CourseHolder {
public:
    virtual ~CourseHolder() = default;
    // Replaces the course list (already in catalogue order) and notifies.
    virtual void updateCourses(std::vector<Course> courses) = 0;
};

}  // namespace kelvanto
