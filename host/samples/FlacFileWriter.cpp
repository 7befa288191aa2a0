/*
 * Encodes interleaved samples with libFLAC in one pass: it configures an encoder, opens the file,
 * feeds it blocks of frames and finishes the stream. A failure to create, open, encode or finish
 * throws, and the owning pointer then frees the encoder.
 */
#include "FlacFileWriter.h"

#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace kelvanto::samples {

namespace {

constexpr unsigned sampleRate = 44100;
constexpr unsigned bitsPerSample = 16;
constexpr unsigned compressionLevel = 8;
constexpr std::size_t framesPerCall = 4096;

struct EncoderDeleter {
    void operator()(FLAC__StreamEncoder* encoder) const { FLAC__stream_encoder_delete(encoder); }
};

}  // namespace

void FlacFileWriter::write(const std::string& path, const std::vector<std::int16_t>& interleaved, int channels)
{
    const std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> encoder(FLAC__stream_encoder_new());
    if (encoder == nullptr)
        throw std::runtime_error("cannot create a FLAC encoder");

    const auto channelCount = static_cast<std::size_t>(channels);
    // The channel count must be above zero because it divides here. Nine values in two channels
    // make 4 frames, and the odd last value is left out.
    const std::size_t frames = interleaved.size() / channelCount;
    // The encoder accepts these settings only until it is initialised, so they all come before the
    // file is opened.
    FLAC__stream_encoder_set_channels(encoder.get(), static_cast<unsigned>(channels));
    FLAC__stream_encoder_set_bits_per_sample(encoder.get(), bitsPerSample);
    FLAC__stream_encoder_set_sample_rate(encoder.get(), sampleRate);
    FLAC__stream_encoder_set_compression_level(encoder.get(), compressionLevel);
    FLAC__stream_encoder_set_total_samples_estimate(encoder.get(), frames);

    if (FLAC__stream_encoder_init_file(encoder.get(), path.c_str(), nullptr, nullptr) != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
        throw std::runtime_error("cannot open " + path + " for writing");

    std::vector<FLAC__int32> block(framesPerCall * channelCount);
    // 10000 frames go in as 4096, 4096 and 1808. Each value is widened first, since the encoder
    // takes 32-bit integers.
    for (std::size_t first = 0; first < frames; first += framesPerCall) {
        const std::size_t count = std::min(framesPerCall, frames - first);
        for (std::size_t i = 0; i < count * channelCount; ++i)
            block[i] = interleaved[first * channelCount + i];
        if (!FLAC__stream_encoder_process_interleaved(encoder.get(), block.data(), static_cast<unsigned>(count)))
            throw std::runtime_error("FLAC encoding of " + path +
                                     " failed: " + FLAC__stream_encoder_get_resolved_state_string(encoder.get()));
    }
    // Finishing flushes the samples still buffered and completes the header, so a write error may
    // show only here; leaving it to the deleter would lose that result.
    if (!FLAC__stream_encoder_finish(encoder.get()))
        throw std::runtime_error("cannot finish " + path);
}

}  // namespace kelvanto::samples
