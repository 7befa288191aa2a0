#include "services/images/network_image_cache.h"

#include "services/api/api_client.h"
#include "services/api/http_client.h"
#include "services/platform/app_directories.h"
#include "services/songs/song_file_cache.h"
#include "utils/images/cover_scaling.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <list>
#include <mutex>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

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

// An address as the log names it: its kind and length, never its text (addresses carry user
// names, and a line break in one would forge a log line).
std::string describeAddress(const std::string& url)
{
    const char* kind = url.rfind("https://", 0) == 0 ? "an https" : url.rfind("http://", 0) == 0 ? "an http" : "a non-web";
    return std::string(kind) + " address of " + std::to_string(url.size()) + " characters";
}

// A reason given by the network library, on one line and cut short (it may name the host).
std::string cleanedReason(const std::string& reason)
{
    constexpr std::size_t longest = 120;
    std::string cleaned;
    for (const unsigned char c : reason.substr(0, longest))
        cleaned += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
    return reason.size() > longest ? cleaned + "..." : cleaned;
}

bool isSafeHeader(const std::string& name, const std::string& value)
{
    const auto breaks = [](const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; };
    return !name.empty() && !breaks(name) && !breaks(value) && name.find(':') == std::string::npos;
}

// The size that covers both; an empty size (the picture's own) covers every other.
juce::Point<int> largerOf(juce::Point<int> a, juce::Point<int> b)
{
    if (a.x <= 0 || a.y <= 0 || b.x <= 0 || b.y <= 0)
        return {};
    return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Whether a picture held at this size (at its own size when `ownSize`) serves a request.
bool covers(const juce::Image& picture, bool ownSize, juce::Point<int> pixelSize)
{
    if (ownSize)
        return true;
    if (pixelSize.x <= 0 || pixelSize.y <= 0)
        return false;
    return picture.getWidth() >= pixelSize.x && picture.getHeight() >= pixelSize.y;
}

std::size_t bytesOf(const juce::Image& picture)
{
    return static_cast<std::size_t>(picture.getWidth()) * static_cast<std::size_t>(picture.getHeight()) * 4;
}

// Marks a kept picture as just used, without following a symbolic link.
void touch(const std::filesystem::path& file)
{
    ::utimensat(AT_FDCWD, file.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
}

void removeQuietly(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

}  // namespace

DecodedImage decodeLimitedImage(const void* data, std::size_t size, const NetworkImageCache::Limits& limits,
                                juce::Point<int> pixelSize, const DecodeCancelled& cancelled)
{
    if (data == nullptr || size == 0)
        return {{}, DecodeFailure::notAPicture};
    if (size > limits.maxBytes)
        return {{}, DecodeFailure::tooLarge};
    auto decoded = decodeCheckedImage(data, size, limits.decode, cancelled);
    if (!decoded.picture.isValid())
        return decoded;
    auto scaled = scaledToCover(decoded.picture, pixelSize, cancelled);
    if (!scaled.isValid())
        return {{}, DecodeFailure::cancelled};
    return {scaled, DecodeFailure::none};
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
    using WantedFlag = std::shared_ptr<std::atomic<bool>>;

    // One address being loaded: made on the message thread, run on the worker. The requests joining
    // it and the size they ask for are read by the worker under the job's lock.
    class Job {
    public:
        Job(std::string address, std::vector<std::string> headers, std::uint64_t generationAtStart)
            : url(std::move(address)),
              headerLines(std::move(headers)),
              generation(generationAtStart)
        {
        }

        void join(const WantedFlag& wanted, juce::Point<int> size)
        {
            std::lock_guard lock(mutex_);
            size_ = wanted_.empty() ? size : largerOf(size_, size);
            wanted_.push_back(wanted);
        }

        bool isWanted() const
        {
            std::lock_guard lock(mutex_);
            return std::any_of(wanted_.begin(), wanted_.end(), [](const std::weak_ptr<std::atomic<bool>>& weak) {
                const auto flag = weak.lock();
                return flag && flag->load();
            });
        }

        juce::Point<int> pixelSize() const
        {
            std::lock_guard lock(mutex_);
            return size_;
        }

        const std::string url;
        const std::vector<std::string> headerLines;
        const std::uint64_t generation;

    private:
        mutable std::mutex mutex_;
        std::vector<std::weak_ptr<std::atomic<bool>>> wanted_;
        juce::Point<int> size_;
    };

    // How a job ended.
    enum class Outcome {
        picture,
        refused,  // the data is no picture within the limits: not asked for again this run
        failed,  // no usable answer: asked for again after failureMemory
        cancelled,  // given up (its requests dropped, the account forgotten): asked for again when wanted
    };

    struct Waiter {
        std::weak_ptr<std::atomic<bool>> wanted;
        Delivery delivery;
        juce::Point<int> pixelSize;
    };
    struct Pending {
        std::shared_ptr<Job> job;
        std::vector<Waiter> waiters;
    };
    struct Held {
        juce::Image picture;
        bool ownSize = false;
        std::list<std::string>::iterator place;
    };
    struct Failure {
        bool forTheRun = false;
        std::chrono::steady_clock::time_point at;
    };

    explicit Shared(Settings s)
        : settings(std::move(s)),
          store(settings.folder)
    {
    }

    // ---- worker thread ----
    bool isGivenUp(const Job& job) const { return stopping.load() || job.generation != generation.load() || !job.isWanted(); }

    // Decodes and scales to cover the largest size asked for so far, which it gives as `scaledFor`.
    DecodedImage decode(const Job& job, const FileBytes& bytes, juce::Point<int>& scaledFor)
    {
        struct Counted {
            std::atomic<int>& count;
            explicit Counted(std::atomic<int>& c)
                : count(c)
            {
                ++count;
            }
            ~Counted() { --count; }
        } counted(decoding);
        scaledFor = job.pixelSize();
        return decodeLimitedImage(bytes.data(), bytes.size(), settings.limits, scaledFor,
                                  [this, &job] { return isGivenUp(job); });
    }

    void run(const std::shared_ptr<Job>& job)
    {
        if (isGivenUp(*job))
            return post(job, {}, Outcome::cancelled, {});
        std::filesystem::path file;
        try {
            file = store.directory("/") / fileNameFor(job->url);
            if (const auto bytes = store.read(file)) {
                juce::Point<int> scaledFor;
                auto decoded = decode(*job, *bytes, scaledFor);
                if (decoded.picture.isValid()) {
                    touch(file);
                    return post(job, std::move(decoded.picture), Outcome::picture, {}, scaledFor);
                }
                if (decoded.failure == DecodeFailure::cancelled)
                    return post(job, {}, Outcome::cancelled, {});
                // Not to be decoded again at every start: the download replaces it, or nothing does.
                removeQuietly(file);
                removeQuietly(file.string() + ".check");
            }
        } catch (const std::exception& error) {
            // Without the disk folder the picture is still downloaded and shown; it is just not kept.
            juce::Logger::writeToLog(juce::String("picture cache folder unusable: ") + error.what());
            file.clear();
        }
        TransportRequest request;
        request.url = job->url;
        request.method = "GET";
        request.headerLines = job->headerLines;
        request.timeouts = settings.timeouts;
        request.limit = AnswerLimit{settings.limits.maxBytes, AnswerLimits{}.picture.deadline};
        std::lock_guard lock(transportMutex);
        if (!transport)
            return;
        transport->start(std::move(request), [this, job, file](TransportResult result) {
            pool.addJob([this, job, file, result = std::move(result)] { received(job, file, result); });
        });
    }

    void received(const std::shared_ptr<Job>& job, const std::filesystem::path& file, const TransportResult& result)
    {
        if (stopping.load())
            return;
        if (result.tooLarge)
            return post(job, {}, Outcome::refused, "larger than the size limit");
        if (!result.responded)
            return post(job, {}, Outcome::failed, "no answer (" + cleanedReason(result.failureReason) + ")");
        if (result.status != 200)
            return post(job, {}, Outcome::failed, "status " + std::to_string(result.status));
        if (isGivenUp(*job))
            return post(job, {}, Outcome::cancelled, {});
        juce::Point<int> scaledFor;
        auto decoded = decode(*job, result.body, scaledFor);
        if (decoded.failure == DecodeFailure::cancelled)
            return post(job, {}, Outcome::cancelled, {});
        if (!decoded.picture.isValid())
            return post(job, {}, Outcome::refused, describeDecodeFailure(decoded.failure));
        if (!file.empty() && job->generation == generation.load()) {
            try {
                store.write(file, result.body);
                keepWithinDiskBudget();
            } catch (const std::exception& error) {
                juce::Logger::writeToLog(juce::String("picture not kept on disk: ") + error.what());
            }
        }
        post(job, std::move(decoded.picture), Outcome::picture, {}, scaledFor);
    }

    // Lets go of the least recently used pictures until the folder is within its budget. Only
    // this worker writes the folder, so a temporary file left there is from a write that died.
    void keepWithinDiskBudget()
    {
        struct Entry {
            std::uintmax_t bytes = 0;
            std::filesystem::file_time_type used{};
            std::vector<std::filesystem::path> files;
        };
        std::map<std::string, Entry> entries;
        std::uintmax_t total = 0;
        std::error_code error;
        for (const auto& item : std::filesystem::directory_iterator(settings.folder, error)) {
            const auto name = item.path().filename().string();
            if (!item.is_regular_file(error))
                continue;
            if (name.find(".part-") != std::string::npos) {
                const auto age = std::filesystem::file_time_type::clock::now() - item.last_write_time(error);
                if (age > std::chrono::minutes(1))
                    removeQuietly(item.path());
                continue;
            }
            const auto base = name.substr(0, name.find('.'));
            auto& entry = entries[base];
            const auto bytes = item.file_size(error);
            entry.bytes += bytes;
            total += bytes;
            if (name == base)
                entry.used = item.last_write_time(error);
            // The picture before its check file, so a half-removed entry reads as missing.
            if (name == base)
                entry.files.insert(entry.files.begin(), item.path());
            else
                entry.files.push_back(item.path());
        }
        if (total <= settings.diskBudget)
            return;
        std::vector<const Entry*> oldestFirst;
        for (const auto& [base, entry] : entries)
            oldestFirst.push_back(&entry);
        std::sort(oldestFirst.begin(), oldestFirst.end(), [](const Entry* a, const Entry* b) { return a->used < b->used; });
        for (const auto* entry : oldestFirst) {
            if (total <= settings.diskBudget)
                break;
            for (const auto& path : entry->files)
                removeQuietly(path);
            total -= entry->bytes;
        }
    }

    // Empties the folder when a forgetting asked for it and it has not run yet.
    void emptyFolderIfAsked()
    {
        if (!forgetAsked.exchange(false))
            return;
        std::error_code error;
        for (const auto& item : std::filesystem::directory_iterator(settings.folder, error))
            removeQuietly(item.path());
    }

    void post(const std::shared_ptr<Job>& job, juce::Image picture, Outcome outcome, std::string reason,
              juce::Point<int> scaledFor = {})
    {
        juce::MessageManager::callAsync(
            [weak = weak_from_this(), job, picture = std::move(picture), outcome, reason = std::move(reason), scaledFor] {
                if (auto self = weak.lock())
                    self->deliver(job, picture, outcome, reason, scaledFor);
            });
    }

    // ---- message thread ----
    void start(const std::string& url, std::vector<std::string> headerLines, std::vector<Waiter> waiters)
    {
        auto& entry = pending[url];
        auto job = std::make_shared<Job>(url, std::move(headerLines), generation.load());
        for (const auto& waiter : waiters)
            if (const auto wanted = waiter.wanted.lock())
                job->join(wanted, waiter.pixelSize);
        entry.job = job;
        entry.waiters = std::move(waiters);
        pool.addJob([this, job] { run(job); });
    }

    void deliver(const std::shared_ptr<Job>& job, const juce::Image& picture, Outcome outcome, const std::string& reason,
                 juce::Point<int> scaledFor)
    {
        auto found = pending.find(job->url);
        if (found == pending.end() || found->second.job != job)
            return;
        auto waiters = std::move(found->second.waiters);
        pending.erase(found);
        std::vector<Waiter> stillWanted;
        for (auto& waiter : waiters)
            if (const auto wanted = waiter.wanted.lock(); wanted && wanted->load())
                stillWanted.push_back(std::move(waiter));

        const bool current = job->generation == generation.load();
        if (!current || outcome == Outcome::cancelled) {
            // Asked again by whoever still wants it; after a forgetting, without the old account's headers.
            if (!stillWanted.empty())
                start(job->url, current ? job->headerLines : std::vector<std::string>{}, std::move(stillWanted));
            return;
        }
        if (outcome == Outcome::picture) {
            // Scaling only ever shrinks a picture to cover the size: one that does not cover it is at its own.
            const bool ownSize = !covers(picture, false, scaledFor);
            keep(job->url, picture, ownSize);
            std::vector<Waiter> larger;
            for (const auto& waiter : stillWanted) {
                if (covers(picture, ownSize, waiter.pixelSize))
                    waiter.delivery(picture);
                else
                    larger.push_back(waiter);  // asked for a larger size after the job had scaled
            }
            if (!larger.empty())
                start(job->url, job->headerLines, std::move(larger));
            return;
        }
        failures[job->url] = Failure{outcome == Outcome::refused, std::chrono::steady_clock::now()};
        if (loggedFailures.insert(job->url).second)
            juce::Logger::writeToLog("picture at " + describeAddress(job->url) + " not shown: " + reason);
        for (const auto& waiter : stillWanted)
            waiter.delivery({});
    }

    bool failedRecently(const std::string& url)
    {
        const auto found = failures.find(url);
        if (found == failures.end())
            return false;
        if (found->second.forTheRun || std::chrono::steady_clock::now() - found->second.at < settings.failureMemory)
            return true;
        failures.erase(found);
        return false;
    }

    void keep(const std::string& url, const juce::Image& picture, bool ownSize)
    {
        if (const auto found = memory.find(url);
            found != memory.end() && !ownSize && !found->second.ownSize && bytesOf(found->second.picture) >= bytesOf(picture)) {
            order.splice(order.begin(), order, found->second.place);
            return;  // a picture as large is held already
        }
        forget(url);
        order.push_front(url);
        memory[url] = Held{picture, ownSize, order.begin()};
        bytesHeld += bytesOf(picture);
        while (bytesHeld > settings.memoryBudget && order.size() > 1)
            forget(order.back());
    }

    void forget(const std::string& url)
    {
        const auto found = memory.find(url);
        if (found == memory.end())
            return;
        bytesHeld -= bytesOf(found->second.picture);
        order.erase(found->second.place);
        memory.erase(found);
    }

    Settings settings;
    SongFileCache store;
    std::atomic<bool> stopping{false};
    // Counts the forgettings: a job begun before the latest keeps nothing.
    std::atomic<std::uint64_t> generation{1};
    std::atomic<bool> forgetAsked{false};
    std::atomic<int> decoding{0};
    juce::ThreadPool pool{1};
    std::mutex transportMutex;
    std::shared_ptr<HttpTransport> transport = std::make_shared<HttpTransport>();

    std::map<std::string, Pending> pending;  // by address
    std::map<std::string, Held> memory;  // by address
    std::list<std::string> order;  // most recently used first
    std::size_t bytesHeld = 0;
    std::map<std::string, Failure> failures;
    std::set<std::string> loggedFailures;
};

NetworkImageCache::NetworkImageCache(Settings settings)
    : shared_(std::make_shared<Shared>(std::move(settings)))
{
}

NetworkImageCache::~NetworkImageCache()
{
    // A decode under way sees this between two rows and ends.
    shared_->stopping = true;
    // The transport next: its destructor ends its thread, so no completion adds work after this.
    std::shared_ptr<HttpTransport> transport;
    {
        std::lock_guard lock(shared_->transportMutex);
        transport = std::move(shared_->transport);
    }
    transport.reset();
    shared_->pool.removeAllJobs(true, -1);
    shared_->emptyFolderIfAsked();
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
    const auto found = shared_->memory.find(url);
    if (found == shared_->memory.end() || !covers(found->second.picture, found->second.ownSize, pixelSize))
        return {};
    shared_->order.splice(shared_->order.begin(), shared_->order, found->second.place);
    return found->second.picture;
}

void NetworkImageCache::remember(const std::string& url, const juce::Image& picture)
{
    if (picture.isValid())
        shared_->keep(url, picture, true);
}

NetworkImageCache::Ticket NetworkImageCache::load(const std::string& url, const std::map<std::string, std::string>& headers,
                                                  juce::Point<int> pixelSize, Delivery delivery)
{
    auto wanted = std::make_shared<std::atomic<bool>>(true);
    const auto deliverLater = [&wanted, &delivery](juce::Image picture) {
        juce::MessageManager::callAsync(
            [weakWanted = std::weak_ptr<std::atomic<bool>>(wanted), picture, delivery = std::move(delivery)] {
                if (const auto still = weakWanted.lock(); still && still->load())
                    delivery(picture);
            });
    };
    if (auto picture = cached(url, pixelSize); picture.isValid()) {
        deliverLater(picture);
        return Ticket(std::move(wanted));
    }
    const std::string origin = urlOrigin(url);
    if (origin.empty()) {
        if (shared_->loggedFailures.insert(url).second)
            juce::Logger::writeToLog("picture at " + describeAddress(url) + " not shown: not an http or https address");
        deliverLater({});
        return Ticket(std::move(wanted));
    }
    if (shared_->failedRecently(url)) {
        deliverLater({});
        return Ticket(std::move(wanted));
    }
    if (auto found = shared_->pending.find(url); found != shared_->pending.end()) {
        found->second.job->join(wanted, pixelSize);
        found->second.waiters.push_back({wanted, std::move(delivery), pixelSize});
        return Ticket(std::move(wanted));
    }
    std::vector<std::string> headerLines;
    const bool trusted = shared_->settings.trustedOrigin && origin == shared_->settings.trustedOrigin();
    if (trusted)
        for (const auto& [name, value] : headers)
            if (isSafeHeader(name, value))
                headerLines.push_back(name + ": " + value);
    shared_->start(url, std::move(headerLines), {Shared::Waiter{wanted, std::move(delivery), pixelSize}});
    return Ticket(std::move(wanted));
}

void NetworkImageCache::forgetAll()
{
    ++shared_->generation;
    shared_->memory.clear();
    shared_->order.clear();
    shared_->bytesHeld = 0;
    shared_->failures.clear();
    shared_->forgetAsked = true;
    Shared* state = shared_.get();
    shared_->pool.addJob([state] { state->emptyFolderIfAsked(); });
}

void NetworkImageCache::forgetAccountPictures()
{
    // The sign-out goes on whatever happens here: a cache folder that cannot be named holds nothing.
    try {
        shared().forgetAll();
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("the picture cache could not be emptied: ") + error.what());
    }
}

std::size_t NetworkImageCache::memoryInUse() const
{
    return shared_->bytesHeld;
}

std::uintmax_t NetworkImageCache::diskInUse() const
{
    std::uintmax_t total = 0;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(shared_->settings.folder, error))
        if (item.is_regular_file(error))
            total += item.file_size(error);
    return total;
}

std::filesystem::path NetworkImageCache::fileFor(const std::string& url) const
{
    return shared_->settings.folder / fileNameFor(url);
}

int NetworkImageCache::decodesUnderWay() const
{
    return shared_->decoding.load();
}

ScopedNetworkImageCache::ScopedNetworkImageCache(NetworkImageCache::Settings settings)
    : cache_(std::make_unique<NetworkImageCache>(std::move(settings))),
      previous_(scopedCache)
{
    scopedCache = cache_.get();
}

ScopedNetworkImageCache::~ScopedNetworkImageCache()
{
    scopedCache = previous_;
    cache_.reset();
}

}  // namespace kelvanto
