// Repaints the note highway area in software, the way the window repaints it at 831 x 751 (the
// area right of the left pane is 455 x 751), frame after frame while a 2,000-note song at 240 bpm
// scrolls by with a flash running in every lane, one of them a perfect hit's burst (struck again
// whenever its flash ends). Prints the median and 99th percentile per frame, and after the run the
// goals beside them (goals.h): at display scale 1 a median of at most 3 ms and a p99 of at most
// 6 ms, at scale 2 a median of at most 8 ms.
#include "highway_scene_world.h"
#include "frame_times.h"
#include "goals.h"

#include "utils/styles/kelvanto_look_and_feel.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using kelvanto::scenes::HighwayWorld;
using kelvanto::scenes::SongNote;

constexpr int areaWidth = 831 - 376;
constexpr int areaHeight = 751;
constexpr double bpm = 240.0;
constexpr int songNotes = 2000;

using kelvanto::bench::Bound;
using kelvanto::bench::Goal;
const Goal medianAt1{"median frame at display scale 1", Bound::atMost, 3.0, "ms"};
const Goal p99At1{"99th percentile frame at display scale 1", Bound::atMost, 6.0, "ms"};
const Goal medianAt2{"median frame at display scale 2", Bound::atMost, 8.0, "ms"};
[[maybe_unused]] const bool goalsDeclared = (kelvanto::bench::goals().declare({medianAt1, p99At1, medianAt2}), true);

// Sixteenth notes at 240 bpm over all eight lanes: hi-hats, kick and snare with toms and cymbals
// between, all dynamics, chords included.
std::vector<SongNote> denseSong()
{
    const int pattern[] = {42, 36, 42, 38, 46, 50, 44, 45, 42, 41, 49, 38, 51, 36, 53, 38};
    std::vector<SongNote> notes;
    const double sixteenth = 60.0 / bpm / 4.0;
    for (int i = 0; static_cast<int>(notes.size()) < songNotes; ++i) {
        const double t = 1.0 + i * sixteenth;
        notes.push_back({t, pattern[i % 16], 64 + (i * 37) % 64});
        if (i % 4 == 0 && static_cast<int>(notes.size()) < songNotes)
            notes.push_back({t, i % 8 == 0 ? 36 : 38, 100});
    }
    return notes;
}

// Struck in turn, so that the flash of every lane but the snare's runs.
const int otherLaneNotes[7] = {49, 42, 36, 50, 45, 41, 51};

void paintHighway(benchmark::State& state, double displayScale, const Goal& median, const Goal* p99)
{
    kelvanto::ScopedAppLookAndFeel lookAndFeel;
    HighwayWorld world(denseSong(), bpm, 1.0 + songNotes * 60.0 / bpm / 4.0);
    world.showAt(4.0);
    kelvanto::NoteHighwayArea area(world.holders());
    area.setBounds(0, 0, areaWidth, areaHeight);
    area.setDisplayScale(displayScale);
    juce::Image frame(juce::Image::ARGB, juce::roundToInt(areaWidth * displayScale), juce::roundToInt(areaHeight * displayScale),
                      true, juce::SoftwareImageType());
    const auto paintFrame = [&] {
        juce::Graphics g(frame);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(displayScale)));
        area.paintEntireComponent(g, true);
    };
    paintFrame();  // as the first frame on screen, which lays out the streak text

    kelvanto::bench::FrameTimes frameTimes;
    int frameNumber = 0;
    double time = 4.0;
    for (auto _ : state) {
        // Every 4 frames a stroke in one of the seven other lanes; every 30 frames (as its flash
        // ends) a stroke exactly on the next snare note: perfect, with its burst.
        if (frameNumber % 4 == 0)
            world.strike(otherLaneNotes[(frameNumber / 4) % 7], time);
        if (frameNumber % 30 == 0)
            for (const auto& midi : world.highway.midis())
                if (midi.note == 38 && midi.start > time) {
                    world.strike(38, midi.start);
                    break;
                }
        ++frameNumber;
        time += 1.0 / 60.0;
        world.time = time;
        world.passTime(16);
        frameTimes.time(state, paintFrame);
    }
    frameTimes.report(state);
    if (frameTimes.empty())
        return;
    kelvanto::bench::goals().measured(median, frameTimes.medianMilliseconds());
    if (p99 != nullptr)
        kelvanto::bench::goals().measured(*p99, frameTimes.p99Milliseconds());
}

void highwayAtScale1(benchmark::State& state)
{
    paintHighway(state, 1.0, medianAt1, &p99At1);
}
void highwayAtScale2(benchmark::State& state)
{
    paintHighway(state, 2.0, medianAt2, nullptr);
}

}  // namespace

BENCHMARK(highwayAtScale1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(highwayAtScale2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
