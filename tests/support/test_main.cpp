// GoogleTest main for every test program: the main thread becomes JUCE's message thread.
//
// A program in which some test was skipped (no keyring daemon, no ALSA sequencer, not root, ...)
// and none failed ends with status 77, which CTest counts as skipped (every test program is
// registered with SKIP_RETURN_CODE 77, cmake/KelvantoTesting.cmake): the run's summary then names
// it instead of showing it as passed. GoogleTest's output above lists the skipped tests and why.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdio>

namespace {

constexpr int skippedExitStatus = 77;

int exitStatusOf(int result, const testing::UnitTest& run)
{
    if (result != 0 || run.failed_test_count() > 0 || run.skipped_test_count() == 0)
        return result;
    std::printf("%d of %d tests skipped, %d passed: reported to CTest as skipped (exit status %d)\n", run.skipped_test_count(),
                run.test_to_run_count(), run.successful_test_count(), skippedExitStatus);
    std::fflush(stdout);
    return skippedExitStatus;
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    return exitStatusOf(result, *testing::UnitTest::GetInstance());
}
