#pragma once
// A sound library as the web service's "/libraries" answer gives it: its parts, each part's
// sound and that sound's velocity-layered samples.

#include "models/responses/json_fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvanto {

struct SampleResponse {
    std::int64_t id = 0;
    std::int64_t velocityMin = 0;
    std::int64_t velocityMax = 0;
    std::string soundFile{};  // the sample's file name, from which the host's resource name derives

    static SampleResponse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const SampleResponse&) const = default;
};

struct SoundResponse {
    std::int64_t id = 0;
    std::string name{};
    std::int64_t midiNote = 0;
    std::vector<SampleResponse> samples{};

    static SoundResponse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const SoundResponse&) const = default;
};

struct PartResponse {
    std::int64_t id = 0;
    std::string imageFile{};
    std::string color{};  // stored as it arrives
    SoundResponse sound{};

    static PartResponse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const PartResponse&) const = default;
};

struct LibraryResponse {
    std::int64_t id = 0;
    std::string name{};
    std::string version{};  // semantic version text
    std::vector<PartResponse> parts{};

    static LibraryResponse fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const LibraryResponse&) const = default;
};

}  // namespace kelvanto
