// Benchmark main for programs that need JUCE's message thread: the main thread becomes it. A
// program that declares goals (goals.h) has them printed beside its figures after the run.
#include "goals.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (kelvanto::bench::goals().isDeclared())
        kelvanto::bench::goals().print();
    return 0;
}
