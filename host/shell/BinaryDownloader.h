#pragma once
// Downloads a file's bytes with an HTTP GET on a worker thread (libcurl, TLS verification on).
// Only a 2xx reply counts, its body possibly empty; every other outcome is "no bytes", so an error
// page can never be taken for the file.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class BinaryDownloader {
public:
    using Bytes = std::vector<uint8_t>;
    using Headers = std::vector<std::pair<std::string, std::string>>;
    using Completion = std::function<void(std::optional<Bytes> body)>;

    static constexpr std::chrono::milliseconds defaultIdleTimeout{60'000};

    // `idleTimeout` ends a transfer when connecting, or receiving, stalls for that long.
    explicit BinaryDownloader(std::chrono::milliseconds idleTimeout = defaultIdleTimeout);
    // Stops running transfers and waits for their threads; their completions are not called.
    ~BinaryDownloader();
    BinaryDownloader(const BinaryDownloader&) = delete;
    BinaryDownloader& operator=(const BinaryDownloader&) = delete;

    // Starts the GET of `url` (http or https) with the given headers; `done` runs on the worker
    // thread with the body, or with nothing when the download failed.
    void download(std::string url, Headers headers, Completion done);

    // True when `url` is an absolute http or https address that libcurl accepts.
    static bool isValidAddress(const std::string& url);

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    std::optional<Bytes> fetch(std::string url, const Headers& headers) const;
    void joinFinishedWorkers();

    const std::chrono::milliseconds idleTimeout_;
    std::atomic<bool> cancelled_{false};
    std::mutex workersMutex_;
    std::vector<Worker> workers_;
};
