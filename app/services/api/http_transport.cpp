/*
 * Runs HTTP requests on one background thread, the IO thread. start() wraps a request and its
 * completion in a Transfer and queues it under a mutex; the thread then gives it a curl handle,
 * drives it together with the others and ends it either as finished or as out of time. Both ends
 * go through finish(), which takes the Transfer out of the active list before calling its
 * completion. The curl callbacks run inside the loop's curl calls on that same thread, so the
 * Transfer fields they share with the loop need no lock.
 */
#include "services/api/http_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace kelvanto {

namespace {

using Clock = std::chrono::steady_clock;

// How often the IO thread looks for stalled transfers when nothing else wakes it.
constexpr int pollIntervalMs = 20;
// With no transfer under way there is nothing to look for: the thread sleeps until a new request or
// the end wakes it (curl_multi_wakeup), and this long limit only bounds the wait.
constexpr int idleWaitMs = 60 * 60 * 1000;

struct GlobalCurl {
    GlobalCurl() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

void initialiseCurlOnce()
{
    // A function-local static is initialised by the first caller while others wait, so transports
    // created on different threads still set curl up once.
    static GlobalCurl once;
}

}  // namespace

// One request under way.
struct Transfer {
    // Has to stay in place until the transfer ends: curl reads the request body straight from here
    // while sending.
    TransportRequest request;
    HttpTransport::Completion done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    AnswerBytes response;
    char errorText[CURL_ERROR_SIZE] = {};
    bool connected = false;
    bool tooLarge = false;
    // Both counters start at -1, so the first progress report, even one of 0 bytes, counts as a
    // change.
    curl_off_t uploaded = -1;
    curl_off_t downloaded = -1;
    // Both times are set again when the IO thread takes the request, so waiting in the queue does
    // not use up its limits.
    Clock::time_point started = Clock::now();
    Clock::time_point lastActivity = Clock::now();

    // The easy handle goes first because it still refers to the header list and the mime parts. A
    // transfer that never left the queue has none of the three, hence the null checks.
    ~Transfer()
    {
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        if (headers != nullptr)
            curl_slist_free_all(headers);
        if (mime != nullptr)
            curl_mime_free(mime);
    }

    // Decides which time-out applies. An unknown total (-1) or a zero one counts as not uploading.
    // With a 1000-byte body this is true at 999 bytes sent and false at 1000, when the wait for
    // the answer begins.
    bool uploading() const
    {
        curl_off_t total = 0;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &total);
        return total > 0 && uploaded < total;
    }
};

namespace {

size_t collectBody(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    auto& body = transfer->response;
    // The body never grows past the limit, so the subtraction below cannot wrap. With a limit of
    // 100 and 90 bytes held, 10 more fit and 11 end the transfer.
    const std::size_t limit = transfer->request.limit.maxBodyBytes;
    // A body without a stated length may still grow past the limit: it is cut off here, and the
    // short count makes curl end the transfer.
    if (bytes > limit - body.size()) {
        transfer->tooLarge = true;
        return 0;
    }
    if (body.empty()) {
        // The stated length (already checked against the limit) is taken at once, so the body is
        // held once and never copied while it grows.
        curl_off_t length = -1;
        curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0 && static_cast<std::uint64_t>(length) <= limit)
            body.reserve(static_cast<std::size_t>(length));
    }
    body.insert(body.end(), reinterpret_cast<const std::uint8_t*>(data), reinterpret_cast<const std::uint8_t*>(data) + bytes);
    transfer->lastActivity = Clock::now();
    return bytes;
}

// Header lines count as activity too. The full size must be returned, or curl ends the transfer
// with a write error.
size_t noteHeader(char*, size_t size, size_t count, void* context)
{
    static_cast<Transfer*>(context)->lastActivity = Clock::now();
    return size * count;
}

// curl calls this regularly even when nothing moves, so only a changed counter renews
// lastActivity; otherwise a stalled transfer would look alive. Returning 0 lets the transfer go
// on.
int noteProgress(void* context, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto* transfer = static_cast<Transfer*>(context);
    if (downloaded != transfer->downloaded || uploaded != transfer->uploaded) {
        transfer->downloaded = downloaded;
        transfer->uploaded = uploaded;
        transfer->lastActivity = Clock::now();
    }
    return 0;
}

// Runs once the connection stands (new or reused), right before the request goes out.
int noteConnected(void* context, char*, char*, int, int)
{
    auto* transfer = static_cast<Transfer*>(context);
    transfer->connected = true;
    // The send or receive time-out counts from here, so the time spent connecting is not held
    // against it.
    transfer->lastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// Raises zero and negative durations to 1 ms, because curl reads a connect time-out of 0 as its
// own long default.
long milliseconds(std::chrono::milliseconds duration)
{
    return static_cast<long>(std::max<std::int64_t>(1, duration.count()));
}

// Hands curl raw pointers into the Transfer, which therefore must not move or die before its easy
// handle does; the unique_ptr in the lists keeps its address fixed.
void configure(Transfer& transfer)
{
    CURL* easy = curl_easy_init();
    transfer.easy = easy;
    const auto& request = transfer.request;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    // Keeps curl from using signals for time-outs, which would not be thread-safe here.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(request.timeouts.connect));
    // An answer that states a length beyond the limit ends before its body is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.limit.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, noteHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    // Progress reports are off by default; without this line noteProgress() would not be called.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, noteProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, noteConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);

    for (const auto& line : request.headerLines)
        transfer.headers = curl_slist_append(transfer.headers, line.c_str());
    // No "Expect: 100-continue" round trip before larger bodies.
    transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    // curl keeps the pointer and does not copy the list, so the Transfer frees it only after the
    // easy handle.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);

    if (!request.multipart.empty()) {
        transfer.mime = curl_mime_init(easy);
        for (const auto& part : request.multipart) {
            curl_mimepart* field = curl_mime_addpart(transfer.mime);
            curl_mime_name(field, part.name.c_str());
            // The data is copied with its explicit size, so zero bytes inside a part are kept.
            curl_mime_data(field, part.data.data(), part.data.size());
            if (!part.contentType.empty())
                curl_mime_type(field, part.contentType.c_str());
            if (part.fileName)
                curl_mime_filename(field, part.fileName->c_str());
        }
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer.mime);
        if (request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        return;
    }

    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        return;
    }
    if (request.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        return;
    }
    if (request.body || request.method == "POST" || request.method == "PUT" || request.method == "PATCH") {
        // An empty body still goes out with its length, which servers expect of these methods.
        static const char noBody[] = "";
        // The stated size keeps curl from measuring the body with strlen, which would stop at a
        // zero byte. POSTFIELDS is not copied either: it points into transfer.request.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body ? request.body->size() : 0));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body ? request.body->data() : noBody);
    }
    // POSTFIELDS makes the request a POST, so other methods replace the method word here. A DELETE
    // without a body skips the block above and sets only this.
    if (request.method != "POST")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
}

}  // namespace

struct HttpTransport::Engine {
    CURLM* multi = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;  // guarded by mutex
    // Set by the destroying thread and read by the IO thread.
    std::atomic<bool> stopping{false};
    std::vector<std::unique_ptr<Transfer>> active;  // IO thread only

    Engine()
    {
        initialiseCurlOnce();
        multi = curl_multi_init();
        // Started in the constructor's body, when the members declared after the thread exist and
        // the multi handle is ready.
        thread = std::thread([this] { run(); });
    }

    ~Engine()
    {
        stopping = true;
        curl_multi_wakeup(multi);
        // After the join no other thread touches the active list, so it can be emptied here. Easy
        // handles must leave the multi handle before they are cleaned up, and the multi handle
        // goes last.
        thread.join();
        for (auto& transfer : active)
            curl_multi_remove_handle(multi, transfer->easy);
        active.clear();
        curl_multi_cleanup(multi);
    }

    void add(std::unique_ptr<Transfer> transfer)
    {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(transfer));
        }
        // A wake-up sent while the thread is not polling makes its next poll return at once, so a
        // request queued just before the long idle wait is not left lying.
        curl_multi_wakeup(multi);
    }

    void run()
    {
        // Finished transfers are collected before stalled ones are looked for, so an answer that
        // is already complete is delivered and not reported as late.
        while (!stopping) {
            takeIncoming();
            int running = 0;
            curl_multi_perform(multi, &running);
            collectFinished();
            failStalled();
            curl_multi_poll(multi, nullptr, 0, active.empty() ? idleWaitMs : pollIntervalMs, nullptr);
        }
    }

    void takeIncoming()
    {
        // Swapping the list out keeps the lock short: curl set-up runs without it, and start() is
        // not held up.
        std::vector<std::unique_ptr<Transfer>> taken;
        {
            std::lock_guard lock(mutex);
            taken.swap(incoming);
        }
        for (auto& transfer : taken) {
            configure(*transfer);
            transfer->started = transfer->lastActivity = Clock::now();
            curl_multi_add_handle(multi, transfer->easy);
            active.push_back(std::move(transfer));
        }
    }

    // Ends a transfer for good. It leaves the active list before its completion runs, and no lock
    // is held then, so the completion may call start() again. The Transfer is destroyed on return,
    // so callers must not use the pointer afterwards.
    void finish(Transfer* transfer, TransportResult result)
    {
        curl_multi_remove_handle(multi, transfer->easy);
        auto owned = std::find_if(active.begin(), active.end(), [transfer](const auto& t) { return t.get() == transfer; });
        std::unique_ptr<Transfer> keep = std::move(*owned);
        active.erase(owned);
        if (keep->done)
            keep->done(std::move(result));
    }

    void collectFinished()
    {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            TransportResult result;
            // Checked first because a body cut off in collectBody() reaches this point as a write
            // error, while a stated length that is too large has its own code.
            if (transfer->tooLarge || message->data.result == CURLE_FILESIZE_EXCEEDED) {
                result.tooLarge = true;
                result.failureReason =
                    "the answer is larger than " + std::to_string(transfer->request.limit.maxBodyBytes) + " bytes";
            } else if (message->data.result == CURLE_OK) {
                // Any complete answer counts as responded, whatever its status: a 404 arrives here
                // with its body.
                long status = 0;
                curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
                result.responded = true;
                result.status = static_cast<int>(status);
                result.body = std::move(transfer->response);
            } else {
                // The error buffer holds the more detailed text; it may stay empty, and then
                // curl's general text for the code is used.
                result.failureReason =
                    transfer->errorText[0] != '\0' ? transfer->errorText : curl_easy_strerror(message->data.result);
            }
            finish(transfer, std::move(result));
        }
    }

    // libcurl has no separate send and receive time-outs: a transfer whose bytes stopped moving
    // for longer than its limit ends here. Connecting is left to CURLOPT_CONNECTTIMEOUT_MS. So does
    // a transfer past its deadline, however steadily its bytes still trickle in.
    void failStalled()
    {
        const auto now = Clock::now();
        // Gathered first and ended afterwards, because finish() erases from the active list and
        // would break the loop over it.
        std::vector<std::pair<Transfer*, std::string>> ended;
        for (auto& transfer : active) {
            // The deadline counts from the moment the IO thread took the request, so it covers
            // connecting as well.
            if (now - transfer->started > transfer->request.limit.deadline) {
                ended.emplace_back(transfer.get(),
                                   "no complete answer within " + std::to_string(transfer->request.limit.deadline.count()) +
                                       " ms");
                continue;
            }
            if (!transfer->connected)
                continue;
            const auto limit = transfer->uploading() ? transfer->request.timeouts.send : transfer->request.timeouts.receive;
            if (now - transfer->lastActivity > limit)
                ended.emplace_back(transfer.get(),
                                   transfer->uploading() ? "the request body could not be sent in time"
                                                         : "no answer arrived in time");
        }
        for (auto& [transfer, reason] : ended) {
            TransportResult result;
            result.failureReason = std::move(reason);
            finish(transfer, std::move(result));
        }
    }
};

HttpTransport::HttpTransport()
    : engine_(std::make_unique<Engine>())
{
}

// Defined here, where Engine is a complete type, as unique_ptr needs for deleting it.
HttpTransport::~HttpTransport() = default;

// Returns as soon as the request is queued.
void HttpTransport::start(TransportRequest request, Completion done)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    engine_->add(std::move(transfer));
}

}  // namespace kelvanto
