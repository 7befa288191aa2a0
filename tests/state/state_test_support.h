#pragma once
// The app-wide holders on real parts: the seeded database file, the preferences file, the host's
// exports recorded, the test web service over loopback with the drummer signed in, and analytics
// recorded. Time comes from a manual clock: nothing delayed runs until the test advances it, and
// a frame is drawn only when the test draws one.

#include "account_data/account_test_support.h"
#include "stores/store_fixtures.h"
#include "support/with_web_service.h"

#include "state/bluetooth_devices_model.h"
#include "state/drum_kit_model.h"
#include "state/electronic_drum_kit_model.h"
#include "state/notes_model.h"
#include "state/sensors_model.h"
#include "state/user_model.h"
#include "runtime/ManualScheduler.h"
#include "services/analytics/analytics_controller.h"
#include "services/database/library_database_service.h"
#include "services/database/sync_database_service.h"

#include <string>
#include <vector>

namespace kelvanto::testing {

class ModelsTest : public WithWebService<AccountDataTest> {
protected:
    // Runs the manual scheduler and the message thread (where web answers arrive) until the
    // condition holds; no clock time passes.
    bool settleUntil(const std::function<bool()>& condition)
    {
        return pumpMessagesUntil([&] {
            manual.runUntilIdle();
            return condition();
        });
    }

    // Waits for the operation and gives its value; rethrows its failure.
    template <typename T> decltype(auto) awaitTask(const runtime::Task<T>& task)
    {
        if (!settleUntil([&] { return task.isDone(); }))
            throw std::runtime_error("the operation did not complete");
        return task.result();
    }

    // Waits for the operation and gives its failure.
    template <typename T> std::exception_ptr awaitTaskFailure(const runtime::Task<T>& task)
    {
        if (!settleUntil([&] { return task.isDone(); }))
            throw std::runtime_error("the operation did not complete");
        return task.failure();
    }

    // The web client goes first: its operations still under way end as abandoned, and whoever
    // awaited them learns it on the manual clock while the database and the holders are there.
    // Otherwise they would wait on that clock for good once the test is over.
    void TearDown() override
    {
        api.reset();
        manual.runUntilIdle();
        WithWebService::TearDown();
    }

    void SetUp() override
    {
        WithWebService::SetUp();
        awaitTask(secureStore.write(platform::tokenStringKey, service.baseUrl(),
                                    service.issueTokens(content_ids::drummerEmail).dump()));
        awaitTask(ApiClient::instance().getTokenHeaders());
    }

    // The calls to one host export, in order.
    static std::vector<fake_host::Call> hostCalls(const std::string& name)
    {
        std::vector<fake_host::Call> matching;
        for (const auto& call : fake_host::calls())
            if (call.name == name)
                matching.push_back(call);
        return matching;
    }

    // "METHOD path?query" of every request the service received, in order.
    std::vector<std::string> requestLines() const
    {
        std::vector<std::string> lines;
        for (const auto& request : service.requests())
            lines.push_back(request.method + " " + request.path + (request.query.empty() ? "" : "?" + request.query));
        return lines;
    }

    // The built-in kit and the Jazz kit (web id 22, preset 2) stored as a sign-in stores them.
    std::int64_t importJazzKit()
    {
        awaitTask(LibraryDatabaseService::updateLibrariesIfNeeded(Json::array({jazzLibraryJson()})));
        return *awaitTask(DrumKitDatabaseService::insertDrumKits({DrumKitResponse::fromJson(jazzKitJson())})).front().id;
    }

    runtime::ManualScheduler manual;
    runtime::ScopedTaskScheduler useManualClock{manual};
    analytics::RecordingAnalyticsSink events{analytics::AnalyticsController::instance().client()};
};

}  // namespace kelvanto::testing
