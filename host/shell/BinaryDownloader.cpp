/*
 * Runs each download on its own thread, which walks the redirect chain one GET at a time and hands
 * the collected bytes to the completion. The threads share the cancel flag, which libcurl's
 * progress callback polls, so the destructor can cut transfers short before it joins them. The
 * mutex guards the list of workers, and finished ones are joined whenever a new download starts.
 */
#include "BinaryDownloader.h"
#include "runtime/Log.h"

#include <curl/curl.h>

#include <juce_core/juce_core.h>

#include <algorithm>

namespace {

// Redirects followed, not requests made: the loop in fetch counts hops 0 to 10, so up to 11
// requests go out.
constexpr int maximumRedirects = 10;

void initialiseCurlOnce()
{
    static std::once_flag once;
    // Global set-up must come before any other libcurl use, and not from two threads at once; the
    // constructor ensures this before a worker can exist.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One deleter for the three libcurl handle types; the pointer's type picks the matching release
// function.
struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

template <typename T> using CurlPointer = std::unique_ptr<T, CurlDeleter>;

std::string urlPart(CURLU* url, CURLUPart part, unsigned int flags = 0)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr)
        return {};
    // libcurl allocates the text, so it is copied and then released with curl_free rather than
    // free.
    std::string result(text);
    curl_free(text);
    return result;
}

// Scheme, host and port of an http(s) address; empty when it is not one.
std::string originOf(const std::string& address)
{
    CurlPointer<CURLU> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
        return {};
    const std::string scheme = urlPart(url.get(), CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https")
        return {};
    return scheme + "://" + urlPart(url.get(), CURLUPART_HOST) + ":" + urlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
}

size_t appendBody(char* data, size_t size, size_t count, void* userData)
{
    auto& body = *static_cast<BinaryDownloader::Bytes*>(userData);
    body.insert(body.end(), reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + size * count);
    // libcurl takes any count other than the one it passed as a write error and ends the transfer.
    return size * count;
}

int abortWhenCancelled(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero result makes curl_easy_perform return an error, which fetch turns into nothing.
    return static_cast<const std::atomic<bool>*>(userData)->load() ? 1 : 0;
}

}  // namespace

BinaryDownloader::BinaryDownloader(std::chrono::milliseconds idleTimeout)
    : idleTimeout_(idleTimeout)
{
    initialiseCurlOnce();
}

BinaryDownloader::~BinaryDownloader()
{
    // Set before the joins: otherwise each join would wait for its transfer to run to its end.
    cancelled_ = true;
    std::lock_guard lock(workersMutex_);
    for (auto& worker : workers_)
        worker.thread.join();
}

bool BinaryDownloader::isValidAddress(const std::string& url)
{
    return !originOf(url).empty();
}

void BinaryDownloader::download(std::string url, Headers headers, Completion done)
{
    // Must come before the lock below, because it takes the same mutex, which is not recursive.
    joinFinishedWorkers();
    // Owned by both the thread and its list entry, so the flag stays valid when the vector moves
    // its entries.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(workersMutex_);
    workers_.push_back({std::thread([this, finished, url = std::move(url), headers = std::move(headers), done = std::move(done)] {
                            auto body = fetch(url, headers);
                            if (!cancelled_ && done)
                                done(std::move(body));
                            *finished = true;
                        }),
                        finished});
}

void BinaryDownloader::joinFinishedWorkers()
{
    std::lock_guard lock(workersMutex_);
    std::erase_if(workers_, [](Worker& worker) {
        // The flag is the worker's last step, after the completion, so a join here waits only for
        // the thread to exit, not for a transfer.
        if (!*worker.finished)
            return false;
        worker.thread.join();
        return true;
    });
}

// Follows redirects itself rather than letting libcurl do it, so that the caller's headers (which
// may carry an access token) go only to the origin they were meant for.
std::optional<BinaryDownloader::Bytes> BinaryDownloader::fetch(std::string url, const Headers& headers) const
{
    const std::string requested = url;  // logged; a redirect target may carry a signed query
    const std::string origin = originOf(url);
    if (origin.empty())
        return std::nullopt;

    CurlPointer<CURL> curl(curl_easy_init());
    if (!curl)
        return std::nullopt;

    CurlPointer<curl_slist> headerList;
    // The append returns the list's head, so ownership is released to it and taken back; the text
    // is copied, so the temporary string may go.
    for (const auto& [name, value] : headers)
        headerList.reset(curl_slist_append(headerList.release(), (name + ": " + value).c_str()));

    // Rounded up to whole seconds, at least 1, as the low speed time has no finer unit: 1500 ms
    // gives 2, and 0 ms gives 1.
    const long stallSeconds = std::max<long>(1, static_cast<long>((idleTimeout_.count() + 999) / 1000));
    for (int hop = 0; hop <= maximumRedirects; ++hop) {
        // Fresh for each hop, so that a redirect reply's own body never ends up in front of the
        // file's bytes.
        Bytes body;
        // Clears the previous hop's options, above all its header list, which is set again only if
        // this hop's origin matches the first.
        curl_easy_reset(curl.get());
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps libcurl from using signals for timeouts, which would be unsafe in a program with
        // several threads.
        curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(idleTimeout_.count()));
        // A stall of the transfer, not its total length, ends it: large files on slow links finish.
        curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, stallSeconds);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
        // libcurl calls the progress function, and so notices a cancel, only with this switched
        // off.
        curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, abortWhenCancelled);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &cancelled_);
        if (originOf(url) == origin)
            curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headerList.get());

        const CURLcode result = curl_easy_perform(curl.get());
        if (result != CURLE_OK) {
            kelvanto::log::warning(juce::String("download of ") + requested + " failed: " + curl_easy_strerror(result));
            return std::nullopt;
        }
        long status = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        if (status >= 300 && status < 400) {
            char* next = nullptr;
            curl_easy_getinfo(curl.get(), CURLINFO_REDIRECT_URL, &next);
            // A 3xx reply without a usable target, such as a 304 or a redirect to another scheme,
            // leaves the loop and shares the warning after it.
            if (next == nullptr || originOf(next).empty())
                break;
            url = next;
            continue;
        }
        if (status >= 200 && status < 300)
            return body;  // possibly empty: the reply is then empty bytes, not nothing
        kelvanto::log::warning(juce::String("download of ") + requested + " failed: HTTP status " + juce::String(status));
        return std::nullopt;
    }
    kelvanto::log::warning(juce::String("download of ") + requested + " failed: too many or invalid redirects");
    return std::nullopt;
}
