#pragma once
// Where the app's links lead: the web site (policy and tutorial pages; its address is the
// web-site setting the dialogs use too), the account site's host and the support e-mail address.
// Each is a setting: an environment variable, else a key of the settings file, else the built-in
// value.

#include <string>

namespace kelvanto {

struct LinkSettings {
    std::string accountSiteHost;
    std::string supportAddress;

    static constexpr const char* defaultAccountSiteHost = "account.kelvanto.app";
    static constexpr const char* defaultSupportAddress = "support@kelvanto.app";

    // Reads the two settings; a host that is not a plain host name (with an optional port) or
    // an address that is not a plain e-mail address is logged and replaced by the built-in value.
    static LinkSettings fromSettings();

    // The web site's address + path.
    static std::string websitePage(const std::string& path);
    std::string accountSitePage(const std::string& path) const;
};

// The running app's settings, read once.
const LinkSettings& linkSettings();

bool isPlainHostName(const std::string& host);
bool isPlainEmailAddress(const std::string& address);

}  // namespace kelvanto
