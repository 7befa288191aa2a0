#pragma once
// A navigator on the manual clock with a plain first page, and the helpers the navigation tests
// share: running transitions to their end, counting how often a wait ended, tapping a view.

#include "runtime/ManualScheduler.h"
#include "runtime/Task.h"
#include "support/mouse_events.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/page_routes.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {

class NavigationFixture : public ::testing::Test {
protected:
    NavigationFixture()
    {
        navigator = std::make_unique<Navigator>(clock);
        navigator->setBounds(0, 0, 400, 600);
        navigator->setInitialRoute(std::make_unique<CrossDissolveRoute>(std::make_unique<juce::Component>()));
    }
    ~NavigationFixture() override { navigator.reset(); }

    static std::unique_ptr<juce::Component> page(juce::Component** handle = nullptr)
    {
        auto component = std::make_unique<juce::Component>();
        if (handle != nullptr)
            *handle = component.get();
        return component;
    }

    // Frames 16 ms apart until `duration` has passed since the first one.
    void runFrames(runtime::Milliseconds duration)
    {
        clock.frame();
        for (auto elapsed = runtime::Milliseconds(0); elapsed < duration; elapsed += runtime::Milliseconds(16)) {
            clock.advance(std::min(runtime::Milliseconds(16), duration - elapsed));
            clock.frame();
        }
    }
    void settle() { runFrames(runtime::Milliseconds(2000)); }

    // Counts how often the wait ended; the counter lives in the fixture.
    void countEnds(const runtime::Task<void>& wait, int& counter)
    {
        pending.push_back(wait.onDone([&counter](const runtime::Task<void>&) { ++counter; }));
    }

    static void tap(juce::Component& component, juce::Point<float> at)
    {
        component.mouseDown(mouseEventAt(component, at));
        component.mouseUp(mouseEventAt(component, at));
    }
    static void tap(juce::Component& component) { tap(component, component.getLocalBounds().getCentre().toFloat()); }

    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler tasks{clock};
    std::unique_ptr<Navigator> navigator;
    std::vector<runtime::ScheduledWork> pending;
};

}  // namespace kelvanto::testing
