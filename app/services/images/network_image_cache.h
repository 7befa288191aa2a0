#pragma once
// Pictures at web addresses (course covers, chapter art, profile pictures), loaded off the message
// thread. A picture is looked for in memory, then in a private disk folder (a file per address,
// named by a hash of it, written under a temporary name and renamed, with a check file so that a
// changed or cut-short file is fetched again), then downloaded with libcurl. Its header is read
// before any pixel is decoded and a picture above the byte or pixel limit is refused. Each picture
// is decoded once per pixel size and shared; the least recently used are let go above a memory
// budget. Request headers are sent only to the trusted origin (the web service's own host), so a
// token never goes to another host. A failed or refused picture is delivered as an invalid image
// and logged once per address.

#include "services/api/http_transport.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kelvanto {

class NetworkImageCache {
public:
    struct Limits {
        std::size_t maxBytes = 10 * 1024 * 1024;
        std::uint64_t maxPixels = 4096ull * 4096ull;
    };

    struct Settings {
        // The private folder the pictures are kept in (created with mode 0700).
        std::filesystem::path folder;
        // "scheme://host:port" of the only origin that may receive request headers; asked at
        // every load, as the web service's address can change (tests).
        std::function<std::string()> trustedOrigin;
        Limits limits{};
        // Decoded pixels kept in memory, in bytes.
        std::size_t memoryBudget = 64 * 1024 * 1024;
        HttpTimeouts timeouts{std::chrono::milliseconds(5000), std::chrono::milliseconds(10000), std::chrono::milliseconds(5000)};
    };

    // Receives the picture on the message thread; an invalid image when it failed or was refused.
    using Delivery = std::function<void(const juce::Image&)>;

    // A load under way. Dropping it (the view went away) drops its delivery; the download, if
    // one started, still fills the cache.
    class Ticket {
    public:
        Ticket() = default;
        explicit Ticket(std::shared_ptr<bool> wanted) : wanted_(std::move(wanted)) {}
        Ticket(Ticket&&) noexcept = default;
        Ticket& operator=(Ticket&& other) noexcept;
        ~Ticket();
        bool isActive() const { return wanted_ && *wanted_; }

    private:
        std::shared_ptr<bool> wanted_;
    };

    explicit NetworkImageCache(Settings settings);
    // Waits for the disk and decoding work under way; downloads under way are abandoned.
    ~NetworkImageCache();
    NetworkImageCache(const NetworkImageCache&) = delete;
    NetworkImageCache& operator=(const NetworkImageCache&) = delete;

    // The app's cache: $XDG_CACHE_HOME/Kelvanto/images, trusting the web client's origin. A
    // ScopedNetworkImageCache's while one lives. Message thread only.
    static NetworkImageCache& shared();

    // The picture at `url` scaled to cover `pixelSize` (keeping its proportions, never enlarged;
    // an empty size keeps its own), when it is decoded in memory now; a picture held at its own
    // size serves any size. Message thread only.
    juce::Image cached(const std::string& url, juce::Point<int> pixelSize = {});

    // Keeps a picture the app already holds (one it has just uploaded, say) as the picture at
    // `url` at its own size, which then serves every size. Message thread only.
    void remember(const std::string& url, const juce::Image& picture);

    // Loads the picture and delivers it later on the message thread, never during this call.
    // `headers` go with the download only when `url` is on the trusted origin.
    [[nodiscard]] Ticket load(const std::string& url, const std::map<std::string, std::string>& headers, juce::Point<int> pixelSize,
                              Delivery delivery);

    // The decoded pixels held in memory, in bytes.
    std::size_t memoryInUse() const;
    // The file a picture is kept in (it may not exist).
    std::filesystem::path fileFor(const std::string& url) const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

// Makes a cache with these settings the shared one for its lifetime (tests, scenes).
class ScopedNetworkImageCache {
public:
    explicit ScopedNetworkImageCache(NetworkImageCache::Settings settings);
    ~ScopedNetworkImageCache();
    ScopedNetworkImageCache(const ScopedNetworkImageCache&) = delete;
    ScopedNetworkImageCache& operator=(const ScopedNetworkImageCache&) = delete;

    NetworkImageCache& cache() { return *cache_; }

private:
    std::unique_ptr<NetworkImageCache> cache_;
    NetworkImageCache* previous_;
};

// A picture's data checked before decoding: a PNG, JPEG or GIF header within the limits. Decodes
// it and scales it to cover `pixelSize`; an invalid image when it is refused or does not decode.
juce::Image decodeLimitedImage(const void* data, std::size_t size, const NetworkImageCache::Limits& limits, juce::Point<int> pixelSize);

}  // namespace kelvanto
