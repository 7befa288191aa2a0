// kit_load_bench: how long the sample loader takes to turn the 244-sample "Standard" kit into sampler
// sounds, beside how long libFLAC alone takes to decode the same embedded resources, in one run.
// Prints both, their ratio (goal: the loader within 1.5 times plain decoding) and the process's
// resident memory once both built-in kits are loaded and held.

#include "Configuration/SampleLoader.h"
#include "JuceLibraryCode/BinaryData.h"
#include "Synth/KelvantoSamplerSound.h"

#include <FLAC/stream_decoder.h>
#include <benchmark/benchmark.h>
#include "goals.h"
#include <juce_events/juce_events.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lowest and highest velocity of each layer, indexed by layerOf(). The ranges meet without
// overlapping, so a velocity from 1 to 127 falls in exactly one.
constexpr int layerBounds[4][2] = {{1, 32}, {33, 64}, {65, 96}, {97, 127}};

std::vector<std::string> resourcesStartingWith(const std::string& prefix)
{
    // rfind() with position 0 can match only at the start of the name, which makes it a prefix
    // test. Names keep the order of the resource list.
    std::vector<std::string> names;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (std::string(BinaryData::namedResourceList[i]).rfind(prefix, 0) == 0)
            names.emplace_back(BinaryData::namedResourceList[i]);
    return names;
}

// A name with none of the three markers falls to layer 0, the quietest range; one containing
// "_med_" gives 2, so velocities 65 to 96.
int layerOf(const std::string& name)
{
    if (name.find("_hard_") != std::string::npos)
        return 3;
    if (name.find("_med_") != std::string::npos)
        return 2;
    if (name.find("_soft_") != std::string::npos)
        return 1;
    return 0;
}

// The instrument list the app would send for a kit made of these resources.
juce::String instrumentList(const std::vector<std::string>& names)
{
    juce::StringArray items;
    int id = 1;
    for (const std::string& name : names) {
        const int layer = layerOf(name);
        items.add("{\"id\":" + juce::String(id++) + ",\"velocity_min\":" + juce::String(layerBounds[layer][0]) +
                  ",\"velocity_max\":" + juce::String(layerBounds[layer][1]) + ",\"sound_file\":\"" + name +
                  "\",\"library_id\":1,\"midi_note\":38}");
    }
    return "[" + items.joinIntoString(",") + "]";
}

// Keeps every sound it is given and lets the caller wait for the end of a list (its second click).
class KitCollector : public SampleLoader::Listener {
public:
    // Adding the sound takes a reference, which keeps it alive until clear() or the collector's
    // end. Only metronome sounds advance `clicks`, and waiters are woken on even counts alone, so
    // a count passed to waitForClicks() has to be even.
    void handleSamplerSoundLoaded(KelvantoSamplerSound* sound) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        sounds.add(sound);
        if (sound->getId() == "metronome" && ++clicks % 2 == 0)
            finished.notify_all();
    }
    void handleDrumkitLoaded(double) override {}
    void handleLogMessage(const juce::String&) override {}

    void waitForClicks(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before sleeping, so clicks that came before this call are not
        // missed, and a spurious wake-up goes back to waiting.
        finished.wait(lock, [&] { return clicks >= count; });
    }
    int getClicks()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return clicks;
    }
    // Counts the metronome clicks as well as the kit's samples.
    int soundCount()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return sounds.size();
    }
    // Leaves `clicks` running on: loadThroughSampleLoader() waits for a count relative to the one
    // it read at its start.
    void clear()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        sounds.clear();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    juce::ReferenceCountedArray<KelvantoSamplerSound> sounds;
    int clicks = 0;
};

// Loads a whole list through the loader and waits for its clicks: what the app's kit load costs.
void loadThroughSampleLoader(SampleLoader& loader, KitCollector& collector, const juce::String& list)
{
    // Read before the load is requested, because clicks may arrive as soon as it is. With 2 clicks
    // so far the wait is for 4; read later, the target could include this list's own clicks and
    // never be reached.
    const int clicksBefore = collector.getClicks();
    loader.loadInstruments(list);
    collector.waitForClicks(clicksBefore + 2);
}

// Plain libFLAC: decodes a FLAC file held in memory into newly allocated 32-bit float channels,
// as a loader must to keep the audio; the memory is left uninitialised until decoding writes it.
class MemoryFlacDecoder {
public:
    struct Audio {
        std::vector<std::unique_ptr<float[]>> channels;
        size_t frames = 0;
    };

    MemoryFlacDecoder()
        : decoder(FLAC__stream_decoder_new())
    {
    }
    ~MemoryFlacDecoder() { FLAC__stream_decoder_delete(decoder); }

    // One decoder serves many files: finish() returns it to its uninitialised state, so the next
    // call can initialise it again. The callbacks run inside process_until_end_of_stream() and
    // reach this object through the client pointer, so `bytes` is borrowed only until the call
    // returns.
    Audio decode(const char* bytes, size_t count)
    {
        data = bytes;
        size = count;
        position = 0;
        audio = {};
        FLAC__stream_decoder_init_stream(decoder, &read, nullptr, nullptr, nullptr, nullptr, &write, &metadata, &error, this);
        FLAC__stream_decoder_process_until_end_of_stream(decoder);
        FLAC__stream_decoder_finish(decoder);
        // A member is not moved implicitly on return, and the channels' unique_ptrs cannot be
        // copied.
        return std::move(audio);
    }

private:
    // On entry *bytes is the room in libFLAC's buffer, on return the number of bytes supplied.
    // With 10000 bytes in all and 8192 already read, a request for 8192 gets 1808, and the next
    // gets 0 and ends the stream.
    static FLAC__StreamDecoderReadStatus read(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* client)
    {
        auto& self = *static_cast<MemoryFlacDecoder*>(client);
        *bytes = std::min(*bytes, self.size - self.position);
        if (*bytes == 0)
            return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
        std::memcpy(buffer, self.data + self.position, *bytes);
        self.position += *bytes;
        return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }

    static void metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* client)
    {
        auto& self = *static_cast<MemoryFlacDecoder*>(client);
        if (block->type != FLAC__METADATA_TYPE_STREAMINFO)
            return;
        // STREAMINFO is a FLAC stream's first metadata block, so the channels exist before write()
        // sees audio. The total counts samples per channel, which makes it the length of each
        // array.
        self.capacity = static_cast<size_t>(block->data.stream_info.total_samples);
        for (unsigned c = 0; c < block->data.stream_info.channels; ++c)
            self.audio.channels.emplace_back(new float[self.capacity]);
    }

    static FLAC__StreamDecoderWriteStatus write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                const FLAC__int32* const buffer[], void* client)
    {
        auto& self = *static_cast<MemoryFlacDecoder*>(client);
        // Maps full-scale integers to -1.0 up to just under 1.0: at 16 bits the divisor is 32768,
        // so 16384 becomes 0.5.
        const float scale = 1.0f / static_cast<float>(1 << (frame->header.bits_per_sample - 1));
        // Never writes past the arrays: with room for 10000 frames and 8192 filled, a block of
        // 4096 adds only 1808.
        const size_t count = std::min<size_t>(frame->header.blocksize, self.capacity - self.audio.frames);
        for (unsigned c = 0; c < frame->header.channels && c < self.audio.channels.size(); ++c) {
            float* out = self.audio.channels[c].get() + self.audio.frames;
            for (size_t i = 0; i < count; ++i)
                out[i] = static_cast<float>(buffer[c][i]) * scale;
        }
        // Advanced after the channel loop, since every channel of a block starts at the same
        // offset.
        self.audio.frames += count;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    // libFLAC refuses to initialise a stream without an error callback, so this one must exist
    // even though it does nothing.
    static void error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

    FLAC__StreamDecoder* decoder;
    const char* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    size_t capacity = 0;
    Audio audio;
};

// Built on the first call and then shared. main() makes that call during the memory measurement,
// so the name search stays out of the timed runs.
const std::vector<std::string>& standardKit()
{
    static const auto names = resourcesStartingWith("SampleLibraries_Standard_");
    return names;
}

void BM_SampleLoaderLoadsStandardKit(benchmark::State& state)
{
    const juce::String list = instrumentList(standardKit());
    SampleLoader::Ptr loader = new SampleLoader();
    KitCollector collector;
    loader->addListener(&collector);
    for (auto _ : state) {
        loadThroughSampleLoader(*loader, collector, list);
        // Dropping the collector's references may free a whole kit of audio, which is not part of
        // loading and so is not timed.
        state.PauseTiming();
        collector.clear();
        state.ResumeTiming();
    }
    state.counters["samples"] = static_cast<double>(standardKit().size());
}
// Wall time, because the benchmark's thread spends the load waiting for the collector; its own CPU
// time would miss work done on other threads.
BENCHMARK(BM_SampleLoaderLoadsStandardKit)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_LibFlacDecodesStandardKit(benchmark::State& state)
{
    for (auto _ : state) {
        // On a thread of its own, as the loader decodes, so that both meet the same allocator.
        std::vector<MemoryFlacDecoder::Audio> kit;
        // Starting and joining the thread are inside the timed part. The decoded files stay in
        // `kit` until the whole kit is done, so memory is not recycled from one file to the next.
        std::thread decoding([&kit] {
            MemoryFlacDecoder decoder;
            for (const std::string& name : standardKit()) {
                int size = 0;
                const char* data = BinaryData::getNamedResource(name.c_str(), size);
                kit.push_back(decoder.decode(data, static_cast<size_t>(size)));
            }
        });
        decoding.join();
        benchmark::DoNotOptimize(kit.data());
        state.PauseTiming();
        kit.clear();
        state.ResumeTiming();
    }
    state.counters["samples"] = static_cast<double>(standardKit().size());
}
BENCHMARK(BM_LibFlacDecodesStandardKit)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Remembers each benchmark's mean wall time per iteration, in milliseconds.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by the bare function name, without the suffixes that the time options add to the
    // printed name, so main() can look it up. The time is in the benchmark's own unit,
    // milliseconds for both here. If a name is reported again, the last value stays.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> milliseconds;
};

const kelvanto::bench::Goal loaderGoal{"the sample loader's time for the \"Standard\" kit over plain libFLAC decoding",
                                       kelvanto::bench::Bound::atMost, 1.5, "times"};

// Reads the kernel's own figure from a line such as "VmRSS: 123456 kB"; stol() skips the leading
// blanks and stops at the unit. Returns -1 when there is no such line.
long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    kelvanto::bench::goals().declare({loaderGoal});
    benchmark::Initialize(&argc, argv);

    // Memory first, before the timed runs have grown the allocator's pools.
    {
        // Taken before the loader exists, so that the difference includes the loader itself. The
        // enclosing block ends before the benchmarks start, which releases the collector's hold on
        // both kits.
        const long before = residentKilobytes();
        SampleLoader::Ptr sampleLoader = new SampleLoader();
        KitCollector bothKits;
        sampleLoader->addListener(&bothKits);
        loadThroughSampleLoader(*sampleLoader, bothKits, instrumentList(standardKit()));
        loadThroughSampleLoader(*sampleLoader, bothKits, instrumentList(resourcesStartingWith("Jazz_")));
        std::printf("Resident memory with both kits loaded (%d sounds held): %.1f MB (%.1f MB before loading)\n\n",
                    bothKits.soundCount(), static_cast<double>(residentKilobytes()) / 1024.0,
                    static_cast<double>(before) / 1024.0);
    }

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // A benchmark left out by a command-line filter has no entry, and the lookup then yields 0.
    // The check below skips the comparison in that case, which also avoids dividing by zero.
    const double loader = reporter.milliseconds["BM_SampleLoaderLoadsStandardKit"];
    const double plain = reporter.milliseconds["BM_LibFlacDecodesStandardKit"];
    if (loader > 0 && plain > 0) {
        std::printf("\n\"Standard\" kit (%zu samples): SampleLoader %.1f ms, libFLAC alone %.1f ms\n", standardKit().size(),
                    loader, plain);
        // 300 ms against 200 ms, for example, gives 1.5, exactly the goal's limit.
        kelvanto::bench::goals().measured(loaderGoal, loader / plain);
    }
    benchmark::Shutdown();
    kelvanto::bench::goals().print();
    return 0;
}
