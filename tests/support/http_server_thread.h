#pragma once
// The accept loop of a cpp-httplib server on a thread of its own.
//
// httplib::Server::stop() does nothing until the loop has started, and a loop that starts after
// such a stop waits in accept() for ever. A test that sends no request can reach its tear-down
// before the new thread has run at all, so start() returns only once the loop runs.

#include <httplib.h>

#include <atomic>
#include <thread>

namespace kelvanto::testing {

class HttpServerThread {
public:
    HttpServerThread() = default;
    HttpServerThread(const HttpServerThread&) = delete;
    HttpServerThread& operator=(const HttpServerThread&) = delete;
    ~HttpServerThread() { stop(); }

    // Runs the loop of `server`, already bound to its port; returns once it accepts connections
    // (or has ended early).
    void start(httplib::Server& server)
    {
        server_ = &server;
        returned_ = false;
        thread_ = std::thread([this] {
            server_->listen_after_bind();
            returned_ = true;
        });
        while (!server.is_running() && !returned_)
            std::this_thread::yield();
    }

    bool running() const { return thread_.joinable(); }

    // Stops the server and waits for its loop to end.
    void stop()
    {
        if (!thread_.joinable())
            return;
        server_->stop();
        thread_.join();
    }

private:
    httplib::Server* server_ = nullptr;
    std::atomic<bool> returned_{false};
    std::thread thread_;
};

}  // namespace kelvanto::testing
