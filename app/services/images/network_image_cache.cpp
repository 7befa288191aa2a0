#include "services/images/network_image_cache.h"

#include "services/api/api_client.h"
#include "services/api/http_client.h"
#include "services/platform/app_directories.h"
#include "services/songs/song_file_cache.h"
#include "utils/images/checked_image_decoder.h"
#include "utils/images/image_header.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <list>
#include <mutex>
#include <set>
#include <vector>

namespace kelvanto {

namespace {

NetworkImageCache* scopedCache = nullptr;

// The app's cache, deleted when JUCE shuts down so that its threads end before the process does.
struct AppImageCache : juce::DeletedAtShutdown {
    NetworkImageCache cache{appSettings()};

    static NetworkImageCache::Settings appSettings()
    {
        NetworkImageCache::Settings settings;
        settings.folder = platform::AppDirectories::fromEnvironment().songCacheDirectory() / "images";
        settings.trustedOrigin = [] { return urlOrigin(ApiClient::instance().baseUrl()); };
        return settings;
    }
};
AppImageCache* appCache = nullptr;

std::string fileNameFor(const std::string& url)
{
    // FNV-1a over the address: a stable name that holds no part of the address itself.
    std::uint64_t hash = 1469598103934665603ull;
    for (const unsigned char c : url) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return name;
}

std::string memoryKey(const std::string& url, juce::Point<int> pixelSize)
{
    return url + '\n' + std::to_string(pixelSize.x) + 'x' + std::to_string(pixelSize.y);
}

bool isSafeHeader(const std::string& name, const std::string& value)
{
    const auto breaks = [](const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; };
    return !name.empty() && !breaks(name) && !breaks(value) && name.find(':') == std::string::npos;
}

juce::Image coverScaled(juce::Image picture, juce::Point<int> pixelSize)
{
    if (!picture.isValid() || pixelSize.x <= 0 || pixelSize.y <= 0)
        return picture;
    const double factor = std::max(static_cast<double>(pixelSize.x) / picture.getWidth(), static_cast<double>(pixelSize.y) / picture.getHeight());
    if (factor >= 1.0)
        return picture;
    return picture.rescaled(std::max(1, juce::roundToInt(picture.getWidth() * factor)), std::max(1, juce::roundToInt(picture.getHeight() * factor)),
                            juce::Graphics::highResamplingQuality);
}

}  // namespace

juce::Image decodeLimitedImage(const void* data, std::size_t size, const NetworkImageCache::Limits& limits, juce::Point<int> pixelSize)
{
    if (data == nullptr || size == 0 || size > limits.maxBytes)
        return {};
    const auto header = readImageHeader(data, size);
    if (!header || header->width == 0 || header->height == 0
        || static_cast<std::uint64_t>(header->width) * header->height > limits.maxPixels)
        return {};
    auto picture = decodeCheckedImage(data, size);
    // A decoder that disagrees with the header about the size is not trusted either.
    if (!picture.isValid() || picture.getWidth() != static_cast<int>(header->width) || picture.getHeight() != static_cast<int>(header->height))
        return {};
    return coverScaled(std::move(picture), pixelSize);
}

NetworkImageCache::Ticket& NetworkImageCache::Ticket::operator=(Ticket&& other) noexcept
{
    if (this != &other) {
        if (wanted_)
            *wanted_ = false;
        wanted_ = std::move(other.wanted_);
    }
    return *this;
}

NetworkImageCache::Ticket::~Ticket()
{
    if (wanted_)
        *wanted_ = false;
}

// Everything the worker, the download and the message thread share. The worker and the transport
// reach it by plain pointer: the cache's destructor stops both before it goes. Messages posted to
// the message thread hold it weakly.
struct NetworkImageCache::Shared : std::enable_shared_from_this<Shared> {
    struct Waiter {
        std::weak_ptr<bool> wanted;
        Delivery delivery;
    };
    struct Held {
        juce::Image picture;
        std::list<std::string>::iterator place;
    };

    explicit Shared(Settings s) : settings(std::move(s)), store(settings.folder) {}

    // ---- worker thread ----
    void fetch(const std::string& url, std::vector<std::string> headerLines, juce::Point<int> pixelSize, const std::string& key)
    {
        std::filesystem::path file;
        try {
            file = store.directory("/") / fileNameFor(url);
            if (const auto bytes = store.read(file)) {
                auto picture = decodeLimitedImage(bytes->data(), bytes->size(), settings.limits, pixelSize);
                if (picture.isValid()) {
                    post(key, url, std::move(picture), {});
                    return;
                }
            }
        } catch (const std::exception& error) {
            // Without the disk folder the picture is still downloaded and shown; it is just not kept.
            juce::Logger::writeToLog(juce::String("picture cache folder unusable: ") + error.what());
            file.clear();
        }
        TransportRequest request;
        request.url = url;
        request.method = "GET";
        request.headerLines = std::move(headerLines);
        request.timeouts = settings.timeouts;
        request.limit = AnswerLimit{settings.limits.maxBytes, AnswerLimits{}.picture.deadline};
        std::lock_guard lock(transportMutex);
        if (!transport)
            return;
        transport->start(std::move(request), [this, url, pixelSize, key, file](TransportResult result) {
            pool.addJob([this, url, pixelSize, key, file, result = std::move(result)] { received(url, pixelSize, key, file, result); });
        });
    }

    void received(const std::string& url, juce::Point<int> pixelSize, const std::string& key, const std::filesystem::path& file,
                  const TransportResult& result)
    {
        if (result.tooLarge)
            return post(key, url, {}, "larger than the size limit");
        if (!result.responded)
            return post(key, url, {}, "no answer (" + result.failureReason + ")");
        if (result.status != 200)
            return post(key, url, {}, "status " + std::to_string(result.status));
        auto picture = decodeLimitedImage(result.body.data(), result.body.size(), settings.limits, pixelSize);
        if (!picture.isValid())
            return post(key, url, {}, "not a PNG, JPEG or GIF picture within the size limits");
        if (!file.empty()) {
            try {
                store.write(file, FileBytes(result.body.begin(), result.body.end()));
            } catch (const std::exception& error) {
                juce::Logger::writeToLog(juce::String("picture not kept on disk: ") + error.what());
            }
        }
        post(key, url, std::move(picture), {});
    }

    void post(const std::string& key, const std::string& url, juce::Image picture, std::string failure)
    {
        juce::MessageManager::callAsync([weak = weak_from_this(), key, url, picture = std::move(picture), failure = std::move(failure)] {
            if (auto self = weak.lock())
                self->deliver(key, url, picture, failure);
        });
    }

    // ---- message thread ----
    void deliver(const std::string& key, const std::string& url, const juce::Image& picture, const std::string& failure)
    {
        if (picture.isValid())
            keep(key, picture);
        else if (loggedFailures.insert(url).second)
            juce::Logger::writeToLog(juce::String("picture ") + url + " not shown: " + failure);
        auto found = pending.find(key);
        if (found == pending.end())
            return;
        const auto waiters = std::move(found->second);
        pending.erase(found);
        for (const auto& waiter : waiters)
            if (const auto wanted = waiter.wanted.lock(); wanted && *wanted)
                waiter.delivery(picture);
    }

    void keep(const std::string& key, const juce::Image& picture)
    {
        forget(key);
        order.push_front(key);
        memory[key] = Held{picture, order.begin()};
        bytesHeld += bytesOf(picture);
        while (bytesHeld > settings.memoryBudget && order.size() > 1)
            forget(order.back());
    }

    void forget(const std::string& key)
    {
        const auto found = memory.find(key);
        if (found == memory.end())
            return;
        bytesHeld -= bytesOf(found->second.picture);
        order.erase(found->second.place);
        memory.erase(found);
    }

    static std::size_t bytesOf(const juce::Image& picture)
    {
        return static_cast<std::size_t>(picture.getWidth()) * static_cast<std::size_t>(picture.getHeight()) * 4;
    }

    Settings settings;
    SongFileCache store;
    juce::ThreadPool pool{1};
    std::mutex transportMutex;
    std::shared_ptr<HttpTransport> transport = std::make_shared<HttpTransport>();

    std::map<std::string, std::vector<Waiter>> pending;
    std::map<std::string, Held> memory;
    std::list<std::string> order;  // most recently used first
    std::size_t bytesHeld = 0;
    std::set<std::string> loggedFailures;
};

NetworkImageCache::NetworkImageCache(Settings settings) : shared_(std::make_shared<Shared>(std::move(settings))) {}

NetworkImageCache::~NetworkImageCache()
{
    // The transport first: its destructor ends its thread, so no completion adds work after this.
    std::shared_ptr<HttpTransport> transport;
    {
        std::lock_guard lock(shared_->transportMutex);
        transport = std::move(shared_->transport);
    }
    transport.reset();
    shared_->pool.removeAllJobs(true, -1);
}

NetworkImageCache& NetworkImageCache::shared()
{
    if (scopedCache != nullptr)
        return *scopedCache;
    if (appCache == nullptr)
        appCache = new AppImageCache();
    return appCache->cache;
}

juce::Image NetworkImageCache::cached(const std::string& url, juce::Point<int> pixelSize)
{
    auto found = shared_->memory.find(memoryKey(url, pixelSize));
    if (found == shared_->memory.end())
        found = shared_->memory.find(memoryKey(url, {}));
    if (found == shared_->memory.end())
        return {};
    shared_->order.splice(shared_->order.begin(), shared_->order, found->second.place);
    return found->second.picture;
}

void NetworkImageCache::remember(const std::string& url, const juce::Image& picture)
{
    if (picture.isValid())
        shared_->keep(memoryKey(url, {}), picture);
}

NetworkImageCache::Ticket NetworkImageCache::load(const std::string& url, const std::map<std::string, std::string>& headers,
                                                  juce::Point<int> pixelSize, Delivery delivery)
{
    auto wanted = std::make_shared<bool>(true);
    const auto key = memoryKey(url, pixelSize);
    if (auto picture = cached(url, pixelSize); picture.isValid()) {
        juce::MessageManager::callAsync([weakWanted = std::weak_ptr<bool>(wanted), picture, delivery = std::move(delivery)] {
            if (const auto still = weakWanted.lock(); still && *still)
                delivery(picture);
        });
        return Ticket(std::move(wanted));
    }
    auto& waiters = shared_->pending[key];
    waiters.push_back({wanted, std::move(delivery)});
    if (waiters.size() > 1)
        return Ticket(std::move(wanted));

    std::vector<std::string> headerLines;
    const std::string origin = urlOrigin(url);
    const bool trusted = !origin.empty() && shared_->settings.trustedOrigin && origin == shared_->settings.trustedOrigin();
    if (trusted)
        for (const auto& [name, value] : headers)
            if (isSafeHeader(name, value))
                headerLines.push_back(name + ": " + value);
    if (origin.empty()) {
        shared_->post(key, url, {}, "not an http or https address");
        return Ticket(std::move(wanted));
    }
    Shared* state = shared_.get();
    shared_->pool.addJob([state, url, headerLines = std::move(headerLines), pixelSize, key]() mutable {
        state->fetch(url, std::move(headerLines), pixelSize, key);
    });
    return Ticket(std::move(wanted));
}

std::size_t NetworkImageCache::memoryInUse() const { return shared_->bytesHeld; }

std::filesystem::path NetworkImageCache::fileFor(const std::string& url) const { return shared_->settings.folder / fileNameFor(url); }

ScopedNetworkImageCache::ScopedNetworkImageCache(NetworkImageCache::Settings settings)
    : cache_(std::make_unique<NetworkImageCache>(std::move(settings))), previous_(scopedCache)
{
    scopedCache = cache_.get();
}

ScopedNetworkImageCache::~ScopedNetworkImageCache()
{
    scopedCache = previous_;
    cache_.reset();
}

}  // namespace kelvanto
