// The recorder: file naming, the WAV it writes, what it records and when, and a failed recording.

#include "Synth/Recorder.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Drives a Recorder in a fresh temporary folder and checks the files it leaves there. The usual
// order is initialize once, then prepareRecording, startRecording, some blocks and stopRecording,
// which returns the path of the file. Blocks with a known left channel go in, and the file is read
// back as raw bytes or through JUCE's WAV reader and compared with what was offered. Tests that
// depend on the state of the folder build their own Recorder beneath the fixture's folder.
class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Uuid gives each test a folder of its own, so files of another run can't occupy
        // Recording.wav and shift the expected names.
        folder =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("recorder-test-" + juce::Uuid().toString());
        ASSERT_TRUE(folder.createDirectory());
        recorder = std::make_unique<Recorder>(folder);
        recorder->initialize();
    }

    void TearDown() override
    {
        // The recorder goes first, so that it can't still hold a file open when the folder is
        // deleted.
        recorder.reset();
        folder.deleteRecursively();
    }

    // Offers `frames` frames of a stereo block whose left side counts up from `firstValue` in steps
    // of 1/1000 and whose right side is a constant that must never reach the file.
    std::vector<float> writeStereoBlock(int frames, float firstValue) { return writeStereoBlock(*recorder, frames, firstValue); }

    static std::vector<float> writeStereoBlock(Recorder& target, int frames, float firstValue)
    {
        std::vector<float> left(static_cast<size_t>(frames));
        std::vector<float> right(static_cast<size_t>(frames), -0.75f);
        // The ramp starts again after 500 frames and so stays within 0.499 of firstValue. The
        // loudest recorded block starts at 0.28 and peaks at 0.779, short of full scale, where
        // clipping would spoil the comparison.
        for (int i = 0; i < frames; ++i)
            left[static_cast<size_t>(i)] = firstValue + 0.001f * static_cast<float>(i % 500);
        const float* channels[] = {left.data(), right.data()};
        // The right vector dies when this returns, so write must have taken what it needs by then.
        target.write(channels, frames);
        return left;
    }

    // The zeros double as the result for an unreadable file: the caller's checks then fail on rate
    // 0 and an empty sample list.
    struct WavContent {
        double sampleRate = 0;
        unsigned channels = 0;
        unsigned bitsPerSample = 0;
        std::vector<float> samples;
    };

    static WavContent readWav(const juce::File& file)
    {
        WavContent content;
        juce::WavAudioFormat wav;
        // The reader takes over the stream, and the true flag has JUCE delete the stream also when
        // it can't be opened as WAV.
        std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(file.createInputStream().release(), true));
        if (reader == nullptr)
            return content;
        content.sampleRate = reader->sampleRate;
        content.channels = reader->numChannels;
        content.bitsPerSample = reader->bitsPerSample;
        juce::AudioBuffer<float> audio(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
        reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
        content.samples.assign(audio.getReadPointer(0), audio.getReadPointer(0) + audio.getNumSamples());
        return content;
    }

    static void expectSamplesEqual(const std::vector<float>& actual, const std::vector<float>& expected)
    {
        // Keeps the loop below inside both vectors. A fatal failure here leaves only this helper;
        // the calling test goes on.
        ASSERT_EQ(actual.size(), expected.size());
        // The tolerance is two 16-bit steps of 1/32768, which leaves room for rounding.
        // Neighbouring ramp values lie 0.001 apart, some 16 times as much, so a shift by a single
        // frame still fails.
        for (size_t i = 0; i < actual.size(); ++i)
            ASSERT_NEAR(actual[i], expected[i], 1.0 / 16384.0) << "frame " << i;
    }

    juce::File folder;
    std::unique_ptr<Recorder> recorder;
};

TEST_F(RecorderTest, ChoosesTheFirstFreeRecordingName)
{
    struct Case {
        std::vector<const char*> existing;
        const char* expected;
    };
    // The first name has no number and the lowest gap is filled: with Recording.wav and
    // Recording(3).wav present, (2) is next.
    const Case cases[] = {
        {{}, "Recording.wav"},
        {{"Recording.wav"}, "Recording(2).wav"},
        {{"Recording.wav", "Recording(2).wav"}, "Recording(3).wav"},
        {{"Recording(2).wav"}, "Recording.wav"},
        {{"Recording.wav", "Recording(3).wav"}, "Recording(2).wav"},
    };
    for (const Case& c : cases) {
        const juce::File caseFolder = folder.getNonexistentChildFile("case", "");
        ASSERT_TRUE(caseFolder.createDirectory());
        for (const char* name : c.existing)
            ASSERT_TRUE(caseFolder.getChildFile(name).replaceWithText("earlier recording"));

        Recorder caseRecorder(caseFolder);
        caseRecorder.initialize();
        // There is no startRecording here: preparing alone settles the name, and stopping still
        // reports it.
        caseRecorder.prepareRecording();
        const juce::String path = caseRecorder.stopRecording();
        EXPECT_EQ(path, caseFolder.getChildFile(c.expected).getFullPathName());
        // The earlier files must keep their text, which shows that none was overwritten.
        for (const char* name : c.existing)
            EXPECT_EQ(caseFolder.getChildFile(name).loadFileAsString(), "earlier recording") << name;
    }
}

TEST_F(RecorderTest, WritesA44100HzMono16BitWavWithoutMetadata)
{
    recorder->prepareRecording();
    recorder->startRecording();
    writeStereoBlock(256, 0.1f);
    const juce::File file(recorder->stopRecording());

    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    const auto* data = static_cast<const unsigned char*>(bytes.getData());
    // WAV numbers are little-endian: the bytes 44 AC (hex) give 0xAC44, which is 44100.
    const auto u16 = [data](size_t at) { return static_cast<unsigned>(data[at] | data[at + 1] << 8); };
    const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    const auto text = [data](size_t at) { return std::string(reinterpret_cast<const char*>(data) + at, 4); };
    ASSERT_GE(bytes.getSize(), 12u);
    EXPECT_EQ(text(0), "RIFF");
    // The RIFF size leaves out its own eight bytes, the tag and the size field.
    EXPECT_EQ(u32(4), bytes.getSize() - 8);
    EXPECT_EQ(text(8), "WAVE");

    // Chunks: the format, the samples, and at most the writer's padding; no metadata of any kind.
    std::map<std::string, size_t> chunkStarts;
    // Each step skips the 8-byte header, the content and a padding byte if the size is odd. A
    // 16-byte chunk at 12 puts the next one at 36.
    for (size_t at = 12; at + 8 <= bytes.getSize(); at += 8 + u32(at + 4) + (u32(at + 4) & 1))
        chunkStarts[text(at)] = at + 8;
    for (const auto& [id, start] : chunkStarts)
        EXPECT_TRUE(id == "fmt " || id == "data" || id == "JUNK") << "unexpected chunk " << id;
    // Must come before the lookups below, as operator[] would insert a missing chunk with offset
    // 0.
    ASSERT_TRUE(chunkStarts.count("fmt ") && chunkStarts.count("data"));
    const size_t format = chunkStarts["fmt "];
    EXPECT_EQ(u16(format), 1u);  // PCM
    EXPECT_EQ(u16(format + 2), 1u);  // one channel
    EXPECT_EQ(u32(format + 4), 44100u);
    EXPECT_EQ(u32(format + 8), 88200u);  // bytes per second
    EXPECT_EQ(u16(format + 12), 2u);  // bytes per frame
    EXPECT_EQ(u16(format + 14), 16u);
    // The stored offset points past the header, so the size field lies 4 bytes before it. 256 mono
    // frames of 2 bytes make 512.
    EXPECT_EQ(u32(chunkStarts["data"] - 4), 256u * 2u);
}

TEST_F(RecorderTest, RecordsTheLeftChannelOfEveryBlockBetweenStartAndStop)
{
    recorder->prepareRecording();
    writeStereoBlock(100, -0.9f);  // prepared but not started: not recorded
    recorder->startRecording();
    std::vector<float> expected;
    for (int block = 0; block < 40; ++block) {
        // Each block starts 0.02 higher than the last, from -0.5 up to 0.28, so a lost, repeated
        // or swapped block changes the samples and not just the length.
        const auto left = writeStereoBlock(512, -0.5f + 0.02f * static_cast<float>(block));
        expected.insert(expected.end(), left.begin(), left.end());
    }
    const juce::File file(recorder->stopRecording());
    writeStereoBlock(100, 0.9f);  // after the stop: not recorded

    const WavContent content = readWav(file);
    EXPECT_EQ(content.sampleRate, 44100.0);
    EXPECT_EQ(content.channels, 1u);
    EXPECT_EQ(content.bitsPerSample, 16u);
    expectSamplesEqual(content.samples, expected);
}

TEST_F(RecorderTest, LabelsTheFileWithTheRateTheBlocksArriveAt)
{
    // A device that does not run at 44100 Hz: the file must still play at the right speed.
    const std::pair<double, double> cases[] = {{48000.0, 48000.0}, {0.0, 48000.0}, {44100.0, 44100.0}};
    // One recorder serves all rows, so their order counts: the rate 0 is set right after 48000,
    // and the last row shows that the rate can still change between recordings.
    for (const auto& [rate, expected] : cases) {
        recorder->setSampleRate(rate);
        recorder->prepareRecording();
        recorder->startRecording();
        writeStereoBlock(64, 0.0f);
        EXPECT_EQ(readWav(juce::File(recorder->stopRecording())).sampleRate, expected) << "set to " << rate;
    }
}

TEST_F(RecorderTest, PreparingDuringARecordingFinishesItAndMovesToTheNextName)
{
    recorder->prepareRecording();
    recorder->startRecording();
    const auto first = writeStereoBlock(300, 0.2f);
    // No stop comes before this: preparing must itself complete the first file with its 300 frames
    // and then pick a new name, since Recording.wav is now taken.
    recorder->prepareRecording();
    writeStereoBlock(50, 0.6f);  // the new file is only prepared: not recorded
    recorder->startRecording();
    const auto second = writeStereoBlock(200, -0.3f);
    const juce::String secondPath = recorder->stopRecording();

    EXPECT_EQ(secondPath, folder.getChildFile("Recording(2).wav").getFullPathName());
    expectSamplesEqual(readWav(folder.getChildFile("Recording.wav")).samples, first);
    expectSamplesEqual(readWav(juce::File(secondPath)).samples, second);
}

TEST_F(RecorderTest, ASecondStopReturnsTheSamePathAndChangesNothing)
{
    recorder->prepareRecording();
    recorder->startRecording();
    writeStereoBlock(128, 0.0f);
    const juce::String path = recorder->stopRecording();
    const juce::int64 size = juce::File(path).getSize();

    EXPECT_EQ(recorder->stopRecording(), path);
    // A block offered after the stop must leave the finished file at the size taken above.
    writeStereoBlock(128, 0.0f);
    EXPECT_EQ(juce::File(path).getSize(), size);
}

TEST_F(RecorderTest, ReportsNoPathWhenNothingCouldBeRecorded)
{
    const juce::File documents = folder.getChildFile("Documents");
    Recorder target(documents);
    target.initialize();
    EXPECT_EQ(target.stopRecording(), "") << "nothing was ever prepared";

    target.prepareRecording();  // creates the missing folder
    target.startRecording();
    writeStereoBlock(target, 64, 0.0f);
    const juce::String recorded = target.stopRecording();
    EXPECT_EQ(recorded, documents.getChildFile("Recording.wav").getFullPathName());

    // A plain file where the folder was: no file can be made in it, whoever runs the test.
    ASSERT_TRUE(documents.deleteRecursively());
    ASSERT_TRUE(documents.replaceWithText("x"));
    // The same recorder is used again on purpose, because it has already reported a path that it
    // could wrongly repeat.
    target.prepareRecording();
    target.startRecording();
    writeStereoBlock(target, 64, 0.0f);
    EXPECT_EQ(target.stopRecording(), "") << "the earlier recording's path must not be reported again";
    EXPECT_EQ(target.stopRecording(), "");
}

}  // namespace
