/*
 * Logs each request before it goes out and each failure afterwards, without changing either:
 * onRequest() leaves the request as it is, and onError() returns an empty result, so the failure
 * stands.
 */
#include "services/api/request_logger.h"

#include <juce_core/juce_core.h>

namespace kelvanto {

runtime::Task<void> RequestLogger::onRequest(RequestOptions& request)
{
    juce::String line = "web request " + juce::String(baseUrl_ + request.path);
    if (withDetails_)
        line << " (" << request.method << (request.responseType == ResponseType::bytes ? ", bytes" : ", JSON")
             << (request.body || !request.multipart.empty() ? ", with a body" : "") << ")";
    juce::Logger::writeToLog(line);
    return runtime::completedTask();
}

runtime::Task<std::optional<HttpResponse>> RequestLogger::onError(std::exception_ptr failure, const RequestOptions& request)
{
    juce::String reason;
    // Rethrowing is the way to find out what an exception_ptr holds. The more specific type is
    // caught first; its status is read only when there was a response, otherwise the error's own
    // text is logged.
    try {
        std::rethrow_exception(failure);
    } catch (const runtime::HttpClientError& error) {
        // The status only: an error body is the service's text and stays out of the log.
        reason = error.hasResponse() ? "status " + juce::String(*error.status()) : juce::String(error.what());
    } catch (const std::exception& error) {
        reason = error.what();
    }
    juce::Logger::writeToLog("web request failed: " + juce::String(baseUrl_ + request.path) + ": " + reason);
    return runtime::completedTask(std::optional<HttpResponse>());
}

}  // namespace kelvanto
