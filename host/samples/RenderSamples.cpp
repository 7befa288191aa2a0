// The sample build step: renders the 430 embedded resources from a General MIDI sound font into
// 16-bit 44100 Hz FLAC files and writes the sources that embed them.
//
//   kelvanto_sample_renderer --sound-font FluidR3_GM.sf2 --output <folder> [--jobs N]
//
// Every stroke renders on its own from a reset synthesiser, so the output is the same whatever the
// number of worker threads.

#include "EmbeddingSourceWriter.h"
#include "FlacFileWriter.h"
#include "FluidDrumRenderer.h"
#include "SampleRenderPlan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace kelvanto::samples {
namespace {

constexpr double sampleRate = FluidDrumRenderer::sampleRate;

// Longest stroke taken from the font; crash cymbals die away well before it.
constexpr double maxStrokeSeconds = 12.0;
// The loudest stroke of each kit peaks here; everything else in the kit keeps its level relative to it.
constexpr double kitPeakLevel = 0.891251;  // -1 dBFS
// Tails end where the stroke falls for good to this far below its own peak (60 dB), so that a
// soft stroke decays as fully as a hard one ...
constexpr float tailLevelBelowPeak = 0.001f;
// ... with a short fade, so the cut itself never clicks.
constexpr double tailFadeSeconds = 0.01;
// A stroke still sounding at the render limit fades out over its last half second.
constexpr double forcedFadeSeconds = 0.5;

// Font programs whose stroke correlates at least this well with the kit's main program sound like
// the same drum and may serve as variants; closer than the second bound they are the same sample.
constexpr double sameDrumCorrelation = 0.9;
constexpr double sameSampleCorrelation = 0.999;
constexpr int referenceVelocity = 100;

// A half-open hi-hat: the open hi-hat's attack, then its sizzle damped by the half-closed cymbals.
constexpr double halfOpenAttackSeconds = 0.015;
constexpr double halfOpenDecaySeconds = 0.18;

// The clicks: short, mono; the accented click peaks at -1 dBFS, the normal one 4 dB below it.
constexpr double clickSeconds = 0.15;
constexpr double clickFadeSeconds = 0.03;
constexpr double accentedClickPeak = 0.891251;
constexpr double normalClickPeak = 0.562341;
constexpr int clickProgram = 0;  // the font's "Standard" drum program

struct Options {
    std::string soundFont;
    std::string output;
    unsigned jobs = 0;
};

// A program of the font that renders one instrument, with the gain that matches its level to the
// kit's main program, so that variants differ in timbre rather than loudness.
struct ProgramVariant {
    int program;
    double gain;
};

float peakOf(const StereoAudio& audio)
{
    float peak = 0.0f;
    for (std::size_t i = 0; i < audio.frames(); ++i)
        peak = std::max({peak, std::abs(audio.left[i]), std::abs(audio.right[i])});
    return peak;
}

double correlation(const StereoAudio& a, const StereoAudio& b)
{
    double product = 0.0, energyA = 0.0, energyB = 0.0;
    for (std::size_t i = 0; i < std::min(a.frames(), b.frames()); ++i) {
        const double x = a.left[i] + a.right[i];
        const double y = b.left[i] + b.right[i];
        product += x * y;
        energyA += x * x;
        energyB += y * y;
    }
    return energyA > 0.0 && energyB > 0.0 ? product / std::sqrt(energyA * energyB) : 0.0;
}

void scale(StereoAudio& audio, double gain)
{
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        audio.left[i] = static_cast<float>(audio.left[i] * gain);
        audio.right[i] = static_cast<float>(audio.right[i] * gain);
    }
}

void applyHalfOpenDamping(StereoAudio& audio)
{
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        if (t <= halfOpenAttackSeconds)
            continue;
        const auto gain = static_cast<float>(std::exp(-(t - halfOpenAttackSeconds) / halfOpenDecaySeconds));
        audio.left[i] *= gain;
        audio.right[i] *= gain;
    }
}

// Cuts the stroke after its last frame within 60 dB of its peak and fades the cut.
void trimTail(StereoAudio& audio)
{
    const float tailLevel = peakOf(audio) * tailLevelBelowPeak;
    std::size_t lastLoud = 0;
    for (std::size_t i = audio.frames(); i-- > 0;) {
        if (std::abs(audio.left[i]) >= tailLevel || std::abs(audio.right[i]) >= tailLevel) {
            lastLoud = i;
            break;
        }
    }
    const auto shortFade = static_cast<std::size_t>(tailFadeSeconds * sampleRate);
    std::size_t end = lastLoud + 1 + shortFade;
    std::size_t fade = shortFade;
    if (end > audio.frames()) {
        end = audio.frames();
        fade = std::min(end, static_cast<std::size_t>(forcedFadeSeconds * sampleRate));
    }
    audio.left.resize(end);
    audio.right.resize(end);
    for (std::size_t i = end - fade; i < end; ++i) {
        const auto gain = static_cast<float>(end - i) / static_cast<float>(fade + 1);
        audio.left[i] *= gain;
        audio.right[i] *= gain;
    }
}

std::int16_t toPcm16(float value)
{
    const long rounded = std::lround(static_cast<double>(value) * 32767.0);
    return static_cast<std::int16_t>(std::clamp(rounded, -32768L, 32767L));
}

std::vector<std::int16_t> interleavedStereo(const StereoAudio& audio)
{
    std::vector<std::int16_t> pcm(audio.frames() * 2);
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        pcm[2 * i] = toPcm16(audio.left[i]);
        pcm[2 * i + 1] = toPcm16(audio.right[i]);
    }
    return pcm;
}

// One synthesiser per worker thread, each with the whole font loaded (FluidSynth's on-demand
// sample loading is not safe with several synthesisers in one process).
class RendererPool {
public:
    RendererPool(const std::string& soundFont, unsigned threads)
        : renderers(threads)
    {
        // The first synthesiser of the process sets up FluidSynth's shared tables and default
        // modulators, and one created meanwhile on another thread copies them half made (its
        // strokes then ignore the velocity): the first is made alone, the others after it.
        renderers[0] = std::make_unique<FluidDrumRenderer>(soundFont);
        run(threads - 1, [&](unsigned worker) { renderers[worker + 1] = std::make_unique<FluidDrumRenderer>(soundFont); });
    }

    // Runs `work(index, renderer)` for every index below `count`. The first error stops the run and
    // is thrown again here.
    void forEach(std::size_t count, const std::function<void(std::size_t, FluidDrumRenderer&)>& work)
    {
        std::atomic<std::size_t> next{0};
        run(static_cast<unsigned>(renderers.size()), [&](unsigned worker) {
            try {
                for (std::size_t i = next++; i < count; i = next++)
                    work(i, *renderers[worker]);
            } catch (...) {
                next = count;
                throw;
            }
        });
    }

private:
    static void run(unsigned threads, const std::function<void(unsigned)>& body)
    {
        std::exception_ptr failure;
        std::mutex failureLock;
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                try {
                    body(t);
                } catch (...) {
                    const std::lock_guard<std::mutex> lock(failureLock);
                    if (!failure)
                        failure = std::current_exception();
                }
            });
        }
        for (auto& worker : workers)
            worker.join();
        if (failure)
            std::rethrow_exception(failure);
    }

    std::vector<std::unique_ptr<FluidDrumRenderer>> renderers;
};

class SampleBuild {
public:
    explicit SampleBuild(Options buildOptions)
        : options(std::move(buildOptions)),
          jobs(makeSampleJobs()),
          pool(options.soundFont, options.jobs)
    {
    }

    void run()
    {
        const auto started = std::chrono::steady_clock::now();
        namespace fs = std::filesystem;
        const fs::path output = fs::absolute(options.output);
        flacFolder = output / "flac";
        fs::create_directories(flacFolder);
        fs::create_directories(output / "generated");

        chooseProgramVariants();
        measureLevels();
        renderAndWriteAll();
        EmbeddingSourceWriter::write((output / "generated").string(), embeddedFiles);

        std::size_t bytes = 0;
        for (const EmbeddedFile& file : embeddedFiles)
            bytes += file.size;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        std::printf("Rendered %zu samples (%.1f MB of FLAC) in %.1f s with %u threads\n", embeddedFiles.size(),
                    static_cast<double>(bytes) / 1e6, elapsed.count(), options.jobs);
    }

private:
    struct InstrumentRef {
        std::size_t kit;
        std::size_t instrument;
    };

    void chooseProgramVariants()
    {
        const auto& kits = builtInKits();
        std::vector<InstrumentRef> instruments;
        for (std::size_t k = 0; k < kits.size(); ++k) {
            variants.emplace_back(kits[k].instruments.size());
            for (std::size_t i = 0; i < kits[k].instruments.size(); ++i)
                instruments.push_back({k, i});
        }
        pool.forEach(instruments.size(), [&](std::size_t n, FluidDrumRenderer& renderer) {
            const auto [k, i] = instruments[n];
            const Kit& kit = kits[k];
            const int note = kit.instruments[i].generalMidiNote;
            const StereoAudio main = renderer.renderStroke(kit.drumPresets.front(), note, referenceVelocity, maxStrokeSeconds);
            const float mainPeak = peakOf(main);
            std::vector<ProgramVariant> chosen{{kit.drumPresets.front(), 1.0}};
            std::vector<StereoAudio> chosenAudio{main};
            for (std::size_t p = 1; p < kit.drumPresets.size(); ++p) {
                StereoAudio candidate = renderer.renderStroke(kit.drumPresets[p], note, referenceVelocity, maxStrokeSeconds);
                if (correlation(candidate, main) < sameDrumCorrelation)
                    continue;
                const bool repeatsOne = std::any_of(chosenAudio.begin(), chosenAudio.end(), [&](const StereoAudio& a) {
                    return correlation(candidate, a) >= sameSampleCorrelation;
                });
                if (repeatsOne)
                    continue;
                chosen.push_back({kit.drumPresets[p], mainPeak / peakOf(candidate)});
                chosenAudio.push_back(std::move(candidate));
            }
            variants[k][i] = std::move(chosen);
        });
    }

    // A drum stroke as the font gives it, before the kit's gain and trimming.
    StereoAudio renderDrum(const SampleJob& job, FluidDrumRenderer& renderer) const
    {
        const auto& choices = variants[static_cast<std::size_t>(job.kitIndex)][static_cast<std::size_t>(job.instrumentIndex)];
        const ProgramVariant& variant = choices[static_cast<std::size_t>(job.variant) % choices.size()];
        StereoAudio audio =
            renderer.renderStroke(variant.program, job.generalMidiNote, job.velocity, maxStrokeSeconds, job.detuneCents);
        scale(audio, variant.gain);
        if (job.articulation == Articulation::halfOpenHiHat)
            applyHalfOpenDamping(audio);
        return audio;
    }

    // Every variant of a layer is brought to the peak of the layer's first variant, so that two
    // equal strokes sound equally loud whichever variant plays; the variants keep their differences
    // of timbre and pitch. The loudest layer of each kit then sets the kit's gain.
    void measureLevels()
    {
        std::vector<float> peaks(jobs.size(), 0.0f);
        pool.forEach(jobs.size(), [&](std::size_t n, FluidDrumRenderer& renderer) {
            if (!jobs[n].isClick)
                peaks[n] = peakOf(renderDrum(jobs[n], renderer));
        });
        std::map<std::tuple<int, int, int>, float> layerPeaks;
        for (std::size_t n = 0; n < jobs.size(); ++n)
            if (!jobs[n].isClick && jobs[n].variant == 0)
                layerPeaks[{jobs[n].kitIndex, jobs[n].instrumentIndex, jobs[n].layer}] = peaks[n];

        std::vector<float> kitPeaks(builtInKits().size(), 0.0f);
        variantGains.assign(jobs.size(), 1.0);
        for (std::size_t n = 0; n < jobs.size(); ++n) {
            const SampleJob& job = jobs[n];
            if (job.isClick)
                continue;
            if (peaks[n] <= 0.0f)
                throw std::runtime_error("the sample " + job.originalFilename + " renders silent");
            const float layerPeak = layerPeaks.at({job.kitIndex, job.instrumentIndex, job.layer});
            variantGains[n] = layerPeak / peaks[n];
            auto& kitPeak = kitPeaks[static_cast<std::size_t>(job.kitIndex)];
            kitPeak = std::max(kitPeak, layerPeak);
        }
        for (std::size_t k = 0; k < kitPeaks.size(); ++k) {
            if (kitPeaks[k] <= 0.0f)
                throw std::runtime_error("the kit " + builtInKits()[k].name + " renders silent");
            kitGains.push_back(kitPeakLevel / kitPeaks[k]);
        }
    }

    std::vector<std::int16_t> renderClick(const SampleJob& job, FluidDrumRenderer& renderer) const
    {
        StereoAudio audio = renderer.renderStroke(clickProgram, job.generalMidiNote, job.velocity, clickSeconds);
        const float peak = peakOf(audio);
        if (peak <= 0.0f)
            throw std::runtime_error("the click " + job.originalFilename + " renders silent");
        const double gain = (job.isAccentedClick ? accentedClickPeak : normalClickPeak) / peak;
        const auto frames = std::min(audio.frames(), static_cast<std::size_t>(clickSeconds * sampleRate));
        const auto fade = static_cast<std::size_t>(clickFadeSeconds * sampleRate);
        std::vector<std::int16_t> mono(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            double value = 0.5 * (audio.left[i] + audio.right[i]) * gain;
            if (i + fade >= frames)
                value *= static_cast<double>(frames - i) / static_cast<double>(fade + 1);
            mono[i] = toPcm16(static_cast<float>(value));
        }
        return mono;
    }

    void renderAndWriteAll()
    {
        embeddedFiles.resize(jobs.size());
        pool.forEach(jobs.size(), [&](std::size_t n, FluidDrumRenderer& renderer) {
            const SampleJob& job = jobs[n];
            const std::string path = (flacFolder / (job.resourceName + ".flac")).string();
            if (job.isClick) {
                FlacFileWriter::write(path, renderClick(job, renderer), 1);
            } else {
                StereoAudio audio = renderDrum(job, renderer);
                scale(audio, variantGains[n] * kitGains[static_cast<std::size_t>(job.kitIndex)]);
                trimTail(audio);
                FlacFileWriter::write(path, interleavedStereo(audio), 2);
            }
            embeddedFiles[n] = {job.resourceName, job.originalFilename, path,
                                static_cast<std::size_t>(std::filesystem::file_size(path))};
        });
    }

    Options options;
    std::vector<SampleJob> jobs;
    RendererPool pool;
    std::filesystem::path flacFolder;
    std::vector<std::vector<std::vector<ProgramVariant>>> variants;  // by kit, then instrument
    std::vector<double> variantGains;  // by job: evens out the levels within a layer
    std::vector<double> kitGains;
    std::vector<EmbeddedFile> embeddedFiles;
};

std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--sound-font")
            options.soundFont = value;
        else if (key == "--output")
            options.output = value;
        else if (key == "--jobs")
            options.jobs = static_cast<unsigned>(std::stoul(value));
        else
            return std::nullopt;
    }
    if (argc % 2 == 0 || options.soundFont.empty() || options.output.empty())
        return std::nullopt;
    if (options.jobs == 0)
        options.jobs = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    return options;
}

}  // namespace
}  // namespace kelvanto::samples

int main(int argc, char** argv)
{
    const auto options = kelvanto::samples::parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s --sound-font <file.sf2> --output <folder> [--jobs <threads>]\n", argv[0]);
        return 2;
    }
    try {
        kelvanto::samples::SampleBuild(*options).run();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sample build failed: %s\n", error.what());
        return 1;
    }
}
