// "downloadBinaryFileOnApple" end to end: the app's call, the program's handler and a real HTTP
// exchange with a local server. Only a 2xx reply with a body is a file; everything else is nothing.
#include "ShellMethodChannel.h"

#include "support/message_pump.h"
#include "support/http_server_thread.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using kelvanto::runtime::ChannelBytes;
using kelvanto::runtime::ChannelMap;
using kelvanto::runtime::ChannelSide;
using kelvanto::runtime::ChannelValue;
using kelvanto::runtime::MethodChannel;
using kelvanto::runtime::MethodReply;

// A server on 127.0.0.1 that runs until destroyed.
class LocalServer {
public:
    // The port has to be bound before the loop starts, because url() builds addresses from it as
    // soon as the constructor returns. Routes go in first, so no request can meet a server without
    // them.
    explicit LocalServer(const std::function<void(httplib::Server&)>& routes)
    {
        routes(server);
        port = server.bind_to_any_port("127.0.0.1");
        loop.start(server);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    int port = 0;
    // Declared after the server it runs, so it is destroyed first, while that server still exists.
    kelvanto::testing::HttpServerThread loop;
};

// Each test has its own two servers, a program end and an app end on one channel name. A download
// goes from the app end through the shell to the downloader, and its answer comes back while
// messages are pumped. The server handlers run on other threads, which is why the state they share
// with the test is atomic or kept under the mutex.
class BinaryDownload : public testing::Test {
protected:
    // Runs before the members are destroyed, so a handler still waiting in /stalls wakes now.
    // Without it, shutting the server down could take the rest of that handler's ten seconds.
    ~BinaryDownload() override
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        wake.notify_all();
    }

    void routes(httplib::Server& s)
    {
        // The body is given out only when both headers arrive, so a successful download also
        // proves that the JSON text in "headers" became real request headers. A lost header shows
        // up as 401, which the app sees as nothing.
        s.Get("/song.mp3", [this](const httplib::Request& request, httplib::Response& response) {
            ++requests;
            if (request.get_header_value("Authentication") == "token-1" && request.get_header_value("version") == "1.0.0")
                response.set_content("ID3 song bytes", "audio/mpeg");
            else
                response.status = 401;
        });
        s.Get("/missing", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            response.status = 404;
            response.set_content("<html>not found</html>", "text/html");
        });
        s.Get("/empty", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            response.set_content("", "audio/mpeg");
        });
        // The redirect leads to the route that checks headers, so following it succeeds only if
        // they are sent again to the same origin.
        s.Get("/same-origin-redirect", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            response.set_redirect("/song.mp3");
        });
        // The other server listens on a port of its own, which makes it a different origin
        // although the host is the same.
        s.Get("/cross-origin-redirect", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            response.set_redirect(other.url("/file"));
        });
        s.Get("/stalls", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            std::unique_lock lock(mutex);
            // Ten seconds is far beyond the downloader's 1000 ms, so the client gives up first.
            // The predicate covers a release that came before the wait began as well as spurious
            // wake-ups.
            wake.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
            response.set_content("too late", "audio/mpeg");
        });
    }

    // Asks the program's end for the download and waits for its answer.
    MethodReply download(const ChannelValue& arguments)
    {
        std::optional<MethodReply> reply;
        app.invokeMethod("downloadBinaryFileOnApple", arguments, [&](const MethodReply& r) { reply = r; });
        EXPECT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return reply.has_value(); }, 10000));
        // With no reply in time the test goes on with an error value, so the caller's own
        // isSuccess check fails too instead of reading an empty optional.
        return reply.value_or(MethodReply::error("test", "no reply"));
    }

    std::mutex mutex;
    std::condition_variable wake;
    bool released = false;
    std::atomic<int> requests{0};
    // Stays without a value until /file is asked for. That keeps "arrived without the header", an
    // empty text, apart from "never arrived".
    std::optional<std::string> headerSeenByOtherOrigin;

    LocalServer other{[this](httplib::Server& s) {
        s.Get("/file", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            headerSeenByOtherOrigin = request.get_header_value("Authentication");
            response.set_content("file from storage", "audio/mpeg");
        });
    }};
    // Its redirect handler uses the other server, so it is declared later and goes away first. The
    // mutex, flag and counter stand above both servers for the same reason.
    LocalServer server{[this](httplib::Server& s) { routes(s); }};

    SongMenu songMenu;
    BinaryDownloader downloader{std::chrono::milliseconds(1000)};
    // The two empty members are callbacks that downloads do not need. The song menu and the
    // downloader are declared above the shell that works with them.
    ShellMethodChannel shell{"test/download", {songMenu, downloader, {}, {}}};
    MethodChannel app{"test/download", ChannelSide::app};
    const std::string headers = R"({"Authentication": "token-1", "version": "1.0.0"})";
};

ChannelValue bytesOf(const std::string& text)
{
    return ChannelBytes(text.begin(), text.end());
}

TEST_F(BinaryDownload, AnswersTheBodyOfA2xxReplyAndNothingOtherwise)
{
    // The outcomes differ in value, not in kind: a 404 is still a successful reply, one that
    // carries nothing. A failed download therefore never reaches the app as a channel error.
    struct Case {
        const char* path;
        ChannelValue expected;
    };
    const Case cases[] = {
        {"/song.mp3", bytesOf("ID3 song bytes")},
        {"/same-origin-redirect", bytesOf("ID3 song bytes")},
        {"/missing", ChannelValue()},  // an error page is not the file
        {"/empty", ChannelBytes()},  // an empty file is still the file: empty bytes, not nothing
        {"/no-such-route", ChannelValue()},
    };
    for (const auto& c : cases) {
        const auto reply = download(ChannelMap{{"url", server.url(c.path)}, {"headers", headers}});
        EXPECT_TRUE(reply.isSuccess()) << c.path;
        EXPECT_EQ(reply.value, c.expected) << c.path << ": " << reply.value.describe();
    }
}

TEST_F(BinaryDownload, StalledServerTimesOutWithNothing)
{
    const auto reply = download(ChannelMap{{"url", server.url("/stalls")}, {"headers", "{}"}});
    EXPECT_TRUE(reply.isSuccess());
    EXPECT_TRUE(reply.value.isNothing()) << reply.value.describe();
    // The handler counts before it waits, so exactly one means the timed-out download was not
    // tried again.
    EXPECT_EQ(requests, 1);
}

TEST_F(BinaryDownload, HeadersStayWithTheirOriginOnRedirect)
{
    const auto reply = download(ChannelMap{{"url", server.url("/cross-origin-redirect")}, {"headers", headers}});
    EXPECT_EQ(reply.value, bytesOf("file from storage"));
    // The handler wrote the field on a server thread, so it is read under the same lock.
    std::lock_guard lock(mutex);
    EXPECT_EQ(headerSeenByOtherOrigin, "");
}

TEST_F(BinaryDownload, MalformedRequestsAreAnsweredWithNothingAndNotSent)
{
    const std::string url = server.url("/song.mp3");
    // Most entries spoil one part of an otherwise good request, so a refusal can be traced to that
    // part. In the last one the raw string keeps \r\n as JSON escapes; they become a real line
    // break only when the JSON is parsed, and a header value holding one must be refused.
    const ChannelValue cases[] = {
        ChannelValue(),
        ChannelValue(url),
        ChannelMap{{"url", url}},
        ChannelMap{{"headers", headers}},
        ChannelMap{{"url", url}, {"headers", headers}, {"extra", 1}},  // not a map of texts
        ChannelMap{{"url", "not an address"}, {"headers", headers}},
        ChannelMap{{"url", "file:///etc/passwd"}, {"headers", "{}"}},
        ChannelMap{{"url", url}, {"headers", "{not json"}},
        ChannelMap{{"url", url}, {"headers", "[\"a\"]"}},
        ChannelMap{{"url", url}, {"headers", R"({"version": 1})"}},
        ChannelMap{{"url", url}, {"headers", R"({"version": "1\r\nX-Injected: yes"})"}},
    };
    for (const auto& arguments : cases) {
        const auto reply = download(arguments);
        EXPECT_TRUE(reply.isSuccess()) << arguments.describe();
        EXPECT_TRUE(reply.value.isNothing()) << arguments.describe() << " answered " << reply.value.describe();
    }
    // Several cases carry the good address of /song.mp3, whose handler counts even requests it
    // turns down. Zero therefore shows they were refused before anything was sent, not answered
    // with 401.
    EXPECT_EQ(requests, 0);
}

}  // namespace
