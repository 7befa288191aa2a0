#pragma once
// The drum kit holder read from the installed database (a TemporaryPlatform's), on a manual clock:
// the statements run at once, so the read completes within one run of the clock.

#include "state/drum_kit_model.h"
#include "runtime/ManualScheduler.h"
#include "runtime/Task.h"

#include <memory>
#include <stdexcept>

namespace kelvanto::testing {

inline std::shared_ptr<DrumKitModel> readDrumKitHolder(runtime::ManualScheduler& clock)
{
    runtime::ScopedTaskScheduler tasks(clock);
    auto created = DrumKitModel::create();
    clock.runUntilIdle();
    if (!created.isDone())
        throw std::runtime_error("the drum kit holder was not read from the database");
    return created.result();
}

}  // namespace kelvanto::testing
