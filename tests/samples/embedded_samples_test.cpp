// The embedded samples: names and order of the catalogue, lookup by name, the built-in kit's files,
// and the audio itself (format, level, loudness steps between velocity layers).

#include "JuceLibraryCode/BinaryData.h"
#include "support/sample_catalogue.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using kelvanto::testing::expectedSampleCatalogue;

// The lookup's 32-bit name hash: each byte as a signed char added to 31 times the hash so far.
std::uint32_t nameHash(const std::string& name)
{
    // Unsigned arithmetic lets long names wrap around without undefined behaviour. "ab" gives 31 *
    // 97 + 98 = 3105. The cast through signed char makes bytes above 127 count as negative whether
    // plain char is signed or not.
    std::uint32_t hash = 0;
    for (const char c : name)
        hash = 31 * hash + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    return hash;
}

TEST(EmbeddedSampleCatalogue, HoldsTheExpectedNamesInTheirOrder)
{
    // The loop indexes both lists by the expected size, so a different count has to stop the test
    // here.
    ASSERT_EQ(BinaryData::namedResourceListSize, static_cast<int>(expectedSampleCatalogue.size()));
    for (std::size_t i = 0; i < expectedSampleCatalogue.size(); ++i)
        EXPECT_EQ(BinaryData::namedResourceList[i], expectedSampleCatalogue[i]) << "at position " << i;
}

// Characters other than letters, digits, underscores, dots and spaces are dropped, not replaced:
// "Kick_9_[med].flac" becomes "Kick_9_med_flac".
TEST(EmbeddedSampleCatalogue, ResourceNamesAreTheOriginalFileNamesWithDotsAndSpacesReplaced)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i) {
        std::string name;
        for (const char c : std::string(BinaryData::originalFilenames[i])) {
            if (c == '.' || c == ' ')
                name += '_';
            else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
                name += c;
        }
        EXPECT_EQ(name, BinaryData::namedResourceList[i]);
    }
    // Dropping characters loses information, since "[med]" and "med" give the same resource name.
    // These pairs therefore pin the exact original spelling, which the loop above cannot tell
    // apart.
    const std::map<std::string, std::string> knownFiles{
        {"Jazz_Kick_Kick_9_med_flac", "Jazz_Kick_Kick_9_[med].flac"},
        {"SampleLibraries_Standard_Hi_Floor_Tom_Hi_Floor_Tom_1Tom03_01_xsft_flac",
         "SampleLibraries_Standard_Hi_Floor_Tom_Hi_Floor_Tom_1-Tom03_01_[xsft].flac"},
        {"metronome_flac", "metronome.flac"},
        {"metronome_high_flac", "metronome_high.flac"},
    };
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i) {
        if (const auto known = knownFiles.find(BinaryData::namedResourceList[i]); known != knownFiles.end()) {
            EXPECT_EQ(BinaryData::originalFilenames[i], known->second);
        }
    }
}

TEST(EmbeddedSampleLookup, FindsEveryResourceByItsName)
{
    std::set<const char*> seen;
    for (const std::string_view name : expectedSampleCatalogue) {
        // Starting at -1 makes a lookup that leaves the size untouched fail the check below.
        int size = -1;
        const char* data = BinaryData::getNamedResource(std::string(name).c_str(), size);
        ASSERT_NE(data, nullptr) << name;
        EXPECT_GT(size, 0) << name;
        // A FLAC stream begins with these four bytes, so the pointer must lead to the start of a
        // file.
        EXPECT_EQ(std::string(data, 4), "fLaC") << name;
        EXPECT_TRUE(seen.insert(data).second) << name << " shares its bytes with another resource";
    }
}

TEST(EmbeddedSampleLookup, FindsNothingForANameThatIsNotExactlyAResourceName)
{
    const std::string resource = "metronome_flac";
    // Same hash as "metronome_flac": 'm' + 1 and 'e' - 31 keep 31 * a + b unchanged.
    const std::string collidingName = "nFtronome_flac";
    // Both names start with a pair worth 3480 (31 * 109 + 101 and 31 * 110 + 70) and then agree,
    // so only a comparison of the name itself can tell them apart. Without equal hashes the last
    // miss below would prove nothing.
    ASSERT_EQ(nameHash(collidingName), nameHash(resource));

    const char* const misses[] = {
        nullptr,
        "",
        "Metronome_flac",  // differs in case only
        "jazz_Kick_Kick_9_med_flac",
        "metronome_fla",  // a prefix of a name
        "metronome_flac_",  // a name with more after it
        "metronome.flac",  // the original file name
        collidingName.c_str(),
    };
    for (const char* name : misses) {
        // A miss must write 0, so the size starts at a value that shows whether it was written.
        int size = 123;
        EXPECT_EQ(BinaryData::getNamedResource(name, size), nullptr) << (name ? name : "(null)");
        EXPECT_EQ(size, 0) << (name ? name : "(null)");
    }
}

TEST(EmbeddedSampleLookup, OriginalFileNameIsFoundOnlyThroughTheListsOwnNamePointers)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        EXPECT_STREQ(BinaryData::getNamedResourceOriginalFilename(BinaryData::namedResourceList[i]),
                     BinaryData::originalFilenames[i]);
    // The copy has the same text at another address and is not found: this lookup compares
    // pointers, so callers must pass an entry of namedResourceList itself.
    const std::string copy = BinaryData::namedResourceList[0];
    EXPECT_EQ(BinaryData::getNamedResourceOriginalFilename(copy.c_str()), nullptr);
    EXPECT_EQ(BinaryData::getNamedResourceOriginalFilename(nullptr), nullptr);
}

// The built-in "Standard" kit's sample files, as the app's database seeds them, turned into
// resource names by the app's rule: every one of them must be embedded.
std::vector<std::string> standardSeedSampleFiles()
{
    struct Part {
        const char* folder;
        std::string prefix;
        int layerEnds[4];  // last sample number of each layer, softest first
        const char* softestWord;
        bool twoDigits;
    };
    // For the kick, samples 1 to 4 are "xsoft", 5 to 8 "soft", 9 to 13 "med" and 14 to 18 "hard".
    // The last flag chooses between "Kick_01" and "Crash_1 1".
    const Part parts[] = {
        {"Kick", "Kick_", {4, 8, 13, 18}, "xsoft", true},
        {"Snare", "Snare_", {5, 10, 15, 20}, "xsoft", true},
        {"Low_Floor_Tom", "Tom03_", {3, 8, 13, 18}, "xsft", true},
        {"Low_Tom", "Tom02_", {2, 6, 11, 16}, "xsft", true},
        {"Hi_Tom", "Tom01_", {2, 7, 12, 17}, "xsft", true},
        {"HiHat", "Hihat_", {5, 10, 15, 20}, "xsft", true},
        {"HiHat_Open", "Hihat_Open_", {5, 10, 15, 20}, "xsft", true},
        {"HiHat_Semi_Open", "Hihat_Semi_", {5, 10, 15, 20}, "xsft", true},
        {"Ride", "Ride_Bow_", {4, 8, 12, 16}, "xsft", true},
        {"China", "ChinaR_", {2, 4, 6, 8}, "xsft", true},
        {"Crash_1", "Crash_1 ", {2, 4, 6, 8}, "xsft", false},
        {"Crash_2", "Crash_2 ", {2, 4, 6, 8}, "xsft", false},
    };
    std::vector<std::string> files;
    for (const Part& part : parts) {
        const char* words[] = {part.softestWord, "soft", "med", "hard"};
        int layer = 0;
        for (int number = 1; number <= part.layerEnds[3]; ++number) {
            // Numbers only rise, so the layer only moves forward: kick 9 passes the end at 8 and
            // enters "med". The outer loop stops at the last end, which keeps the index within the
            // four layers.
            while (number > part.layerEnds[layer])
                ++layer;
            char digits[8];
            std::snprintf(digits, sizeof(digits), part.twoDigits ? "%02d" : "%d", number);
            files.push_back(std::string("SampleLibraries/Standard/") + part.folder + "/" + part.prefix + digits + "_[" +
                            words[layer] + "].flac");
        }
    }
    // This tom does not fit the table because its number appears twice, first plain and then with
    // two digits: number 5 gives "Hi_Floor_Tom 5-Tom03_05_[soft].flac".
    for (int number = 1; number <= 18; ++number) {
        const char* word = number <= 3 ? "xsft" : number <= 8 ? "soft" : number <= 13 ? "med" : "hard";
        char name[96];
        std::snprintf(name, sizeof(name), "SampleLibraries/Standard/Hi_Floor_Tom/Hi_Floor_Tom %d-Tom03_%02d_[%s].flac", number,
                      number, word);
        files.push_back(name);
    }
    files.push_back("SampleLibraries/Standard/HiHat_Pedal/Hihat_Foot_01_[hard].flac");
    return files;
}

// The app's rule from a stored sample path to a resource name.
std::string resourceNameForStoredFile(std::string name)
{
    const auto replaceAll = [&name](const std::string& from, const std::string& to) {
        // The search resumes after the inserted text, so a replacement is never scanned again. One
        // pass therefore shortens three underscores to two, but the names built above produce at
        // most pairs, from "_[" and "].".
        for (std::size_t at = name.find(from); at != std::string::npos; at = name.find(from, at + to.size()))
            name.replace(at, from.size(), to);
    };
    // Hyphens go first and leave no underscore, so "5-Tom03" becomes "5Tom03".
    replaceAll("-", "");
    for (const char* c : {"/", "[", "]", " ", "."})
        replaceAll(c, "_");
    replaceAll("__", "_");
    // The special cases are spelled with single underscores, so they can match only after the
    // separators have been replaced and the pairs merged.
    replaceAll("HiHat_Pedal_Hihat", "Pedal_HH_Hihat");
    replaceAll("Jazz_Ride_Bell_Ride", "Jazz_Ride_Bel_Ride");
    replaceAll("HiHat_Pedal_Pedal_HH", "Pedal_HH_Pedal_HH");
    return name;
}

TEST(EmbeddedSampleLookup, EverySampleOfTheBuiltInStandardKitIsEmbedded)
{
    const auto files = standardSeedSampleFiles();
    // The table gives 189 files, the high floor tom 18 and the pedal 1.
    ASSERT_EQ(files.size(), 208u);
    EXPECT_EQ(resourceNameForStoredFile("SampleLibraries/Standard/HiHat_Pedal/Hihat_Foot_01_[hard].flac"),
              "SampleLibraries_Standard_Pedal_HH_Hihat_Foot_01_hard_flac");
    for (const std::string& file : files) {
        int size = 0;
        EXPECT_NE(BinaryData::getNamedResource(resourceNameForStoredFile(file).c_str(), size), nullptr) << file;
    }
}

// What each decoded resource looks like.
struct DecodedSample {
    std::string name;
    double sampleRate = 0;
    unsigned bitsPerSample = 0;
    unsigned channels = 0;
    juce::int64 frames = 0;
    float peak = 0;
    float tailLevel = 0;  // the loudest frame of the 10 ms before the final 10 ms
};

// The instrument and velocity layer (0 softest .. 3 hard) of a drum sample's resource name; an
// empty instrument for the clicks.
struct LayerOfSample {
    std::string instrument;
    int layer = -1;
};

// "Jazz_Kick_Kick_9_med_flac" splits into "Jazz_Kick_Kick_9" and "med"; removing the running
// number leaves instrument "Jazz_Kick_Kick" with layer 2. Variants of one stroke thus share an
// instrument, which the level tests need to group them.
LayerOfSample layerOfSample(const std::string& resourceName)
{
    static const std::regex layered("^(.*)_(xsft|xsoft|soft|med|hard)_flac$");
    // The optional part takes off "_1Tom03_01" as a whole. Removing just "_01" would leave the
    // first number in place and make each variant an instrument of its own.
    static const std::regex runningNumber("_[0-9]+(Tom03_[0-9]+)?$");
    static const std::map<std::string, int> layers{{"xsft", 0}, {"xsoft", 0}, {"soft", 1}, {"med", 2}, {"hard", 3}};
    std::smatch match;
    if (!std::regex_match(resourceName, match, layered))
        return {};
    // The pattern admits only the words that are keys of the map, so at() does not throw here.
    return {std::regex_replace(match[1].str(), runningNumber, ""), layers.at(match[2].str())};
}

class EmbeddedSampleAudio : public ::testing::Test {
protected:
    // GoogleTest runs this once before the fixture's first test, so the costly decoding is shared.
    // The tests only read the result, which keeps the order of the resource list.
    static void SetUpTestSuite()
    {
        juce::FlacAudioFormat flac;
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i) {
            int size = 0;
            const char* data = BinaryData::getNamedResource(BinaryData::namedResourceList[i], size);
            DecodedSample sample;
            sample.name = BinaryData::namedResourceList[i];
            // The stream reads the embedded bytes in place, as false means no copy. The final true
            // deletes the stream if no reader can be made; otherwise the reader owns it.
            std::unique_ptr<juce::AudioFormatReader> reader(
                flac.createReaderFor(new juce::MemoryInputStream(data, static_cast<size_t>(size), false), true));
            // A resource that cannot be decoded is still stored, with its name and zeros, so
            // positions keep matching the list and the format test reports it by name.
            if (reader != nullptr) {
                sample.sampleRate = reader->sampleRate;
                sample.bitsPerSample = reader->bitsPerSample;
                sample.channels = reader->numChannels;
                sample.frames = reader->lengthInSamples;
                juce::AudioBuffer<float> audio(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
                reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
                sample.peak = audio.getMagnitude(0, audio.getNumSamples());
                const int tenMs = 441;
                // Two 10 ms windows of 441 frames must fit. With 10000 frames the measured one
                // runs from 9118 up to 9559 and leaves out the last 441.
                if (audio.getNumSamples() > 2 * tenMs)
                    sample.tailLevel = audio.getMagnitude(audio.getNumSamples() - 2 * tenMs, tenMs);
            }
            decoded().push_back(sample);
        }
    }

    // The list is created on first use and returned by reference, so the setup fills the same one
    // the tests read.
    static std::vector<DecodedSample>& decoded()
    {
        static std::vector<DecodedSample> samples;
        return samples;
    }

    // A level of zero becomes -200 dB instead of minus infinity, so differences between levels
    // stay finite.
    static float decibels(float level) { return juce::Decibels::gainToDecibels(level, -200.0f); }
};

TEST_F(EmbeddedSampleAudio, EveryResourceIsA16Bit44100HzFlacThatIsNotSilent)
{
    ASSERT_EQ(decoded().size(), expectedSampleCatalogue.size());
    for (const DecodedSample& sample : decoded()) {
        SCOPED_TRACE(sample.name);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. Clicks are mono and drum samples stereo.
        const bool isClick = sample.name.rfind("metronome", 0) == 0;
        EXPECT_EQ(sample.sampleRate, 44100.0);
        EXPECT_EQ(sample.bitsPerSample, 16u);
        EXPECT_EQ(sample.channels, isClick ? 1u : 2u);
        EXPECT_GT(sample.frames, 441);  // longer than 10 ms
        EXPECT_LT(sample.frames, 20 * 44100);  // the sampler reads at most 20 s
        EXPECT_GT(decibels(sample.peak), -50.0f);
        EXPECT_LE(decibels(sample.peak), -0.5f);  // never at full scale
    }
}

TEST_F(EmbeddedSampleAudio, EachKitsLoudestSamplePeaksNearMinusOneDecibel)
{
    std::map<std::string, float> loudest;
    for (const DecodedSample& sample : decoded()) {
        const std::string kit = sample.name.rfind("Jazz_", 0) == 0   ? "Jazz"
            : sample.name.rfind("SampleLibraries_Standard_", 0) == 0 ? "Standard"
                                                                     : "clicks";
        // A kit's entry starts at 0, so one without samples would come out at -200 dB and fail the
        // range below.
        loudest[kit] = std::max(loudest[kit], sample.peak);
    }
    // The range of -1.2 to -0.8 dB is a peak of about 0.87 to 0.91 of full scale.
    for (const char* kit : {"Jazz", "Standard", "clicks"})
        EXPECT_NEAR(decibels(loudest[kit]), -1.0f, 0.2f) << kit;
}

// instrument, then layer: the peaks of its samples in decibels
std::map<std::string, std::map<int, std::vector<float>>> peaksByLayer(const std::vector<DecodedSample>& samples)
{
    // Ordered maps hand out the layers from softest to hardest, which the comparison of
    // neighbouring layers relies on.
    std::map<std::string, std::map<int, std::vector<float>>> levels;
    for (const DecodedSample& sample : samples) {
        const auto [instrument, layer] = layerOfSample(sample.name);
        // Clicks have no instrument and are left out.
        if (!instrument.empty())
            levels[instrument][layer].push_back(juce::Decibels::gainToDecibels(sample.peak, -200.0f));
    }
    return levels;
}

TEST_F(EmbeddedSampleAudio, LouderLayersOfAnInstrumentAreLouderOnAverage)
{
    const auto levels = peaksByLayer(decoded());
    EXPECT_EQ(levels.size(), 28u);  // 12 "Jazz" and 16 "Standard" instruments
    for (const auto& [instrument, layers] : levels) {
        // This lies below the -200 dB floor, so the softest layer passes. Each later layer must
        // beat the one before by more than 1 dB: after an average of -20 the next has to exceed
        // -19.
        double previous = -1000.0;
        for (const auto& [layer, peaks] : layers) {
            double sum = 0.0;
            for (const float peak : peaks)
                sum += peak;
            const double average = sum / static_cast<double>(peaks.size());
            EXPECT_GT(average, previous + 1.0) << instrument << " layer " << layer;
            previous = average;
        }
    }
}

// Two equal strokes sound equally loud whichever variant of their layer plays.
TEST_F(EmbeddedSampleAudio, TheVariantsOfALayerPeakWithinOneAndAHalfDecibels)
{
    for (const auto& [instrument, layers] : peaksByLayer(decoded())) {
        for (const auto& [layer, peaks] : layers) {
            // A layer exists only once a peak has been added to it, so both iterators point at
            // real values.
            const auto [softest, loudest] = std::minmax_element(peaks.begin(), peaks.end());
            EXPECT_LE(*loudest - *softest, 1.5f) << instrument << " layer " << layer;
        }
    }
}

// A tail is cut where the stroke has decayed far below its own peak, so a soft stroke rings out as
// fully as a hard one instead of being cut at a fixed level.
TEST_F(EmbeddedSampleAudio, EveryTailDecaysFarBelowItsOwnPeakBeforeItIsCut)
{
    for (const DecodedSample& sample : decoded()) {
        if (layerOfSample(sample.name).instrument.empty())
            continue;
        // Forty decibels down is a hundredth of the amplitude: a stroke peaking at 0.5 must have
        // fallen below 0.005 in the measured window.
        EXPECT_LT(decibels(sample.tailLevel) - decibels(sample.peak), -40.0f) << sample.name;
    }
}

TEST_F(EmbeddedSampleAudio, ClicksAreShortAndTheAccentedOneIsLouder)
{
    // The clicks are taken by their fixed places in the list, the accented one first. The name
    // checks below stop the test if the order shifts, before the wrong samples are compared.
    const DecodedSample& accented = decoded()[428];
    const DecodedSample& normal = decoded()[429];
    ASSERT_EQ(accented.name, "metronome_high_flac");
    ASSERT_EQ(normal.name, "metronome_flac");
    // A quarter of a second is 11025 frames at 44100 Hz.
    EXPECT_LT(accented.frames, 44100 / 4);
    EXPECT_LT(normal.frames, 44100 / 4);
    // Three decibels make the accented click's peak about 1.41 times that of the normal one.
    EXPECT_GT(decibels(accented.peak), decibels(normal.peak) + 3.0f);
}

}  // namespace
