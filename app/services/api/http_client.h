#pragma once
// One HTTP client of the web service: a base URL, default headers, time-outs and an ordered list
// of interceptors. Request interceptors run in list order before a request goes out; when it
// fails, the error interceptors run in list order and each may answer it in place of the failure.
// Requests run on the IO thread of an HttpTransport; every completion resumes on the message
// thread through runtime::Task.

#include "runtime/Error.h"
#include "runtime/Task.h"
#include "services/api/http_request.h"
#include "services/api/http_transport.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

// A request that failed in the HTTP client: no answer arrived, or the answer had an error status.
// Carries the request so that the failure can be repeated or queued.
class HttpRequestError : public runtime::HttpClientError {
public:
    HttpRequestError(RequestOptions request, const std::string& reason);
    HttpRequestError(RequestOptions request, int status, std::string body);

    const RequestOptions& request() const noexcept { return request_; }

private:
    RequestOptions request_;
};

class HttpClient;

// A step that every request of a client passes through. The defaults pass everything on.
class Interceptor {
public:
    virtual ~Interceptor() = default;
    // May change the request before it goes out.
    virtual runtime::Task<void> onRequest(RequestOptions& request);
    // `failure` is an HttpRequestError. An answer in place of the failure ends the chain; nothing
    // passes the failure on to the next interceptor; a thrown failure replaces it.
    virtual runtime::Task<std::optional<HttpResponse>> onError(std::exception_ptr failure, const RequestOptions& request);
    // The request got a successful answer (before the caller sees it).
    virtual void onAnswer(const HttpResponse& response);
};

class HttpClient : public runtime::TaskOwner {
public:
    // `baseUrl` must be https, or http on a loopback host; throws std::invalid_argument otherwise.
    HttpClient(std::string baseUrl, std::map<std::string, std::string> headers, HttpTimeouts timeouts,
               std::shared_ptr<HttpTransport> transport, AnswerLimits limits = {});
    ~HttpClient();

    void addInterceptor(std::shared_ptr<Interceptor> interceptor) { interceptors_.push_back(std::move(interceptor)); }

    // Sends the request. Completes with any 2xx answer; fails with HttpRequestError for an error
    // status or no answer (the deadline of its kind of answer passed included), with
    // ResponseFormatError when a JSON answer does not parse (nested too deep included) or an
    // answer is larger than its kind's limit (logged once), and with
    // std::invalid_argument for a path that is not below the base URL or a header with a line break.
    runtime::Task<HttpResponse> send(RequestOptions request);

    runtime::Task<HttpResponse> get(std::string path, ResponseType responseType = ResponseType::json);
    runtime::Task<HttpResponse> post(std::string path, std::optional<RequestBody> body = std::nullopt);
    runtime::Task<HttpResponse> put(std::string path, std::optional<RequestBody> body = std::nullopt);
    runtime::Task<HttpResponse> patch(std::string path, std::optional<RequestBody> body = std::nullopt);
    runtime::Task<HttpResponse> del(std::string path, std::optional<RequestBody> body = std::nullopt);
    runtime::Task<HttpResponse> postMultipart(std::string path, std::vector<MultipartPart> parts);

    const std::string& baseUrl() const noexcept { return baseUrl_; }
    const HttpTimeouts& timeouts() const noexcept { return timeouts_; }

private:
    // One round trip, without interceptors.
    runtime::Task<HttpResponse> perform(RequestOptions request);
    TransportRequest transportRequest(const RequestOptions& request) const;

    std::string baseUrl_;
    std::map<std::string, std::string> headers_;
    HttpTimeouts timeouts_;
    AnswerLimits limits_;
    std::shared_ptr<HttpTransport> transport_;
    std::vector<std::shared_ptr<Interceptor>> interceptors_;
};

// Whether `url` is https, or http on a loopback host (127.0.0.0/8, ::1, "localhost").
bool isAllowedServiceUrl(const std::string& url);
// Why `url` is not allowed as the web service address, in a few plain words; nothing when it is.
std::optional<std::string> serviceUrlRefusal(const std::string& url);
// "https://host:port" of an http(s) URL, lower-cased; empty when it is not one.
std::string urlOrigin(const std::string& url);

}  // namespace kelvanto
