#pragma once
// Pictures at web addresses (course covers, chapter art, profile pictures), loaded off the message
// thread. A picture is looked for in memory, then in a private disk folder (a file per address,
// named by a hash of it, written under a temporary name and renamed, with a check file so that a
// changed or cut-short file is fetched again), then downloaded with libcurl. Decoding is bounded
// (checked_image_decoder.h): its pixels, scans, frames and time.
//
// One worker loads every picture, one job per address however many views and sizes ask for it:
// the job decodes once and scales to cover the largest size asked, and that picture serves every
// smaller size. A job whose requests were all dropped before it ran does nothing; one that is
// decoding stops between rows. A failed address is remembered, so it is not asked for again for
// every view and size: a picture refused by the decoder for the rest of the run, a failed
// download for failureMemory. Memory and the disk folder each keep to a size bound, letting go of
// the least recently used pictures (on disk: the least recently read or written). Forgetting the account's pictures (at sign-out and deletion)
// empties both and keeps nothing from the loads under way.
//
// Request headers are sent only to the trusted origin (the web service's own host), so a token
// never goes to another host. The log names an address by its kind and length, never its text.

#include "services/api/http_transport.h"
#include "utils/images/checked_image_decoder.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <chrono>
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
        // The largest picture file, the same as the web client's limit for a picture answer.
        std::size_t maxBytes = AnswerLimits{}.picture.maxBodyBytes;
        DecodeBounds decode{};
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
        // Picture files (with their check files) kept in the folder, in bytes.
        std::uintmax_t diskBudget = 128 * 1024 * 1024;
        // How long a failed download is answered as failed without asking again.
        std::chrono::milliseconds failureMemory{60000};
        HttpTimeouts timeouts{std::chrono::milliseconds(5000), std::chrono::milliseconds(10000), std::chrono::milliseconds(5000)};
    };

    // Receives the picture on the message thread; an invalid image when it failed or was refused.
    using Delivery = std::function<void(const juce::Image&)>;

    // A load under way. Dropping it (the view went away or asked again) drops its delivery; when
    // every request for an address is dropped, its job stops.
    class Ticket {
    public:
        Ticket() = default;
        explicit Ticket(std::shared_ptr<std::atomic<bool>> wanted)
            : wanted_(std::move(wanted))
        {
        }
        Ticket(Ticket&&) noexcept = default;
        Ticket& operator=(Ticket&& other) noexcept;
        ~Ticket();
        bool isActive() const { return wanted_ && wanted_->load(); }

    private:
        std::shared_ptr<std::atomic<bool>> wanted_;
    };

    explicit NetworkImageCache(Settings settings);
    // Stops the decoding under way (it ends between two rows), drops the queued jobs and abandons
    // the downloads; a forgetting that had not run yet empties the folder now.
    ~NetworkImageCache();
    NetworkImageCache(const NetworkImageCache&) = delete;
    NetworkImageCache& operator=(const NetworkImageCache&) = delete;

    // The app's cache: $XDG_CACHE_HOME/Kelvanto/images, trusting the web client's origin. A
    // ScopedNetworkImageCache's while one lives. Message thread only.
    static NetworkImageCache& shared();

    // The picture at `url`, covering `pixelSize` (keeping its proportions, never enlarged; an
    // empty size asks for its own size), when it is decoded in memory now at that size or larger.
    // Message thread only.
    juce::Image cached(const std::string& url, juce::Point<int> pixelSize = {});

    // Keeps a picture the app already holds (one it has just uploaded, say) as the picture at
    // `url` at its own size, which then serves every size. Message thread only.
    void remember(const std::string& url, const juce::Image& picture);

    // Loads the picture and delivers it later on the message thread, never during this call.
    // `headers` go with the download only when `url` is on the trusted origin.
    [[nodiscard]] Ticket load(const std::string& url, const std::map<std::string, std::string>& headers,
                              juce::Point<int> pixelSize, Delivery delivery);

    // Forgets every picture, in memory and on disk, and what failed: they belonged to the account
    // that signs out or is deleted. Loads under way stop and, where a view still waits, start
    // again without the old account's headers; nothing they fetched before is kept. The folder is
    // emptied on the worker once the job it is running has stopped. Message thread only.
    void forgetAll();
    // forgetAll() on the shared cache (made for it when none is alive yet, as the folder may hold
    // an earlier run's pictures).
    static void forgetAccountPictures();

    // The decoded pixels held in memory, in bytes.
    std::size_t memoryInUse() const;
    // The bytes of the files in the folder (pictures, check files and unfinished writes).
    std::uintmax_t diskInUse() const;
    // The file a picture is kept in (it may not exist).
    std::filesystem::path fileFor(const std::string& url) const;
    // Pictures being decoded at this moment (0 or 1); any thread.
    int decodesUnderWay() const;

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

// A picture's data checked and decoded within the limits, then scaled to cover `pixelSize`.
DecodedImage decodeLimitedImage(const void* data, std::size_t size, const NetworkImageCache::Limits& limits,
                                juce::Point<int> pixelSize, const DecodeCancelled& cancelled = {});

}  // namespace kelvanto
