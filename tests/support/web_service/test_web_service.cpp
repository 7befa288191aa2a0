#include "support/test_web_service.h"

#include "support/http_server_thread.h"
#include "web_service/route_groups.h"

#include "runtime/BoundedJson.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <regex>
#include <stdexcept>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelvanto::testing {

namespace {

std::string lowerCase(std::string text)
{
    // The parameter is unsigned because std::tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The pattern has to match the whole path, and the first route registered that fits is the one
// used.
struct Route {
    std::string method;
    std::regex pattern;
    Access access;
    TestWebService::Handler handler;
};

// Without an answer a script only delays, and the normal route still replies. `remaining` counts
// the matching requests it will still serve.
struct Script {
    std::string method;
    std::string path;
    std::optional<ServiceAnswer> answer;
    std::chrono::milliseconds delay{0};
    int remaining = 1;
};

}  // namespace

// ---- recorded requests and answers ----

bool RecordedRequest::hasHeader(const std::string& name) const
{
    // Names are stored in lower case by Impl::record, so callers may ask in any case.
    return headers.find(lowerCase(name)) != headers.end();
}

// A missing header and an empty one both give an empty string; hasHeader tells them apart.
std::string RecordedRequest::header(const std::string& name) const
{
    const auto found = headers.find(lowerCase(name));
    return found == headers.end() ? std::string() : found->second;
}

Json RecordedRequest::json() const
{
    return runtime::parseBoundedJson<Json>(body);
}

std::optional<std::string> ServiceRequest::queryValue(const std::string& name) const
{
    httplib::Params params;
    // This parser is in httplib's internal namespace, so an update of the library may change it.
    // "name=" gives an empty string, an absent name gives nullopt.
    httplib::detail::parse_query_text(recorded.query, params);
    const auto found = params.find(name);
    return found == params.end() ? std::nullopt : std::optional<std::string>(found->second);
}

ServiceAnswer ServiceAnswer::json(const Json& body, int status)
{
    return ServiceAnswer{status, body.dump(), "application/json"};
}

ServiceAnswer ServiceAnswer::error(int status, const std::string& message)
{
    return json(Json{{"message", message}, {"status", status}, {"id", nullptr}}, status);
}

ServiceAnswer ServiceAnswer::bytes(std::string data, std::string contentType)
{
    return ServiceAnswer{200, std::move(data), std::move(contentType)};
}

ServiceAnswer ServiceAnswer::empty(int status)
{
    return ServiceAnswer{status, {}, {}};
}

// One byte per interval, with the wait before each byte: a 200-byte body at 10 ms takes about two
// seconds.
ServiceAnswer ServiceAnswer::dripped(std::string body, std::chrono::milliseconds interval)
{
    ServiceAnswer answer{200, std::move(body), "application/json"};
    answer.chunkSize = 1;
    answer.chunkInterval = interval;
    return answer;
}

ServiceAnswer ServiceAnswer::chunked(std::string body)
{
    ServiceAnswer answer{200, std::move(body), "application/json"};
    // A body of 150,000 bytes goes out as 65,536, 65,536 and 18,928 bytes, with no pause and no
    // stated length.
    answer.chunkSize = 64 * 1024;
    return answer;
}

ServiceAnswer ServiceAnswer::claimingLength(std::uint64_t length, std::string prefix)
{
    ServiceAnswer answer{200, std::move(prefix), "application/json"};
    answer.claimedLength = length;
    return answer;
}

// Accepts plain digits up to 9223372036854775807; one more is out of range and gives false. The
// digit test also rejects a minus sign, which from_chars would accept.
bool fitsInteger(const std::string& text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

namespace {

std::uint64_t fnv1a(const std::string& data)
{
    std::uint64_t hash = 14695981039346656037ull;
    // Reading bytes as unsigned keeps values above 127 from being sign-extended and disturbing the
    // upper bits of the hash.
    for (const unsigned char c : data) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

// ---- the service ----

struct TestWebService::Impl {
    // Declared before the listener, so it is destroyed after it.
    httplib::Server server;
    int listeningSocket = -1;  // recorded when the server creates it, to widen its backlog
    HttpServerThread listener;

    mutable std::mutex logMutex;
    std::vector<RecordedRequest> log;
    std::vector<Script> scripts;  // guarded by logMutex

    // Held for the whole of a route handler, so handlers run one at a time. It is not recursive: a
    // handler must not call withContent, issueTokens or another method that locks it.
    std::mutex contentMutex;
    ServiceContent content;
    std::vector<Route> routes;

    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopping = false;
    std::string baseUrl;

    RecordedRequest record(const httplib::Request& request) const
    {
        RecordedRequest recorded;
        recorded.method = request.method;
        recorded.path = request.path;
        // The path comes without its query, so the query is cut from the raw target, still
        // percent-encoded: "/courses?page=2" gives "page=2".
        if (const auto mark = request.target.find('?'); mark != std::string::npos)
            recorded.query = request.target.substr(mark + 1);
        for (const auto& [name, value] : request.headers)
            recorded.headers.emplace(lowerCase(name), value);
        recorded.body = request.body;
        // Size and hash are taken now because they outlive the body, which handle() later drops
        // from the log.
        recorded.bodySize = request.body.size();
        recorded.bodyHash = fnv1a(request.body);
        for (const auto& [name, file] : request.files)
            recorded.parts.push_back(RecordedPart{file.name, file.filename, file.content_type, file.content});
        return recorded;
    }

    // Takes one use of the oldest script with this exact method and path. Only one script applies
    // per request, so a delay and an answer queued separately for one path serve two requests in
    // turn.
    std::optional<Script> takeScript(const std::string& method, const std::string& path)
    {
        std::lock_guard lock(logMutex);
        for (auto script = scripts.begin(); script != scripts.end(); ++script) {
            if (script->method != method || script->path != path)
                continue;
            // Copied before the erase destroys the original. With times = 2 the first request
            // leaves 1 and the second removes the script; a count of 0 still serves once.
            Script taken = *script;
            if (--script->remaining <= 0)
                scripts.erase(script);
            return taken;
        }
        return std::nullopt;
    }

    // Waits out a scripted delay; false when the service stopped meanwhile.
    bool waitFor(std::chrono::milliseconds delay)
    {
        std::unique_lock lock(stopMutex);
        // With a predicate, wait_for returns the predicate's final value, so true means stopping.
        // If the flag is already set it returns without waiting.
        return !stopSignal.wait_for(lock, delay, [this] { return stopping; });
    }

    ServiceAnswer route(const RecordedRequest& recorded)
    {
        std::lock_guard lock(contentMutex);
        for (const auto& candidate : routes) {
            std::smatch match;
            if (candidate.method != recorded.method || !std::regex_match(recorded.path, match, candidate.pattern))
                continue;
            // The user stays null until the access check below fills it in, so handlers of routes
            // without authentication find no account here.
            ServiceRequest request{recorded, content, baseUrl, {}, nullptr, {}};
            // Group 0 is the whole path, so captures start at 1. An optional group that took no
            // part arrives as an empty string and keeps its position.
            for (std::size_t group = 1; group < match.size(); ++group) {
                const std::string capture = match[group].str();
                // An id of digits that no 64-bit integer holds names nothing here.
                if (!capture.empty() &&
                    std::all_of(capture.begin(), capture.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                    !fitsInteger(capture))
                    return ServiceAnswer::error(404, "not-found");
                // From here a capture made only of digits fits a 64-bit integer. The check comes
                // before authentication, so an oversized id gives 404 even without a token.
                request.captures.push_back(capture);
            }
            if (candidate.access == Access::authenticated) {
                // The entire header value is the token; no scheme prefix is stripped.
                request.accessToken = recorded.header("Authentication");
                const auto issued = content.accessTokens.find(request.accessToken);
                if (request.accessToken.empty() || issued == content.accessTokens.end())
                    return ServiceAnswer::error(403, "not-logged-in");
                // A token is expired at the very instant of its expiry, so one issued with a
                // lifetime of zero is refused straight away.
                if (issued->second.expires <= std::chrono::system_clock::now())
                    return ServiceAnswer::error(403, "token-expired");
                // A token can outlast its account, hence the null check. The pointer goes into
                // content.users and holds only under this lock and while the handler does not
                // resize that vector.
                request.user = content.findUser(issued->second.email);
                if (request.user == nullptr)
                    return ServiceAnswer::error(403, "not-logged-in");
            }
            return candidate.handler(request);
        }
        return ServiceAnswer::error(404, "not-found");
    }

    void handle(const httplib::Request& request, httplib::Response& response)
    {
        RecordedRequest recorded = record(request);
        {
            // Logged before any scripted delay, so a test can see a request that is still waiting
            // for its answer.
            std::lock_guard lock(logMutex);
            log.push_back(recorded);
            // Bodies are not kept for ever: the entry that just left the window keeps its size and hash.
            if (log.size() > TestWebService::keptBodies) {
                // Each request adds one entry, so at most one leaves the window. If keptBodies
                // were 3, the fourth entry would strip index 0.
                RecordedRequest& older = log[log.size() - TestWebService::keptBodies - 1];
                // Swapping with an empty string releases the memory, which clear() need not do.
                std::string().swap(older.body);
                std::vector<RecordedPart>().swap(older.parts);
            }
        }
        const auto script = takeScript(recorded.method, recorded.path);
        if (script && script->delay.count() > 0 && !waitFor(script->delay))
            return;
        // A scripted answer bypasses the route, so no token is checked and no content changes.
        // Otherwise the route runs after the delay and sees the content as it is then.
        const ServiceAnswer answer = script && script->answer ? *script->answer : route(recorded);
        response.status = answer.status;
        // chunkSize is tested first, so an answer with both settings is chunked and its claimed
        // length is ignored. An empty body sends the status alone.
        if (answer.chunkSize > 0)
            sendInChunks(response, answer);
        else if (answer.claimedLength)
            claimLength(response, answer);
        else if (!answer.body.empty())
            response.set_content(answer.body, answer.contentType.c_str());
    }

    // Chunk by chunk, until the body is out, the client left or the service stops.
    void sendInChunks(httplib::Response& response, const ServiceAnswer& answer)
    {
        // The answer is captured by value because the library calls this provider after handle()
        // has returned. `offset` counts the body bytes already sent.
        response.set_chunked_content_provider(answer.contentType, [this, answer](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= answer.body.size()) {
                sink.done();
                return true;
            }
            // Returning false breaks off without the closing chunk, so the client can tell that
            // the body is incomplete.
            if (answer.chunkInterval.count() > 0 && !waitFor(answer.chunkInterval))
                return false;
            if (!sink.is_writable())
                return false;
            return sink.write(answer.body.data() + offset, std::min(answer.chunkSize, answer.body.size() - offset));
        });
    }

    // States the claimed length, sends the prefix, then cuts the connection.
    void claimLength(httplib::Response& response, const ServiceAnswer& answer)
    {
        response.set_content_provider(static_cast<std::size_t>(*answer.claimedLength), answer.contentType,
                                      [answer](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          // The first call sends the prefix and the next, with a
                                          // larger offset, returns false. A claim of 1000 with a
                                          // 10-byte prefix leaves the client 990 bytes short.
                                          if (offset == 0 && !answer.body.empty())
                                              return sink.write(answer.body.data(), answer.body.size());
                                          return false;
                                      });
    }
};

TestWebService::TestWebService(ServiceContent content)
    : impl_(std::make_unique<Impl>())
{
    impl_->content = std::move(content);
    // Answers go out at once on kept-alive connections instead of waiting for the client's
    // delayed acknowledgement.
    impl_->server.set_tcp_nodelay(true);
    // A real service serves many clients at once: slow ones do not hold up the rest.
    // (128 connections at once: a storm of requests and their repeats, while kept-alive
    // connections hold their workers.)
    impl_->server.new_task_queue = [] { return new httplib::ThreadPool(128); };
    // An idle kept-alive connection gives its worker back after a second, as busy services do,
    // instead of holding it for five while other clients wait.
    impl_->server.set_keep_alive_timeout(1);
    // The listening socket is recorded so that its backlog can be widened after binding (the
    // library listens with a backlog of 5: a burst of connections would have its SYNs dropped and
    // retried a second or more later). Address reuse as the library's default options set it.
    impl_->server.set_socket_options([impl = impl_.get()](int socket) {
        // Setting own options replaces the library's defaults. Address reuse lets setReachable
        // bind the same port again while old connections linger in the kernel.
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        // Runs again for each new listening socket, so after a restart the handle is the current
        // one.
        impl->listeningSocket = socket;
    });
    // A route that fails answers as the service does, with an error body.
    impl_->server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        const ServiceAnswer answer = ServiceAnswer::error(500, "server-error");
        response.status = answer.status;
        response.set_content(answer.body, answer.contentType.c_str());
    });
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        impl_->handle(request, response);
    };
    // Every path of these methods goes to one handler, so unknown paths are logged too and get the
    // service's own 404 body.
    impl_->server.Get(".*", handler);
    impl_->server.Post(".*", handler);
    impl_->server.Put(".*", handler);
    impl_->server.Patch(".*", handler);
    impl_->server.Delete(".*", handler);

    // Registration order matters where patterns overlap: a route added after these cannot replace
    // one that already matches.
    addSecurityRoutes(*this);
    addUserRoutes(*this);
    addLibraryAndDrumKitRoutes(*this);
    addCourseRoutes(*this);
    addTrackingRoutes(*this);
    addSongFileRoutes(*this);
}

TestWebService::~TestWebService()
{
    stop();
}

void TestWebService::start(int port)
{
    if (impl_->listener.running())
        throw std::logic_error("the test web service is already listening");
    {
        std::lock_guard lock(impl_->stopMutex);
        // Left set from an earlier stop(), the flag would make every scripted delay give up at
        // once.
        impl_->stopping = false;
    }
    // port_ keeps the port actually bound, which setReachable uses to return to the same address.
    // Both ways of binding report failure as -1.
    port_ = port == 0 ? impl_->server.bind_to_any_port("127.0.0.1") : (impl_->server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0)
        throw std::runtime_error("the test web service could not listen on 127.0.0.1:" + std::to_string(port));
    // Listening again on a listening socket only changes its backlog.
    if (impl_->listeningSocket >= 0)
        ::listen(impl_->listeningSocket, SOMAXCONN);
    // Workers read this copy without a lock, so it has to be written before the listener starts.
    impl_->baseUrl = baseUrl();
    // The socket already listens, so requests made before the loop runs wait in its backlog.
    impl_->listener.start(impl_->server);
}

void TestWebService::stop()
{
    {
        // Setting the flag under the mutex keeps a worker that has just tested it from going to
        // sleep and missing the notification.
        std::lock_guard lock(impl_->stopMutex);
        impl_->stopping = true;
    }
    // Wakes the delayed workers first, so that shutting down does not have to sit through their
    // delays.
    impl_->stopSignal.notify_all();
    impl_->listener.stop();
}

void TestWebService::setReachable(bool reachable)
{
    // Makes repeated calls harmless to the caller, since start() throws when the service is
    // already listening.
    if (reachable == this->reachable())
        return;
    if (reachable)
        start(port_);
    else
        stop();
}

bool TestWebService::reachable() const
{
    return impl_->listener.running();
}

std::string TestWebService::baseUrl() const
{
    // Meaningful only once start() has bound a port.
    return "http://127.0.0.1:" + std::to_string(port_);
}

void TestWebService::route(const std::string& method, const std::string& pattern, Access access, Handler handler)
{
    // A malformed pattern throws std::regex_error here, at registration. Its parenthesised groups
    // become the request's captures.
    impl_->routes.push_back(Route{method, std::regex(pattern), access, std::move(handler)});
}

std::vector<RecordedRequest> TestWebService::requests() const
{
    std::lock_guard lock(impl_->logMutex);
    // Returns a copy, so the caller can go through it while workers keep adding entries.
    return impl_->log;
}

std::vector<RecordedRequest> TestWebService::requestsTo(const std::string& method, const std::string& path) const
{
    std::vector<RecordedRequest> matching;
    // requests() gives a private copy, so moving entries out of it leaves the log intact.
    for (auto& request : requests())
        if (request.method == method && request.path == path)
            matching.push_back(std::move(request));
    return matching;
}

void TestWebService::clearLog()
{
    std::lock_guard lock(impl_->logMutex);
    impl_->log.clear();
}

// Searches paths, queries, bodies and header values as recorded, so a percent-encoded query
// matches only in its encoded form. Bodies already dropped from the log cannot match.
bool TestWebService::anyRequestContains(const std::string& text) const
{
    for (const auto& request : requests()) {
        if (request.path.find(text) != std::string::npos || request.query.find(text) != std::string::npos ||
            request.body.find(text) != std::string::npos)
            return true;
        for (const auto& [name, value] : request.headers)
            if (value.find(text) != std::string::npos)
                return true;
    }
    return false;
}

void TestWebService::scriptAnswer(const std::string& method, const std::string& path, ServiceAnswer answer, int times)
{
    std::lock_guard lock(impl_->logMutex);
    // Scripts for the same method and path are used in the order they were queued.
    impl_->scripts.push_back(Script{method, path, std::move(answer), std::chrono::milliseconds(0), times});
}

void TestWebService::scriptError(const std::string& method, const std::string& path, int status, const std::string& message,
                                 int times)
{
    scriptAnswer(method, path, ServiceAnswer::error(status, message), times);
}

void TestWebService::scriptDelay(const std::string& method, const std::string& path, std::chrono::milliseconds delay, int times)
{
    std::lock_guard lock(impl_->logMutex);
    impl_->scripts.push_back(Script{method, path, std::nullopt, delay, times});
}

void TestWebService::clearScripts()
{
    std::lock_guard lock(impl_->logMutex);
    impl_->scripts.clear();
}

// The callback runs under the content lock, so it must not call other methods here that take it,
// and must keep no reference to the content afterwards.
void TestWebService::withContent(const std::function<void(ServiceContent&)>& change)
{
    std::lock_guard lock(impl_->contentMutex);
    change(impl_->content);
}

Json TestWebService::issueTokens(const std::string& email, std::chrono::seconds accessLifetime,
                                 std::chrono::seconds refreshLifetime)
{
    std::lock_guard lock(impl_->contentMutex);
    return impl_->content.issueTokens(email, accessLifetime, refreshLifetime);
}

void TestWebService::setTokenLifetimes(std::chrono::seconds access, std::chrono::seconds refresh)
{
    std::lock_guard lock(impl_->contentMutex);
    // Affects only tokens issued later, because each entry stores a fixed expiry time.
    impl_->content.accessTokenLifetime = access;
    impl_->content.refreshTokenLifetime = refresh;
}

void TestWebService::expireAccessTokens()
{
    std::lock_guard lock(impl_->contentMutex);
    const auto past = std::chrono::system_clock::now() - std::chrono::seconds(1);
    // The minimum never prolongs a token: at 10:00:00 one ending at 10:30 moves to 09:59:59, while
    // one that ended at 09:00 stays as it is. Refresh tokens are untouched.
    for (auto& [token, issued] : impl_->content.accessTokens)
        issued.expires = std::min(issued.expires, past);
}

std::optional<std::string> TestWebService::verificationCode(const std::string& vid) const
{
    std::lock_guard lock(impl_->contentMutex);
    const auto found = impl_->content.verifications.find(vid);
    return found == impl_->content.verifications.end() ? std::nullopt : std::optional<std::string>(found->second.code);
}

// The port is free only at the moment of return; another process may claim it later.
int TestWebService::unusedLoopbackPort()
{
    // The kernel hands out a free port; closing the socket leaves nothing listening there.
    const int socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    // getsockname needs the buffer's size on entry and overwrites it with the size of the address
    // it wrote.
    socklen_t length = sizeof address;
    ::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socketHandle);
    // The port is held in network byte order: 50000 is the bytes C3 50, which a little-endian
    // machine would otherwise read as 0x50C3.
    return ntohs(address.sin_port);
}

}  // namespace kelvanto::testing
