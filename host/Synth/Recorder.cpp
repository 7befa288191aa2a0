#include "Synth/Recorder.h"

Recorder::Recorder(juce::File folder)
    : documentsFolder(std::move(folder))
{
}

Recorder::~Recorder()
{
    finishActiveRecording();
    backgroundThread.stopThread(2000);
}

void Recorder::initialize()
{
    backgroundThread.startThread();
}

void Recorder::setSampleRate(double newSampleRate)
{
    if (newSampleRate > 0.0)
        sampleRate = newSampleRate;
}

juce::File Recorder::recordingsFolder() const
{
    return documentsFolder == juce::File() ? juce::File::getSpecialLocation(juce::File::userDocumentsDirectory) : documentsFolder;
}

juce::File Recorder::nextFreeRecordingFile(const juce::File& folder)
{
    juce::File file = folder.getChildFile("Recording.wav");
    for (int number = 2; file.exists(); ++number)
        file = folder.getChildFile("Recording(" + juce::String(number) + ").wav");
    return file;
}

void Recorder::prepareRecording()
{
    const juce::File folder = recordingsFolder();
    lastRecording = nextFreeRecordingFile(folder);
    finishActiveRecording();

    // A missing documents folder would make every recording fail on a fresh account.
    folder.createDirectory();
    lastRecording.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(lastRecording, fileBufferBytes);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    if (stream->openedOk())
        writer.reset(juce::WavAudioFormat().createWriterFor(stream.get(), sampleRate.load(), 1, bitsPerSample, {}, 0));
    if (writer == nullptr) {
        // Reporting this path later would name a file that holds no recording.
        stream.reset();
        lastRecording.deleteFile();
        lastRecording = juce::File();
        return;
    }
    stream.release();  // the writer owns it now
    threadedWriter =
        std::make_unique<juce::AudioFormatWriter::ThreadedWriter>(writer.release(), backgroundThread, writerBufferFrames);
}

void Recorder::startRecording()
{
    const juce::ScopedLock lock(writerLock);
    activeWriter = threadedWriter.get();
}

juce::String Recorder::stopRecording()
{
    finishActiveRecording();
    return lastRecording.getFullPathName();
}

void Recorder::finishActiveRecording()
{
    {
        const juce::ScopedLock lock(writerLock);
        activeWriter = nullptr;
    }
    // Outside the lock: flushing the rest of the buffer to disk must not hold up the audio thread.
    threadedWriter.reset();
}

void Recorder::write(const float* const* channels, int numFrames)
{
    if (channels == nullptr || channels[0] == nullptr || numFrames <= 0)
        return;
    const juce::ScopedLock lock(writerLock);
    if (auto* writer = activeWriter.load())
        writer->write(channels, numFrames);
}
