#pragma once
// The fixture of the road tests that play a course level end to end: the JACK dummy server (the
// test is skipped without one), a simulated sensor on the virtual MIDI backend, the test web
// service with the web client pointed at it, the program's engine, and the app started as the
// program starts it, registered at the root and signed in as drummer@example.com, with the
// sensor's handshake done. Members are declared so that the engine ends before the sensor, the
// backend, the service and the server go. Time is the message thread's own.

#include "support/engine_built_under_jack_lock.h"
#include "support/jack_dummy_server.h"
#include "support/message_pump.h"
#include "support/simulated_sensor.h"
#include "support/ends_engine.h"
#include "support/temporary_platform.h"
#include "support/test_web_service.h"

#include "Communication/SensorProtocolSettings.h"
#include "Sensor/MidiDeviceHandler.h"
#include "Sensor/VirtualMidiBackend.h"

#include "services/api/api_client.h"
#include "services/api/security_api_service.h"
#include "services/native_messaging.h"
#include "shell/app_holders.h"
#include "shell/app_startup.h"
#include "state/course_model.h"
#include "state/drum_kit_model.h"
#include "state/notes_model.h"
#include "state/user_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kelvanto::testing {

class SignedInEngineTest : public ::testing::Test {
protected:
    template <typename T> static bool await(runtime::Task<T>& task, int timeoutMs)
    {
        return pumpMessagesUntil([&] { return task.isDone(); }, timeoutMs);
    }

    void SetUp() override
    {
        if (!server.start())
            GTEST_SKIP() << "no JACK dummy server: " << server.getError();
        MidiDeviceHandler::setInstanceBackend(backend);
        SimulatedSensor::Identity identity;
        identity.helloConstant = SensorProtocolSettings::handshakeConstant();
        sensor.emplace(*backend, "ZQ1 Right", identity);
        service.start();
        ApiClientConfig config;
        config.baseUrl = service.baseUrl();
        api.emplace(config);

        started = startApp(platform.preferences(), StartupOptions::forProgram());
        ASSERT_TRUE(await(started, 20000)) << "the app starts";
        ASSERT_FALSE(started.hasFailed());
        registerRootHolders(root, started.result().holders);
        runtime::AppScope::setRoot(&root);
        routeHostMessagesToRoot();
        notes = &root.get<NotesModel>();
        courses = &root.get<CourseModel>();

        auto signedIn = SecurityApiService::loginUser(
            {root.get<UserModel>(), root.get<DrumKitModel>(), notes, *courses, &notes->activityTrackingHandler()},
            {"drummer@example.com", "correct-horse-1"});
        ASSERT_TRUE(await(signedIn, 20000)) << "the sign-in completes";
        ASSERT_FALSE(signedIn.hasFailed());

        // The sensor has finished its handshake once a stroke comes through.
        ASSERT_TRUE(pumpMessagesUntil(
            [&] {
                if (notes->noteSequence() == 0)
                    sensor->strike(38, 100);
                return pumpMessagesUntil([&] { return notes->noteSequence() > 0; }, 300);
            },
            15000))
            << "a stroke of the sensor reaches the app";
    }

    void TearDown() override
    {
        runtime::AppScope::setRoot(nullptr);
        setRootHolders({});
        hostMessageReferences() = {};
    }

    JackDummyServer server;
    std::shared_ptr<VirtualMidiBackend> backend = std::make_shared<VirtualMidiBackend>();
    std::optional<SimulatedSensor> sensor;
    TestWebService service;
    std::optional<ScopedApiClient> api;
    EngineBuiltUnderJackLock engineUnderLock;
    EndsEngine endsEngine;
    TemporaryPlatform platform{TemporaryPlatform::Database::leftToStartUp};
    runtime::Task<StartupResult> started;
    runtime::AppScope root;
    NotesModel* notes = nullptr;
    CourseModel* courses = nullptr;
};

}  // namespace kelvanto::testing
