// The support and policy links: the mailto text, the event logged before the opener is asked, the
// pages on the configured hosts, and the desktop opener handing the link to xdg-open as one
// argument without a shell.
#include "runtime/ManualScheduler.h"
#include "screens/app/app_menu_actions.h"
#include "services/analytics/analytics_controller.h"
#include "services/links/feedback_helper.h"
#include "services/links/link_settings.h"
#include "services/links/open_link.h"
#include "services/links/policy_url_launcher.h"
#include "services/links/tutorial_type.h"
#include "services/platform/url_launcher.h"
#include "shell/menu_handler.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

using namespace kelvanto;

namespace {

// Records each question and link together with how many analytics events were logged by then.
class RecordingUrlLauncher final : public platform::UrlLauncher {
public:
    // Keeps a reference to the sink, so the sink must outlive the launcher; the fixture below
    // declares it first.
    explicit RecordingUrlLauncher(analytics::RecordingAnalyticsSink& sink)
        : sink_(sink)
    {
    }
    // Sets the answer of canLaunch alone. launch reports success either way, so a test that turns
    // this off must look at the calls to see that no launch followed.
    bool canOpen = true;
    std::vector<std::string> calls;

    runtime::Task<bool> canLaunch(const std::string& url) override
    {
        // The number of events at the time of the call is part of the text. "after 1 events"
        // proves that the event was logged before the opener was asked; logging it afterwards
        // would give "after 0 events".
        calls.push_back("canLaunch " + url + " after " + std::to_string(sink_.events.size()) + " events");
        return runtime::completedTask(canOpen);
    }
    runtime::Task<bool> launch(const std::string& url) override
    {
        calls.push_back("launch " + url + " after " + std::to_string(sink_.events.size()) + " events");
        return runtime::completedTask(true);
    }

private:
    analytics::RecordingAnalyticsSink& sink_;
};

// The order of the members carries the set-up: the opener refers to the sink and the installed
// launcher refers to the opener. They are destroyed in reverse, so nothing refers to a member that
// is already gone.
struct Links : ::testing::Test {
    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler scoped{clock};
    analytics::RecordingAnalyticsSink events{analytics::AnalyticsController::instance().client()};
    RecordingUrlLauncher opener{events};
    platform::ScopedUrlLauncher installed{opener};
    // Expected links are built from the same settings the helpers use, so the tests hold when the
    // hosts are configured differently.
    const LinkSettings& hosts = linkSettings();

    void run(runtime::Task<void> task)
    {
        clock.runUntilIdle();
        // A failed ASSERT leaves run and not the test that called it. It is here to keep result
        // from being asked of a task that has not finished.
        ASSERT_TRUE(task.isDone());
        task.result();
    }
};

TEST_F(Links, MailtoLinkEncodesEveryPartAsAUriComponent)
{
    // The @ in the address becomes %40 and each space %20, while the exclamation mark may stay as
    // it is. The body comes before the subject, and the comparison fixes that order.
    EXPECT_EQ(FeedbackHelper::mailtoLink("help@kelvanto.app", FeedbackHelper::supportSubject, FeedbackHelper::supportBody),
              "mailto:help%40kelvanto.app?body=Hi!%20I%20have%20a%20question%20about%20the%20app.&subject=Kelvanto%20Support");
    // Characters with a meaning in a link must be encoded within a part: & becomes %26, = becomes
    // %3D, ? becomes %3F and % itself %25. Text outside ASCII is encoded byte by byte, so the two
    // UTF-8 bytes of é become %C3%A9. The apostrophe stays.
    EXPECT_EQ(FeedbackHelper::mailtoLink("a&b@x.y", "R\xC3\xA9sum\xC3\xA9 ?", "don't = 100%"),
              "mailto:a%26b%40x.y?body=don't%20%3D%20100%25&subject=R%C3%A9sum%C3%A9%20%3F");
}

TEST_F(Links, EachLinkLogsItsEventBeforeTheOpenerIsAsked)
{
    const std::string mailto =
        FeedbackHelper::mailtoLink(hosts.supportAddress, FeedbackHelper::supportSubject, FeedbackHelper::supportBody);
    struct Case {
        // A function and not a task, so that the link is opened inside the loop, after the records
        // of the previous case have been cleared.
        std::function<runtime::Task<void>()> tap;
        std::string event;
        std::optional<std::string> location;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {FeedbackHelper::openWebsite,
         "feedback_tapped",
         {},
         {"launch https://" + hosts.accountSiteHost + "/login after 1 events"}},
        {FeedbackHelper::sendEmail,
         "support_email_tapped",
         {},
         {"canLaunch " + mailto + " after 1 events", "launch " + mailto + " after 1 events"}},
        {[] { return PolicyUrlLauncher::openPrivacyPolicy(PolicyLocation::info); },
         "privacy_policy_tapped",
         "PolicyLocation.info",
         {"launch " + LinkSettings::websitePage("/pages/privacy-notice") + " after 1 events"}},
        {[] { return PolicyUrlLauncher::openTermsOfUse(PolicyLocation::signUp); },
         "terms_of_use_tapped",
         "PolicyLocation.signUp",
         {"launch " + LinkSettings::websitePage("/pages/terms-and-conditions") + " after 1 events"}},
    };
    for (const auto& c : cases) {
        // Without clearing, the counts in the recorded calls would grow from case to case and
        // "after 1 events" would hold for the first one alone.
        events.events.clear();
        opener.calls.clear();
        run(c.tap());
        ASSERT_EQ(events.events.size(), 1u) << c.event;
        EXPECT_EQ(events.events[0].name, c.event);
        // Cases without a location leave the parameters unchecked.
        if (c.location) {
            EXPECT_EQ(events.events[0].parameters, (analytics::AnalyticsParameters{{"location", *c.location}}));
        }
        // The whole list is compared, so an extra question fails too: web pages are launched
        // directly, while mail is asked about first.
        EXPECT_EQ(opener.calls, c.calls) << c.event;
    }
}

// The menu's link commands run through the app's own menu actions: a command whose action does
// nothing reaches no opener and fails here.
TEST_F(Links, MenuLinkCommandsOpenTheirLinkThroughTheAppsActions)
{
    const std::string mailto =
        FeedbackHelper::mailtoLink(hosts.supportAddress, FeedbackHelper::supportSubject, FeedbackHelper::supportBody);
    struct Case {
        const char* command;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"open account", {"launch https://" + hosts.accountSiteHost + "/login after 1 events"}},
        {"send email", {"canLaunch " + mailto + " after 1 events", "launch " + mailto + " after 1 events"}},
    };
    AppMenuActions actions;
    // The handler runs on the test's clock, so its pauses pass when the clock is advanced in the
    // loop.
    MenuHandler handler(clock, actions);
    for (const auto& c : cases) {
        // Past the start-up pause and the previous command's.
        clock.advance(std::chrono::milliseconds(1000));
        events.events.clear();
        opener.calls.clear();
        // These commands have to work from their text alone, so no value is passed and the four
        // pointers are null.
        run(handler.handleClick(c.command, std::nullopt, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(opener.calls, c.calls) << c.command;
    }
}

TEST_F(Links, WithoutAMailProgramSendEmailSaysSoWithTheAddress)
{
    opener.canOpen = false;
    std::vector<std::string> reported;
    // The reporter is shared state and captures a local list by reference, so it has to be taken
    // out again before the test ends.
    setLinkNotOpenedReporter([&reported](const std::string& url) { reported.push_back(url); });
    run(FeedbackHelper::sendEmail());
    setLinkNotOpenedReporter(nullptr);
    ASSERT_EQ(reported.size(), 1u);
    // rfind with position 0 can match at the start alone, so a result of 0 means that the text
    // begins with this prefix.
    EXPECT_EQ(reported[0].rfind("mailto:", 0), 0u);
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].name, "support_email_tapped");
    // The opener was asked and said no, so the list must end with that question and hold no
    // launch. The tap itself is still logged.
    ASSERT_EQ(opener.calls.size(), 1u);
    EXPECT_EQ(opener.calls[0].rfind("canLaunch ", 0), 0u);
}

TEST_F(Links, TutorialsOpenTheirPageWithoutAnEvent)
{
    const std::vector<std::tuple<TutorialType, std::string, std::string>> tutorials = {
        {TutorialType::learnToPlay, "Tutorial: Learn to Play Kelvanto", "/pages/tutorial-learn-to-play-kelvanto"},
        {TutorialType::courses, "Tutorial: Courses", "/pages/tutorial-courses"},
        {TutorialType::electronicDrumKit, "Tutorial: How to configure", "/pages/tutorial-configuring-electronic-drum-kit"},
    };
    for (const auto& [type, title, path] : tutorials) {
        opener.calls.clear();
        EXPECT_EQ(tutorialTitle(type), title);
        run(openTutorial(type));
        // The count of 0 within the call shows that no event came before the launch; the check
        // after the loop shows that none followed.
        EXPECT_EQ(opener.calls, (std::vector<std::string>{"launch https://www.kelvanto.app" + path + " after 0 events"}));
    }
    EXPECT_TRUE(events.events.empty());
}

TEST(LinkSettings, HostsAndAddressMustBePlain)
{
    for (const char* host : {"www.kelvanto.app", "localhost:8080", "a-b.example", "127.0.0.1"})
        EXPECT_TRUE(isPlainHostName(host)) << host;
    for (const char* host :
         {"", "evil.example/path", "user@host", "host name", "-lead.example", "a.example:99999x", "$(touch x)"})
        EXPECT_FALSE(isPlainHostName(host)) << host;
    for (const char* address : {"support@kelvanto.app", "first.last+tag@mail.example.org"})
        EXPECT_TRUE(isPlainEmailAddress(address)) << address;
    // The address needs a domain with a dot, so a@b is refused. A question mark would begin the
    // fields of a mailto link, and ?cc=x would add a recipient.
    for (const char* address : {"", "no-at.example", "a@b", "a b@c.example", "a@b.example?cc=x"})
        EXPECT_FALSE(isPlainEmailAddress(address)) << address;
}

TEST(LinkSettings, RefusedSettingsFallBackToTheBuiltInValues)
{
    ::setenv("KELVANTO_WEB_SITE_URL", "https://pages.example:8443", 1);
    ::setenv("KELVANTO_ACCOUNT_SITE_HOST", "evil.example/phish?x=", 1);
    ::setenv("KELVANTO_SUPPORT_ADDRESS", "help@desk.example", 1);
    // Both values are taken while the variables are set, and the variables are removed before the
    // checks so that later tests don't see them.
    const auto settings = LinkSettings::fromSettings();
    const auto page = LinkSettings::websitePage("/pages/x");
    ::unsetenv("KELVANTO_WEB_SITE_URL");
    ::unsetenv("KELVANTO_ACCOUNT_SITE_HOST");
    ::unsetenv("KELVANTO_SUPPORT_ADDRESS");
    EXPECT_EQ(page, "https://pages.example:8443/pages/x");
    // Two sites with other schemes and one with a space. Each is refused as a whole, and the page
    // is then built on the default site. websitePage follows the variable at each call, so no
    // settings object has to be made again.
    for (const char* site : {"file:///etc/", "javascript:alert(1)", "https://a.example/ x"}) {
        ::setenv("KELVANTO_WEB_SITE_URL", site, 1);
        EXPECT_EQ(LinkSettings::websitePage("/pages/x"), std::string(LinkSettings::defaultWebSiteUrl) + "/pages/x") << site;
    }
    ::setenv("KELVANTO_WEB_SITE_URL", "https://pages.example/", 1);
    // The slash at the end of the site and the one at the start of the path must give a single
    // slash.
    EXPECT_EQ(LinkSettings::websitePage("/pages/x"), "https://pages.example/pages/x");
    ::unsetenv("KELVANTO_WEB_SITE_URL");
    // Each setting is judged by itself: the account host with a path falls back to its default,
    // while the support address set at the same time is taken over.
    EXPECT_EQ(settings.accountSiteHost, LinkSettings::defaultAccountSiteHost);
    EXPECT_EQ(settings.supportAddress, "help@desk.example");
}

TEST(UrlLauncher, OnlyWebAndMailLinksWithoutControlCharactersAreHandedOver)
{
    for (const char* url : {"https://a.example/x?y=1", "http://127.0.0.1:8080/", "mailto:a%40b.example?body=x"})
        EXPECT_TRUE(platform::isLaunchableUrl(url)) << url;
    // The scheme must stand at the very start and in lower case, so a leading hyphen, which a
    // program could read as an option, and HTTPS are both refused. A line break or a space
    // anywhere in the link is refused too.
    for (const char* url : {"", "file:///etc/passwd", "-https://a.example", "javascript:alert(1)", "https://a.example/\nx",
                            "https://a.example/ x", "HTTPS://a.example"})
        EXPECT_FALSE(platform::isLaunchableUrl(url)) << url;
}

// The real desktop opener against stand-in programs on PATH that write down their arguments.
class XdgOpenOnPath : public ::testing::Test {
protected:
    // Supplies a unique name, under which SetUp makes a folder. The members below are derived from
    // it in the order of declaration, so it has to stay first.
    juce::TemporaryFile folderName;
    juce::File bin = folderName.getFile();
    // This file and the next lie beside the program folder and not in it, so TearDown has to
    // delete them one by one.
    juce::File written = bin.getSiblingFile(bin.getFileName() + ".args");
    juce::File sideEffect = bin.getSiblingFile(bin.getFileName() + ".pwned");
    // Read when the fixture is constructed, before SetUp changes the variable, so TearDown can
    // restore the real value.
    juce::String savedPath = juce::SystemStats::getEnvironmentVariable("PATH", {});

    void SetUp() override
    {
        ASSERT_TRUE(bin.createDirectory());
        ::setenv("PATH", (bin.getFullPathName() + ":/usr/bin:/bin").toRawUTF8(), 1);
    }
    void TearDown() override
    {
        ::setenv("PATH", savedPath.toRawUTF8(), 1);
        bin.deleteRecursively();
        written.deleteFile();
        sideEffect.deleteFile();
    }
    void addProgram(const char* name, const juce::String& script)
    {
        auto file = bin.getChildFile(name);
        // Written without a byte order mark and with plain line feeds: the system looks for #! in
        // the first two bytes, and a carriage return would become part of the interpreter's name.
        // Adding a program under the same name again replaces its script.
        ASSERT_TRUE(file.replaceWithText("#!/bin/sh\n" + script + "\n", false, false, "\n"));
        ASSERT_TRUE(file.setExecutePermission(true));
    }
    // The opener starts real processes, so the message loop is pumped here and no manual clock is
    // used. A task that does not finish in time gives false and also fails the test, which sets it
    // apart from a plain no.
    bool answerOf(runtime::Task<bool> task)
    {
        EXPECT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return task.isDone(); }));
        return task.isDone() && task.result();
    }
};

TEST_F(XdgOpenOnPath, TheLinkReachesXdgOpenAsOneArgumentAndIsNeverRunByAShell)
{
    // The script writes the number of its arguments and then each one, with a bar after every
    // item. One whole link gives "1|link|"; a link split into parts would give a higher number.
    addProgram("xdg-open", "printf '%s|' \"$#\" \"$@\" > '" + written.getFullPathName() + "'");
    platform::XdgOpenUrlLauncher opener;
    // A shell would run the parts in $( ) and in backticks, and the touch would leave the
    // sideEffect file behind. ${IFS} stands in for the space that the command needs, since a link
    // with a real space is refused before it gets to the program.
    const std::string url = "https://a.example/$(touch${IFS}" + sideEffect.getFullPathName().toStdString() + ")`id`\"'";
    EXPECT_TRUE(answerOf(opener.canLaunch(url)));
    EXPECT_TRUE(answerOf(opener.launch(url)));
    // launch may answer before the script has written anything. The redirection creates the file
    // empty at first, so the wait is for content and not merely for the file.
    EXPECT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return written.existsAsFile() && written.getSize() > 0; }));
    EXPECT_EQ(written.loadFileAsString().toStdString(), "1|" + url + "|");
    EXPECT_FALSE(sideEffect.exists());
    EXPECT_FALSE(answerOf(opener.launch("file:///etc/passwd")));
}

TEST_F(XdgOpenOnPath, MailLinksNeedADefaultMailHandler)
{
    platform::XdgOpenUrlLauncher opener;
    const std::string mailto = "mailto:a%40b.example";
    // A handler counts when xdg-mime prints a name and exits with 0. The next two scripts each
    // take away one half: the first succeeds and prints nothing, the second prints a name and
    // exits with 3.
    addProgram("xdg-mime", "echo mail-client.desktop");
    EXPECT_TRUE(answerOf(opener.canLaunch(mailto)));
    addProgram("xdg-mime", "exit 0");
    EXPECT_FALSE(answerOf(opener.canLaunch(mailto)));
    addProgram("xdg-mime", "echo x; exit 3");
    EXPECT_FALSE(answerOf(opener.canLaunch(mailto)));
}

}  // namespace
