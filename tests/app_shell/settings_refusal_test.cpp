// Settings that are refused: each is logged once per run with its true reason and never with its
// value, and the built-in value is used: an address with a user name and password, a value of the
// wrong type, a settings path that is a folder, a value longer than any sane one, a file that is
// not JSON, plain http to another computer and a host that is not a plain host name.
#include "runtime/Settings.h"
#include "services/api/api_client.h"
#include "services/links/link_settings.h"

#include <gmock/gmock.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <functional>

namespace kelvanto {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class RecordedLog : public juce::Logger {
public:
    void logMessage(const juce::String& message) override { lines.add(message); }
    juce::StringArray lines;
};

struct RefusedSettingCase {
    const char* name;
    // Puts the setting in place in the config folder (its settings file) or the environment.
    std::function<void(const juce::File& settingsFile)> configure;
    // Reads the setting as the app does; the value used.
    std::function<std::string()> read;
    std::string builtIn;
    const char* reason;
    // A part of the value that must not reach the log.
    const char* secret;
};

class RefusedSetting : public ::testing::TestWithParam<RefusedSettingCase> {
protected:
    juce::File config =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kelvanto-settings-" + juce::Uuid().toString());
    RecordedLog log;

    void SetUp() override
    {
        ASSERT_TRUE(config.getChildFile("Kelvanto").createDirectory().wasOk());
        ::setenv("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
        runtime::forgetLoggedSettingRefusals();
        juce::Logger::setCurrentLogger(&log);
    }
    void TearDown() override
    {
        juce::Logger::setCurrentLogger(nullptr);
        for (const char* variable : {"XDG_CONFIG_HOME", apiBaseUrlEnvironmentVariable, "KELVANTO_ACCOUNT_SITE_HOST"})
            ::unsetenv(variable);
        config.deleteRecursively();
    }
};

TEST_P(RefusedSetting, IsLoggedOnceWithItsReasonAndTheBuiltInValueIsUsed)
{
    const auto& refused = GetParam();
    refused.configure(config.getChildFile("Kelvanto/settings.json"));

    EXPECT_EQ(refused.read(), refused.builtIn);
    EXPECT_EQ(refused.read(), refused.builtIn);

    ASSERT_EQ(log.lines.size(), 1) << log.lines.joinIntoString("\n");
    const auto line = log.lines[0].toStdString();
    EXPECT_THAT(line, HasSubstr("warning: "));
    EXPECT_THAT(line, HasSubstr(refused.reason));
    EXPECT_THAT(line, Not(HasSubstr(refused.secret)));
    EXPECT_LT(line.size(), 400u);
}

std::string apiBaseUrl()
{
    return ApiClientConfig::fromSettings().baseUrl;
}

std::string accountSiteHost()
{
    return LinkSettings::fromSettings().accountSiteHost;
}

void inFile(const juce::File& settingsFile, const juce::String& json)
{
    ASSERT_TRUE(settingsFile.replaceWithText(json));
}

const std::string hugeAddress = "https://api.example.com/" + std::string(8 * 1024 * 1024, 'v');

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSetting,
    ::testing::Values(
        RefusedSettingCase{
            "UserInfoInTheAddress",
            [](const juce::File& file) { inFile(file, R"({"apiBaseUrl": "https://user:hunter2@127.0.0.1:8443"})"); }, apiBaseUrl,
            defaultApiBaseUrl, "it carries a user name or password", "hunter2"},
        RefusedSettingCase{"ANumberForAnAddress", [](const juce::File& file) { inFile(file, R"({"apiBaseUrl": 4242})"); },
                           apiBaseUrl, defaultApiBaseUrl, "it must be text, not number", "4242"},
        RefusedSettingCase{"AnArrayForAHost",
                           [](const juce::File& file) { inFile(file, R"({"accountSiteHost": ["a.example"]})"); }, accountSiteHost,
                           LinkSettings::defaultAccountSiteHost, "it must be text, not array", "a.example"},
        RefusedSettingCase{"TheSettingsFileIsAFolder",
                           [](const juce::File& file) { ASSERT_TRUE(file.getChildFile("inside").createDirectory().wasOk()); },
                           apiBaseUrl, defaultApiBaseUrl, "is a folder, not a file", "inside"},
        RefusedSettingCase{"EightMegabytesOfAddress",
                           [](const juce::File& file) { inFile(file, "{\"apiBaseUrl\": \"" + hugeAddress + "\"}"); }, apiBaseUrl,
                           defaultApiBaseUrl, "longer than any sane value", "vvvv"},
        RefusedSettingCase{"EightMegabytesInTheEnvironment",
                           [](const juce::File&) { ::setenv(apiBaseUrlEnvironmentVariable, hugeAddress.c_str(), 1); }, apiBaseUrl,
                           defaultApiBaseUrl, "8388632 bytes long", "vvvv"},
        RefusedSettingCase{"NotJson", [](const juce::File& file) { inFile(file, R"({"apiBaseUrl": "https://a.example",)"); },
                           apiBaseUrl, defaultApiBaseUrl, "is not JSON; no setting is read from it", "a.example"},
        RefusedSettingCase{"PlainHttpToAnotherComputer",
                           [](const juce::File&) { ::setenv(apiBaseUrlEnvironmentVariable, "http://api.example.com", 1); },
                           apiBaseUrl, defaultApiBaseUrl, "it must be https (plain http only on this computer)",
                           "api.example.com"},
        RefusedSettingCase{"AHostWithAPath",
                           [](const juce::File&) { ::setenv("KELVANTO_ACCOUNT_SITE_HOST", "evil.example/phish", 1); },
                           accountSiteHost, LinkSettings::defaultAccountSiteHost, "it is not a plain host name", "phish"}),
    [](const auto& generated) { return std::string(generated.param.name); });

TEST(AcceptedSetting, ALoopbackAddressIsTakenWithoutALogLine)
{
    RecordedLog log;
    juce::Logger::setCurrentLogger(&log);
    ::setenv(apiBaseUrlEnvironmentVariable, "http://127.0.0.1:8108", 1);
    EXPECT_EQ(apiBaseUrl(), "http://127.0.0.1:8108");
    ::unsetenv(apiBaseUrlEnvironmentVariable);
    juce::Logger::setCurrentLogger(nullptr);
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.joinIntoString("\n");
}

}  // namespace
}  // namespace kelvanto
