// Repaints the free play pane's kit picture in software, the way the window repaints it at
// 831 x 751, while a stroke's pop runs: at scale 1 and at the largest free play scale (750/455).
// The goal is a median of at most 4 ms per frame, printed beside the figures after the run (goals.h).
#include "support/kit_holder_set.h"

#include "runtime/ManualScheduler.h"
#include "utils/styles/kelvanto_look_and_feel.h"
#include "utils/styles/theme.h"
#include "widgets/drum_kit/drum_kit_loading_widget.h"

#include "goals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int windowWidth = 831;
constexpr int windowHeight = 751;
constexpr double goalMs = 4.0;
const kelvanto::bench::Goal kitAtScale1{"free play kit picture with a pop, median frame at scale 1",
                                        kelvanto::bench::Bound::atMost, goalMs, "ms"};
const kelvanto::bench::Goal kitAtLargestScale{"free play kit picture with a pop, median frame at the largest scale",
                                              kelvanto::bench::Bound::atMost, goalMs, "ms"};
[[maybe_unused]] const bool kitGoalsDeclared = (kelvanto::bench::goals().declare({kitAtScale1, kitAtLargestScale}), true);

// The window: the page background with the loading view (the kit picture and its title) centred.
class FreePlayKit : public juce::Component {
public:
    FreePlayKit(kelvanto::testing::KitHolderSet& world, double scale)
        : loading_(world.holders().loading(), scale)
    {
        setOpaque(true);
        addAndMakeVisible(loading_);
        setSize(windowWidth, windowHeight);
    }
    void paint(juce::Graphics& g) override { g.fillAll(kelvanto::Theme::pageBackground); }
    void resized() override
    {
        loading_.setBounds(
            juce::Rectangle<int>(loading_.getWidth(), loading_.getHeight()).withCentre(getLocalBounds().getCentre()));
    }

private:
    kelvanto::DrumKitLoadingWidget loading_;
};

void repaintKitWithPop(benchmark::State& state, double scale, const kelvanto::bench::Goal& goal)
{
    kelvanto::runtime::ManualScheduler clock;
    kelvanto::runtime::ScopedTaskScheduler useClock(clock);
    kelvanto::ScopedAppLookAndFeel lookAndFeel;
    const auto seeded = kelvanto::testing::readSeededKit();
    kelvanto::testing::KitHolderSet world(seeded.kits, seeded.items, *seeded.kits.front().id);
    FreePlayKit window(world, scale);
    juce::Image frame(juce::Image::ARGB, windowWidth, windowHeight, true, juce::SoftwareImageType());
    // Warm the picture caches as the first frames on screen would.
    for (int warm = 0; warm < 2; ++warm) {
        juce::Graphics g(frame);
        window.paintEntireComponent(g, true);
    }

    std::vector<double> frameTimesMs;
    int frameNumber = 0;
    for (auto _ : state) {
        // A snare stroke every 12 frames keeps a pop (and its darkening) running.
        if (frameNumber++ % 12 == 0)
            world.notes.handleNoteOn({std::string("AA:BB"), int32_t(10), int32_t(38), 120.0, 1.0});
        clock.advance(kelvanto::runtime::Milliseconds(16));
        clock.frame();
        const auto start = std::chrono::steady_clock::now();
        {
            juce::Graphics g(frame);
            window.paintEntireComponent(g, true);
        }
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frameTimesMs.push_back(seconds * 1000.0);
    }
    if (frameTimesMs.empty())
        return;
    std::sort(frameTimesMs.begin(), frameTimesMs.end());
    state.counters["median_ms"] = frameTimesMs[frameTimesMs.size() / 2];
    kelvanto::bench::goals().measured(goal, frameTimesMs[frameTimesMs.size() / 2]);
    state.counters["p99_ms"] = frameTimesMs[std::min(frameTimesMs.size() - 1, frameTimesMs.size() * 99 / 100)];
    state.counters["goal_ms"] = goalMs;
}

void kitPictureAtScale1(benchmark::State& state)
{
    repaintKitWithPop(state, 1.0, kitAtScale1);
}
void kitPictureAtLargestScale(benchmark::State& state)
{
    repaintKitWithPop(state, 750.0 / 455.0, kitAtLargestScale);
}

}  // namespace

BENCHMARK(kitPictureAtScale1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(kitPictureAtLargestScale)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
