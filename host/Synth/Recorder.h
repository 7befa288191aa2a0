#pragma once
// Records what the drum sampler plays into a WAV file in the documents folder: "Recording.wav", or
// the next free "Recording(N).wav"; 44100 Hz (or the rate the output device really runs at), one
// channel (the sampler's left side), 16 bit. The audio thread only copies each block into a
// buffer; a background thread encodes and writes it.

#include "Synth/BlockRecorder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

class Recorder : public BlockRecorder {
public:
    static constexpr double defaultSampleRate = 44100.0;
    static constexpr int bitsPerSample = 16;
    static constexpr int fileBufferBytes = 32768;
    static constexpr int writerBufferFrames = 32768;

    // Recordings go to `documentsFolder`; left empty, to the user's documents folder.
    explicit Recorder(juce::File documentsFolder = {});
    ~Recorder() override;

    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts the background writer thread.
    void initialize();

    // The rate the sampler's blocks arrive at. The engine asks for 44100 Hz, but a device may run
    // at another rate; a file labelled 44100 would then play at the wrong speed and pitch. Applies
    // from the next prepareRecording; any thread.
    void setSampleRate(double newSampleRate);

    // Finishes any recording in progress, then opens the next free file and a writer on it. When
    // the file or the writer cannot be made, nothing is prepared and no file is reported.
    void prepareRecording();
    // Blocks offered to `write` from now on go to the prepared file (nothing when none is prepared).
    void startRecording();
    // Stops recording, writes what is still buffered and closes the file. Returns the full path of
    // the last prepared file, or "" when no file was prepared or the last preparation failed.
    juce::String stopRecording();

    // Audio thread: hands one block (only channels[0] is recorded) to the active recording. A block
    // that finds the buffer full, because the disk fell behind, is dropped.
    void write(const float* const* channels, int numFrames) override;

    // "Recording.wav", "Recording(2).wav", "Recording(3).wav" ...: the first that does not exist.
    static juce::File nextFreeRecordingFile(const juce::File& folder);

private:
    juce::File recordingsFolder() const;
    void finishActiveRecording();

    std::atomic<juce::AudioFormatWriter::ThreadedWriter*> activeWriter{nullptr};
    std::unique_ptr<juce::AudioFormatWriter::ThreadedWriter> threadedWriter;
    juce::TimeSliceThread backgroundThread{"Audio Recorder Thread"};
    juce::CriticalSection writerLock;
    juce::File lastRecording;
    const juce::File documentsFolder;
    std::atomic<double> sampleRate{defaultSampleRate};
};
