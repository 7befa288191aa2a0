#include "Music/KelvantoAudioPlayer.h"
#include "runtime/Log.h"

#include <cmath>

namespace {

// Length of a warm-up run, in seconds of track.
constexpr double warmupSeconds = 0.1;
// Track samples read beyond a block, for the interpolation between two samples.
constexpr int ringReadAhead = 3;
// The ring grows when it has fewer than this many samples to spare ...
constexpr int ringMargin = 8;
// ... and then holds this many samples beyond what the block needs.
constexpr int ringSpare = 32;
// Positions are kept below this many seconds, so that they always fit a sample counter.
constexpr double longestPositionSeconds = 1.0e7;
// Between these speeds no filter runs: the track is neither sped up nor slowed down audibly.
constexpr double fasterThanNormal = 1.0001;
constexpr double slowerThanNormal = 0.9999;
// The speeds a track can play at. Beyond them nothing is musical any more, and a huge speed would
// size the read-ahead ring (and the reads per block) beyond any memory.
constexpr double slowestSpeed = 0.25;
constexpr double fastestSpeed = 4.0;

bool isUsableRate(double rate)
{
    return std::isfinite(rate) && rate > 0.0;
}

int samplesNeededFor(int blockSize, double ratio)
{
    return juce::roundToInt(blockSize * ratio) + ringReadAhead;
}

}  // namespace

KelvantoAudioPlayer::KelvantoAudioPlayer(juce::AudioFormatReader* reader, bool ownsReader, int channels)
    : reader_(reader, ownsReader),
      channels_(juce::jmax(1, channels)),
      destinationPointers_(static_cast<size_t>(channels_), nullptr),
      sourcePointers_(static_cast<size_t>(channels_), nullptr),
      filterStates_(static_cast<size_t>(channels_))
{
    if (reader_ != nullptr && isUsableRate(reader_->sampleRate))
        trackRate_ = reader_->sampleRate;
    else
        reader_.reset();

    buffer_.setSize(channels_, 0);
    sourcePlayer_.setSource(this);
}

KelvantoAudioPlayer::~KelvantoAudioPlayer()
{
    sourcePlayer_.setSource(nullptr);
}

juce::AudioIODeviceCallback* KelvantoAudioPlayer::getAudioCallback()
{
    return &sourcePlayer_;
}

double KelvantoAudioPlayer::activeRatioFor(double userRatio) const
{
    return std::isfinite(userRatio) && userRatio > 0.0 ? userRatio * rateFactor_ : 0.0;
}

void KelvantoAudioPlayer::setRatio(double ratio)
{
    const juce::SpinLock::ScopedLockType lock(ratioLock_);
    ratio_ = ratio;
}

juce::int64 KelvantoAudioPlayer::secondsToSamples(double seconds) const
{
    if (!std::isfinite(seconds) || seconds <= 0.0)
        return 0;
    return static_cast<juce::int64>(trackRate_ * juce::jmin(seconds, longestPositionSeconds));
}

void KelvantoAudioPlayer::play()
{
    const juce::ScopedLock lock(callbackLock_);
    soundingBlock_.clear();
    endWarmup(true);
    const double ratio = activeRatioFor(userRatio_);
    reserveRing(samplesNeededFor(expectedBlockSize_, ratio));
    setRatio(ratio);
}

void KelvantoAudioPlayer::playAnnounced()
{
    const juce::ScopedLock lock(callbackLock_);
    double ratio;
    {
        const juce::SpinLock::ScopedLockType ratioLock(ratioLock_);
        ratio = ratio_;
    }
    if (ratio <= 0.0 || warmupStart_ >= 0.0)
        announceStart_ = true;
    play();
}

void KelvantoAudioPlayer::pause()
{
    const juce::ScopedLock lock(callbackLock_);
    soundingBlock_.clear();
    endWarmup(true);
    announceStart_ = false;
    setRatio(0.0);
}

void KelvantoAudioPlayer::stop()
{
    const juce::ScopedLock lock(callbackLock_);
    soundingBlock_.clear();
    endWarmup(true);
    announceStart_ = false;
    setRatio(0.0);
    clearRing();
}

void KelvantoAudioPlayer::warmup()
{
    const juce::ScopedLock lock(callbackLock_);
    if (warmupStart_ >= 0.0)
        return;
    soundingBlock_.clear();
    warmupStart_ = getCurrentPosition();
    warmupSamplesRead_ = 0;
    const double ratio = activeRatioFor(userRatio_);
    reserveRing(samplesNeededFor(expectedBlockSize_, ratio));
    setRatio(ratio);
}

// Any transport command ends a warm-up that is still running, as if it had run to its end:
// otherwise the warm-up's end would later stop or move a track that was meanwhile started or
// moved. The caller holds the callback lock.
void KelvantoAudioPlayer::endWarmup(bool rewind)
{
    if (warmupStart_ < 0.0)
        return;
    setRatio(0.0);
    if (rewind)
        readPosition_ = secondsToSamples(warmupStart_);
    warmupStart_ = -1.0;
}

void KelvantoAudioPlayer::setUserResamplingRatio(double ratio)
{
    const juce::ScopedLock lock(callbackLock_);
    // A speed of 0, below or not a number stays as given: the track then plays nothing.
    userRatio_ = std::isfinite(ratio) && ratio > 0.0 ? juce::jlimit(slowestSpeed, fastestSpeed, ratio) : ratio;
}

void KelvantoAudioPlayer::setGain(double gain)
{
    sourcePlayer_.setGain(static_cast<float>(gain));
}

double KelvantoAudioPlayer::getCurrentPosition() const
{
    return static_cast<double>(getNextReadPosition()) / trackRate_;
}

double KelvantoAudioPlayer::getSoundingPosition() const
{
    if (const auto sounding = soundingBlock_.positionAt(SoundingBlock::monotonicNanos()))
        return *sounding;
    return getCurrentPosition();
}

KelvantoAudioPlayer::HeardPosition KelvantoAudioPlayer::getHeardPosition() const
{
    if (const auto heard = soundingBlock_.heardAt(SoundingBlock::monotonicNanos()))
        return {heard->position, static_cast<double>(heard->atNanos) * 1.0e-6};
    return {getCurrentPosition(), std::nullopt};
}

double KelvantoAudioPlayer::getTotalDuration() const
{
    return static_cast<double>(getTotalLength()) / trackRate_;
}

void KelvantoAudioPlayer::setPosition(double seconds)
{
    const juce::ScopedLock lock(callbackLock_);
    soundingBlock_.clear();
    endWarmup(false);
    readPosition_ = secondsToSamples(seconds);
}

void KelvantoAudioPlayer::setSectionPosition(double seconds)
{
    const juce::ScopedLock lock(callbackLock_);
    soundingBlock_.clear();
    endWarmup(false);
    readPosition_ = secondsToSamples(seconds);
    sectionStart_ = std::isfinite(seconds) && seconds > 0.0 ? juce::jmin(seconds, longestPositionSeconds) : 0.0;
    updateSectionBounds();
}

void KelvantoAudioPlayer::setSectionDuration(double seconds)
{
    const juce::ScopedLock lock(callbackLock_);
    soundingBlock_.clear();
    sectionDuration_ = std::isfinite(seconds) ? juce::jmin(seconds, longestPositionSeconds) : 0.0;
    updateSectionBounds();
    if (seconds != 0.0 && !hasSection())
        kelvanto::log::warning("Track player: a section of " + juce::String(seconds) +
                               " s has no length; the track plays without a section");
}

void KelvantoAudioPlayer::removeSection()
{
    const juce::ScopedLock lock(callbackLock_);
    soundingBlock_.clear();
    sectionStart_ = 0.0;
    sectionDuration_ = 0.0;
    updateSectionBounds();
}

// A section must hold at least one track sample; the loop takes positions modulo its end, so
// an empty one would divide by zero.
void KelvantoAudioPlayer::updateSectionBounds()
{
    sectionStartSample_ = sectionEndSample_ = 0;
    if (sectionDuration_ <= 0.0) {
        sectionDuration_ = 0.0;
        return;
    }
    const auto start = static_cast<juce::int64>(trackRate_ * sectionStart_);
    const auto end = static_cast<juce::int64>(trackRate_ * sectionDuration_ + trackRate_ * sectionStart_);
    if (end <= start) {
        sectionDuration_ = 0.0;
        return;
    }
    sectionStartSample_ = start;
    sectionEndSample_ = end;
}

double KelvantoAudioPlayer::getSectionPosition() const
{
    const juce::ScopedLock lock(callbackLock_);
    return sectionStart_;
}

double KelvantoAudioPlayer::getSectionDuration() const
{
    const juce::ScopedLock lock(callbackLock_);
    return sectionDuration_;
}

void KelvantoAudioPlayer::setNextReadPosition(juce::int64 newPosition)
{
    const juce::ScopedLock lock(callbackLock_);
    soundingBlock_.clear();
    endWarmup(false);
    readPosition_ = juce::jlimit<juce::int64>(0, secondsToSamples(longestPositionSeconds), newPosition);
}

juce::int64 KelvantoAudioPlayer::getNextReadPosition() const
{
    const juce::ScopedLock lock(callbackLock_);
    const juce::int64 position = readPosition_;
    return hasSection() ? position % sectionEndSample_ : position;
}

juce::int64 KelvantoAudioPlayer::getTotalLength() const
{
    return reader_ != nullptr ? reader_->lengthInSamples : 0;
}

bool KelvantoAudioPlayer::isLooping() const
{
    const juce::ScopedLock lock(callbackLock_);
    return hasSection();
}

void KelvantoAudioPlayer::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    const juce::ScopedLock lock(callbackLock_);
    // The device may run at another rate than the track: the speed absorbs the difference so
    // that pitch and song time stay those of the track.
    soundingBlock_.clear();
    rateFactor_ = isUsableRate(sampleRate) ? trackRate_ / sampleRate : 1.0;
    deviceRate_ = isUsableRate(sampleRate) ? sampleRate : trackRate_;
    expectedBlockSize_ = juce::jmax(0, samplesPerBlockExpected);
    const double ratio = activeRatioFor(userRatio_);
    buffer_.setSize(channels_, juce::roundToInt(expectedBlockSize_ * ratio) + ringSpare);
    createLowPass(ratio);
    lastRatio_ = ratio;
    clearRing();
    setRatio(ratio);
}

void KelvantoAudioPlayer::releaseResources()
{
    const juce::ScopedLock lock(callbackLock_);
    soundingBlock_.clear();
    buffer_.setSize(channels_, 0);
    bufferPosition_ = 0;
    samplesInBuffer_ = 0;
}

void KelvantoAudioPlayer::flushBuffers()
{
    const juce::ScopedLock lock(callbackLock_);
    soundingBlock_.clear();
    clearRing();
}

void KelvantoAudioPlayer::clearRing()
{
    buffer_.clear();
    bufferPosition_ = 0;
    samplesInBuffer_ = 0;
    subSampleOffset_ = 0.0;
    for (auto& state : filterStates_)
        state = {};
}

void KelvantoAudioPlayer::reserveRing(int samplesNeeded)
{
    if (buffer_.getNumSamples() < samplesNeeded + ringMargin)
        growRing(samplesNeeded + ringSpare);
}

// Only a device block larger than the one announced makes the audio thread grow the ring.
// The unread samples move to the start of the new ring, so none is lost when they wrapped.
void KelvantoAudioPlayer::growRing(int newSize)
{
    juce::AudioBuffer<float> grown(channels_, newSize);
    grown.clear();
    const int oldSize = buffer_.getNumSamples();
    if (oldSize > 0) {
        for (int channel = 0; channel < channels_; ++channel) {
            const float* source = buffer_.getReadPointer(channel);
            float* destination = grown.getWritePointer(channel);
            for (int k = 0; k < samplesInBuffer_; ++k)
                destination[k] = source[(bufferPosition_ + k) % oldSize];
        }
    } else {
        samplesInBuffer_ = 0;
    }
    buffer_ = std::move(grown);
    bufferPosition_ = 0;
}

void KelvantoAudioPlayer::readTrackFrom(juce::int64 trackPosition, int ringIndex, int count)
{
    reader_->read(&buffer_, ringIndex, count, trackPosition, true, true);
    readSinceLoop_ = count > std::numeric_limits<juce::int64>::max() - readSinceLoop_ ? std::numeric_limits<juce::int64>::max()
                                                                                      : readSinceLoop_ + count;
    if (warmupStart_ >= 0.0)
        warmupSamplesRead_ += count;
}

// Reading that reaches the section's end goes on at its start, however short the section.
void KelvantoAudioPlayer::readTrack(int ringIndex, int count)
{
    if (!hasSection()) {
        readTrackFrom(readPosition_, ringIndex, count);
        readPosition_ += count;
        return;
    }
    juce::int64 position = readPosition_ % sectionEndSample_;
    while (count > 0) {
        const int chunk = static_cast<int>(juce::jmin<juce::int64>(count, sectionEndSample_ - position));
        readTrackFrom(position, ringIndex, chunk);
        ringIndex += chunk;
        count -= chunk;
        position += chunk;
        if (position >= sectionEndSample_) {
            position = sectionStartSample_;
            readSinceLoop_ = 0;
        }
    }
    readPosition_ = position;
}

void KelvantoAudioPlayer::getNextAudioBlock(const juce::AudioSourceChannelInfo& info)
{
    // The device plays the block from the moment it asks for it: taken before anything else, the
    // lock included, so that the time is as near that moment as this callback can see.
    const std::int64_t calledAt = SoundingBlock::monotonicNanos();
    const juce::ScopedLock lock(callbackLock_);

    double ratio;
    {
        const juce::SpinLock::ScopedLockType ratioLock(ratioLock_);
        ratio = ratio_;
    }
    if (ratio <= 0.0 || reader_ == nullptr || info.numSamples <= 0)
        return;

    if (warmupStart_ >= 0.0 && warmupSamplesRead_ > static_cast<juce::int64>(warmupSeconds * trackRate_)) {
        endWarmup(true);
        return;
    }

    if (announceStart_ && warmupStart_ < 0.0) {
        announceStart_ = false;
        reportTiming(info.numSamples, ratio);
        return;
    }

    if (ratio != lastRatio_) {
        createLowPass(ratio);
        lastRatio_ = ratio;
    }

    const int needed = samplesNeededFor(info.numSamples, ratio);
    reserveRing(needed);
    const int size = buffer_.getNumSamples();
    bufferPosition_ %= size;

    const int channelsToProcess = juce::jmin(channels_, info.buffer->getNumChannels());
    int end = bufferPosition_ + samplesInBuffer_;

    while (samplesInBuffer_ < needed) {
        end %= size;
        const int count = juce::jmin(needed - samplesInBuffer_, size - end);
        readTrack(end, count);
        if (ratio > fasterThanNormal) {
            // Sped up: remove what the lower rate cannot carry before interpolating.
            for (int channel = channelsToProcess; --channel >= 0;)
                applyFilter(buffer_.getWritePointer(channel, end), count, filterStates_[static_cast<size_t>(channel)]);
        }
        samplesInBuffer_ += count;
        end += count;
    }

    for (int channel = 0; channel < channelsToProcess; ++channel) {
        destinationPointers_[static_cast<size_t>(channel)] = info.buffer->getWritePointer(channel, info.startSample);
        sourcePointers_[static_cast<size_t>(channel)] = buffer_.getReadPointer(channel);
    }

    const double blockStart = playingPosition();
    int next = (bufferPosition_ + 1) % size;
    for (int sample = 0; sample < info.numSamples; ++sample) {
        const auto alpha = static_cast<float>(subSampleOffset_);
        for (int channel = 0; channel < channelsToProcess; ++channel) {
            const float* source = sourcePointers_[static_cast<size_t>(channel)];
            *destinationPointers_[static_cast<size_t>(channel)]++ =
                source[bufferPosition_] + alpha * (source[next] - source[bufferPosition_]);
        }
        subSampleOffset_ += ratio;
        while (subSampleOffset_ >= 1.0) {
            if (++bufferPosition_ >= size)
                bufferPosition_ = 0;
            --samplesInBuffer_;
            next = (bufferPosition_ + 1) % size;
            subSampleOffset_ -= 1.0;
        }
    }

    if (ratio < slowerThanNormal) {
        // Slowed down: smooth the interpolated output.
        for (int channel = channelsToProcess; --channel >= 0;)
            applyFilter(info.buffer->getWritePointer(channel, info.startSample), info.numSamples,
                        filterStates_[static_cast<size_t>(channel)]);
    } else if (ratio <= fasterThanNormal) {
        // No filter runs at normal speed; keep its memory primed so that a later speed change
        // starts without a click.
        for (int channel = channelsToProcess; --channel >= 0;) {
            const float* last = info.buffer->getReadPointer(channel, info.startSample + info.numSamples - 1);
            auto& state = filterStates_[static_cast<size_t>(channel)];
            if (info.numSamples > 1) {
                state.y2 = state.x2 = *(last - 1);
            } else {
                state.y2 = state.y1;
                state.x2 = state.x1;
            }
            state.y1 = state.x1 = *last;
        }
    }

    if (warmupStart_ >= 0.0) {
        // A warm-up runs muted from its first sample; the source player's gain would only fade
        // over the block.
        for (int channel = 0; channel < channelsToProcess; ++channel)
            info.buffer->clear(channel, info.startSample, info.numSamples);
    } else {
        publishSoundingBlock(blockStart, info.numSamples, ratio, calledAt);
        reportTiming(info.numSamples, ratio);
        const double seconds = static_cast<double>(getNextReadPosition()) / trackRate_;
        listeners_.call([seconds](AudioPlayerListener& listener) { listener.timestampUpdated(seconds); });
    }
}

// The track time the next output sample plays: the ring's current sample, which the read
// position has run ahead of by the samples the ring holds, plus the fraction between it and the
// next. The caller holds the callback lock.
double KelvantoAudioPlayer::playingPosition() const
{
    juce::int64 position = readPosition_ - samplesInBuffer_;
    // Held samples from before the section's loop back to its start lie at its end.
    if (hasSection() && samplesInBuffer_ > readSinceLoop_)
        position += sectionEndSample_ - sectionStartSample_;
    return (static_cast<double>(position) + subSampleOffset_) / trackRate_;
}

void KelvantoAudioPlayer::reportTiming(int blockSize, double ratio)
{
    const PlaybackTiming timing{playingPosition(), ratio / trackRate_, blockSize};
    listeners_.call([&timing](AudioPlayerListener& listener) { listener.playbackTimingUpdated(timing); });
}

void KelvantoAudioPlayer::publishSoundingBlock(double blockStart, int blockSize, double ratio, std::int64_t calledAtNanos)
{
    SoundingBlock::Block block;
    block.trackStart = blockStart;
    block.trackSecondsPerFrame = ratio / trackRate_;
    block.frames = blockSize;
    block.framesPerSecond = deviceRate_;
    block.startedAtNanos = calledAtNanos;
    if (hasSection()) {
        block.loopStart = static_cast<double>(sectionStartSample_) / trackRate_;
        block.loopEnd = static_cast<double>(sectionEndSample_) / trackRate_;
    }
    soundingBlock_.publish(block);
}

// Second-order Butterworth low-pass by the bilinear transform, cut off at the lower of the two
// rates' Nyquist frequencies.
void KelvantoAudioPlayer::createLowPass(double ratio)
{
    const double proportionalRate = ratio > 1.0 ? 0.5 / ratio : 0.5 * ratio;
    const double n = 1.0 / std::tan(juce::MathConstants<double>::pi * juce::jmax(0.001, proportionalRate));
    const double nSquared = n * n;
    const double c1 = 1.0 / (1.0 + juce::MathConstants<double>::sqrt2 * n + nSquared);
    coefficients_[0] = c1;
    coefficients_[1] = c1 * 2.0;
    coefficients_[2] = c1;
    coefficients_[3] = 1.0;
    coefficients_[4] = c1 * 2.0 * (1.0 - nSquared);
    coefficients_[5] = c1 * (1.0 - juce::MathConstants<double>::sqrt2 * n + nSquared);
}

void KelvantoAudioPlayer::applyFilter(float* samples, int count, FilterState& state) const
{
    while (--count >= 0) {
        const auto in = static_cast<double>(*samples);
        double out = coefficients_[0] * in + coefficients_[1] * state.x1 + coefficients_[2] * state.x2 -
            coefficients_[4] * state.y1 - coefficients_[5] * state.y2;
        // Flush values that would become denormals.
        if (!(out < -1.0e-8 || out > 1.0e-8))
            out = 0.0;
        state.x2 = state.x1;
        state.x1 = in;
        state.y2 = state.y1;
        state.y1 = out;
        *samples++ = static_cast<float>(out);
    }
}

void KelvantoAudioPlayer::addListener(AudioPlayerListener* listener)
{
    if (listener != nullptr)
        listeners_.add(listener);
}

void KelvantoAudioPlayer::removeListener(AudioPlayerListener* listener)
{
    if (listener != nullptr)
        listeners_.remove(listener);
}
