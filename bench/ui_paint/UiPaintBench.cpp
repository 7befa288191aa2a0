// Repaints a scene in software, the way the window repaints it, and reports the median and the
// 99th-percentile time per frame; the goal, printed beside them after the run (goals.h), is a
// 99th percentile within the 16.7 ms budget of a 60 Hz frame.
#include "scene_registry.h"
#include "frame_times.h"
#include "goals.h"
#include "utils/styles/kelvanto_look_and_feel.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double frameBudgetMs = 1000.0 / 60.0;
const kelvanto::bench::Goal paintersAt1{"painters scene, 99th percentile frame at scale 1", kelvanto::bench::Bound::atMost,
                                        frameBudgetMs, "ms"};
const kelvanto::bench::Goal paintersAt2{"painters scene, 99th percentile frame at scale 2", kelvanto::bench::Bound::atMost,
                                        frameBudgetMs, "ms"};
[[maybe_unused]] const bool paintersGoalsDeclared = (kelvanto::bench::goals().declare({paintersAt1, paintersAt2}), true);

void repaintScene(benchmark::State& state, const char* name, float scale, const kelvanto::bench::Goal& goal)
{
    const auto* scene = kelvanto::scenes::findScene(name);
    if (scene == nullptr) {
        state.SkipWithError("no such scene");
        return;
    }
    kelvanto::ScopedAppLookAndFeel lookAndFeel;
    auto component = scene->create();
    component->setBounds(0, 0, scene->width, scene->height);
    juce::Image frame(juce::Image::ARGB, juce::roundToInt(scene->width * scale), juce::roundToInt(scene->height * scale), true,
                      juce::SoftwareImageType());

    kelvanto::bench::FrameTimes frameTimes;
    for (auto _ : state)
        frameTimes.time(state, [&] {
            juce::Graphics g(frame);
            g.addTransform(juce::AffineTransform::scale(scale));
            component->paintEntireComponent(g, true);
        });
    frameTimes.report(state);
    state.counters["budget_ms"] = frameBudgetMs;
    if (!frameTimes.empty())
        kelvanto::bench::goals().measured(goal, frameTimes.p99Milliseconds());
}

void paintersAt1x(benchmark::State& state)
{
    repaintScene(state, "painters", 1.0f, paintersAt1);
}
void paintersAt2x(benchmark::State& state)
{
    repaintScene(state, "painters", 2.0f, paintersAt2);
}

}  // namespace

BENCHMARK(paintersAt1x)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(paintersAt2x)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
