/*
 * Sends requests to one web service address through a list of interceptors. The verb methods build
 * a RequestOptions and end in send, which checks the path, lets the interceptors change the
 * request and has perform make one round trip on the transport. A success is shown to the
 * interceptors and returned; an HttpRequestError is offered to them in turn until one supplies an
 * answer. The URL functions decide which addresses are allowed, and the constructor refuses the
 * others.
 */
#include "services/api/http_client.h"

#include "runtime/BoundedJson.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kelvanto {

HttpRequestError::HttpRequestError(RequestOptions request, const std::string& reason)
    : runtime::HttpClientError(reason),
      request_(std::move(request))
{
}

HttpRequestError::HttpRequestError(RequestOptions request, int status, std::string body)
    : runtime::HttpClientError(status, std::move(body)),
      request_(std::move(request))
{
}

runtime::Task<void> Interceptor::onRequest(RequestOptions&)
{
    return runtime::completedTask();
}

runtime::Task<std::optional<HttpResponse>> Interceptor::onError(std::exception_ptr, const RequestOptions&)
{
    return runtime::completedTask(std::optional<HttpResponse>());
}

void Interceptor::onAnswer(const HttpResponse&)
{
}

namespace {

std::string lowerCase(std::string text)
{
    // std::tolower is undefined for negative values, so each character goes through unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct UrlParts {
    std::string scheme;
    std::string authority;  // host[:port]
    std::string host;
};

std::optional<UrlParts> splitUrl(const std::string& url)
{
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return std::nullopt;
    UrlParts parts;
    parts.scheme = lowerCase(url.substr(0, schemeEnd));
    if (parts.scheme != "http" && parts.scheme != "https")
        return std::nullopt;
    const auto authorityStart = schemeEnd + 3;
    const auto authorityEnd = url.find_first_of("/?#", authorityStart);
    parts.authority = lowerCase(
        url.substr(authorityStart, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - authorityStart));
    // Credentials in the URL, or characters no host has, are refused rather than guessed at.
    if (parts.authority.empty() || parts.authority.find_first_of("@\\ \t\r\n") != std::string::npos)
        return std::nullopt;
    // An IPv6 host has colons of its own, so it is cut at the bracket: "[::1]:8080" gives "[::1]",
    // the form isLoopbackHost compares with.
    if (parts.authority.front() == '[') {
        const auto close = parts.authority.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        parts.host = parts.authority.substr(0, close + 1);
    } else {
        parts.host = parts.authority.substr(0, parts.authority.find(':'));
    }
    return parts;
}

bool isLoopbackHost(const std::string& host)
{
    if (host == "localhost" || host == "[::1]")
        return true;
    if (host.rfind("127.", 0) != 0)
        return false;
    return std::all_of(host.begin(), host.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; });
}

bool hasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// Only paths below the base URL: nothing a caller passes can send the request, and the access
// token with it, to another host. Checked before anything logs the path.
void checkPath(const std::string& path)
{
    // Without the leading slash, a path such as ".other/x" would lengthen the host name once
    // appended to the base URL. The "//" test looks only at the start.
    if (path.empty() || path.front() != '/' || path.rfind("//", 0) == 0 || path.find_first_of(" \t\r\n#") != std::string::npos)
        throw std::invalid_argument("not a path below the web service address");
}

}  // namespace

bool isAllowedServiceUrl(const std::string& url)
{
    const auto parts = splitUrl(url);
    if (!parts)
        return false;
    return parts->scheme == "https" || isLoopbackHost(parts->host);
}

std::optional<std::string> serviceUrlRefusal(const std::string& url)
{
    if (isAllowedServiceUrl(url))
        return std::nullopt;
    const auto schemeEnd = url.find("://");
    const auto scheme = schemeEnd == std::string::npos ? std::string() : lowerCase(url.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https")
        return "it is not an http or https address";
    // schemeEnd is a real position here, as a URL without "://" has an empty scheme and was
    // refused above. When no delimiter follows, the count is huge and substr stops at the end of
    // the text.
    const auto authority = url.substr(schemeEnd + 3, url.find_first_of("/?#", schemeEnd + 3) - (schemeEnd + 3));
    if (authority.find('@') != std::string::npos)
        return "it carries a user name or password, which the address of the web service must not";
    if (!splitUrl(url))
        return "its host is not a plain host name";
    return "it must be https (plain http only on this computer)";
}

// The port is kept as written, so an address with ":443" and the same one without it differ. Two
// refused URLs both give empty text, which a comparison has to rule out.
std::string urlOrigin(const std::string& url)
{
    const auto parts = splitUrl(url);
    return parts ? parts->scheme + "://" + parts->authority : std::string();
}

HttpClient::HttpClient(std::string baseUrl, std::map<std::string, std::string> headers, HttpTimeouts timeouts,
                       std::shared_ptr<HttpTransport> transport, AnswerLimits limits)
    : baseUrl_(std::move(baseUrl)),
      headers_(std::move(headers)),
      timeouts_(timeouts),
      limits_(limits),
      transport_(std::move(transport))
{
    if (!isAllowedServiceUrl(baseUrl_))
        throw std::invalid_argument("the web service address must be an https URL (plain http only on this computer): " +
                                    baseUrl_);
    // Paths start with "/", so a slash left here would double it: a base ending in "/" plus
    // "/courses" would contain "//courses".
    while (!baseUrl_.empty() && baseUrl_.back() == '/')
        baseUrl_.pop_back();
}

HttpClient::~HttpClient()
{
    abandonTasks();
}

runtime::Task<HttpResponse> HttpClient::send(RequestOptions request)
{
    checkPath(request.path);
    // The loop stays open across each wait, so the interceptor list must not change while a
    // request is under way.
    for (const auto& interceptor : interceptors_)
        co_await interceptor->onRequest(request);

    // co_await is not allowed inside a catch handler, so the failure is kept here and the error
    // interceptors run after the block.
    std::exception_ptr failure;
    try {
        auto response = co_await perform(request);
        for (const auto& interceptor : interceptors_)
            interceptor->onAnswer(response);
        co_return response;
    } catch (const HttpRequestError&) {
        // Only HttpRequestError reaches the error interceptors; a ResponseFormatError or
        // std::invalid_argument leaves send directly.
        failure = std::current_exception();
    }

    for (const auto& interceptor : interceptors_) {
        std::optional<HttpResponse> answer;
        std::exception_ptr replaced;
        try {
            answer = co_await interceptor->onError(failure, request);
        } catch (...) {
            replaced = std::current_exception();
        }
        if (answer)
            co_return std::move(*answer);
        // Later interceptors see the replacement, and the last one standing is what the caller
        // gets.
        if (replaced)
            failure = replaced;
    }
    std::rethrow_exception(failure);
}

TransportRequest HttpClient::transportRequest(const RequestOptions& request) const
{
    checkPath(request.path);
    TransportRequest result;
    result.url = baseUrl_ + request.path;
    result.method = request.method;
    result.timeouts = timeouts_;
    result.limit = limits_.of(request.responseType);
    // Starts from a copy of the client's defaults; a request header of the same name wins, and the
    // JSON content type is set after both.
    auto headers = headers_;
    for (const auto& [name, value] : request.headers)
        headers[name] = value;
    // A multipart content type must name the boundary between the parts, which is not chosen here,
    // so none is set for it.
    if (request.body && request.multipart.empty())
        headers["Content-Type"] = "application/json";
    for (const auto& [name, value] : headers) {
        // A line break would start another header line, and a colon would end the name early. The
        // message names the header but not its value, which may be the access token.
        if (hasLineBreak(name) || hasLineBreak(value) || name.empty() || name.find(':') != std::string::npos)
            throw std::invalid_argument("a request header must be one line: " + name);
        result.headerLines.push_back(name + ": " + value);
    }
    if (!request.multipart.empty())
        result.multipart = request.multipart;
    else if (request.body)
        result.body = request.body->dump();
    return result;
}

// Takes the request by value: the coroutine keeps its own copy across the wait, and send still has
// the original for onError.
runtime::Task<HttpResponse> HttpClient::perform(RequestOptions request)
{
    runtime::Completer<TransportResult> completer;
    // transportRequest runs before the transport starts, so a refused header fails the call with
    // nothing sent.
    transport_->start(transportRequest(request), [completer](TransportResult result) {
        // Completions arrive on the IO thread; the Task is completed on the message thread.
        juce::MessageManager::callAsync(
            [completer, result = std::move(result)]() mutable { completer.complete(std::move(result)); });
    });
    TransportResult result = co_await completer.task();

    // Tested before the status, so an oversized error answer also becomes a ResponseFormatError
    // and is not offered to the error interceptors.
    if (result.tooLarge) {
        const std::string refusal =
            "the answer to " + request.method + " " + request.path + " is refused: " + result.failureReason;
        juce::Logger::writeToLog("web answer refused: " + juce::String(baseUrl_ + request.path) + ": " + result.failureReason);
        throw ResponseFormatError(refusal);
    }
    if (!result.responded)
        throw HttpRequestError(std::move(request), result.failureReason);
    // Anything outside 200 to 299 is a failure: 204 passes, while a 304 that reaches this point
    // does not.
    if (result.status < 200 || result.status > 299)
        throw HttpRequestError(std::move(request), result.status, std::string(result.body.begin(), result.body.end()));

    HttpResponse response;
    response.status = result.status;
    if (request.responseType != ResponseType::json) {
        // The body is moved, not copied, since a song file can be large.
        response.bytes = std::move(result.body);
    } else if (!result.body.empty()) {
        runtime::JsonRefusal refusal = runtime::JsonRefusal::none;
        response.data = runtime::parseBoundedJson<Json>(
            std::string_view(reinterpret_cast<const char*>(result.body.data()), result.body.size()), &refusal);
        // The parser reports a refusal through a discarded value, which has to be caught before
        // callers read fields from it.
        if (response.data.is_discarded())
            throw ResponseFormatError("the answer to " + request.method + " " + request.path + " is " +
                                      runtime::describeRefusal(refusal));
    }
    // Moved last, because the checks above still read the request's path and response type.
    response.request = std::move(request);
    co_return response;
}

namespace {

// An absent body stays absent, so transportRequest adds neither a body nor a JSON content type.
RequestOptions withBody(std::string method, std::string path, std::optional<RequestBody> body)
{
    RequestOptions request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.body = std::move(body);
    return request;
}

}  // namespace

runtime::Task<HttpResponse> HttpClient::get(std::string path, ResponseType responseType)
{
    // The method is left at the RequestOptions default, "GET".
    RequestOptions request;
    request.path = std::move(path);
    request.responseType = responseType;
    return send(std::move(request));
}

runtime::Task<HttpResponse> HttpClient::post(std::string path, std::optional<RequestBody> body)
{
    return send(withBody("POST", std::move(path), std::move(body)));
}

runtime::Task<HttpResponse> HttpClient::put(std::string path, std::optional<RequestBody> body)
{
    return send(withBody("PUT", std::move(path), std::move(body)));
}

runtime::Task<HttpResponse> HttpClient::patch(std::string path, std::optional<RequestBody> body)
{
    return send(withBody("PATCH", std::move(path), std::move(body)));
}

runtime::Task<HttpResponse> HttpClient::del(std::string path, std::optional<RequestBody> body)
{
    return send(withBody("DELETE", std::move(path), std::move(body)));
}

runtime::Task<HttpResponse> HttpClient::postMultipart(std::string path, std::vector<MultipartPart> parts)
{
    // No JSON body is given, as the parts would take its place anyway.
    RequestOptions request = withBody("POST", std::move(path), std::nullopt);
    request.multipart = std::move(parts);
    return send(std::move(request));
}

}  // namespace kelvanto
