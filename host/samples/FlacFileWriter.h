#pragma once
// Writes 16-bit 44100 Hz PCM to a FLAC file with the reference encoder at its strongest setting.
// The output depends only on the samples, so an unchanged render gives byte-identical files.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvanto::samples {

class FlacFileWriter {
public:
    // `interleaved` holds frames of `channels` samples each; throws std::runtime_error on failure.
    static void write(const std::string& path, const std::vector<std::int16_t>& interleaved, int channels);
};

}  // namespace kelvanto::samples
