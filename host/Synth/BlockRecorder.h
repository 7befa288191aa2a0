#pragma once
// Where the drum sampler hands every finished audio block; the WAV recorder implements it. It is
// called on the audio thread, so an implementation only copies the block and never waits long.

class BlockRecorder {
public:
    virtual ~BlockRecorder() = default;
    virtual void write(const float* const* channels, int numFrames) = 0;
};
