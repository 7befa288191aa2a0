#pragma once
// The links from the app to its account site and to the support e-mail. Each logs its analytics
// event first and then hands the link to the platform's URL opener; an opener that fails changes
// nothing in the app.

#include "runtime/Task.h"

#include <string>

namespace kelvanto {

class FeedbackHelper {
public:
    static constexpr const char* supportSubject = "Kelvanto Support";
    static constexpr const char* supportBody = "Hi! I have a question about the app.";

    // Logs "feedback_tapped", then opens the account site's "/login" page. Completes when the
    // opener has answered.
    static runtime::Task<void> openWebsite();
    // Logs "support_email_tapped", then opens the support e-mail when some program handles mailto
    // links; otherwise does nothing more.
    static runtime::Task<void> sendEmail();

    // "mailto:" address "?body=" body "&subject=" subject, each part encoded as a URI component.
    static std::string mailtoLink(const std::string& address, const std::string& subject, const std::string& body);
};

}  // namespace kelvanto
