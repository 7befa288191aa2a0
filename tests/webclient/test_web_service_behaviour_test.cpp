// The test web service behaves like a real service where the app's tests depend on it: a sign-out
// ends the sign-in for good, ids too large for any integer name nothing, slow clients do not
// hold up the others, and the request log does not keep every body for ever.
#include "support/web_service_test.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelvanto::testing {
namespace {

class TestWebServiceBehaviourTest : public WebServiceTest {
protected:
    // The failure's status and error message (the body's "message").
    std::pair<int, std::string> errorOf(const std::exception_ptr& failure)
    {
        try {
            std::rethrow_exception(failure);
        } catch (const runtime::HttpClientError& error) {
            const Json body = Json::parse(error.body(), nullptr, false);
            return {error.status().value_or(0),
                    body.is_object() && body.contains("message") ? body["message"].get<std::string>() : ""};
        } catch (...) {
            return {0, runtime::describeFailure(failure)};
        }
    }
};

TEST_F(TestWebServiceBehaviourTest, SignOutEndsTheSignInSoItsRefreshTokenNoLongerWorks)
{
    const Json tokens = signIn(content_ids::drummerEmail);
    const Json other = service.issueTokens(content_ids::drummerEmail);
    await(client().authClient().post("/security/signout"));

    const auto refresh = [&](const Json& set) {
        return client().client().post("/security/get-access-token", Json{{"refreshToken", set["refreshToken"]}});
    };
    EXPECT_EQ(errorOf(awaitFailure(refresh(tokens))), std::make_pair(403, std::string("not-logged-in")));
    EXPECT_EQ(errorOf(awaitFailure(client().authClient().get("/users/self"))), std::make_pair(403, std::string("not-logged-in")));
    EXPECT_EQ(await(refresh(other)).status, 200) << "another sign-in of the account stays";
}

TEST_F(TestWebServiceBehaviourTest, NumbersTooLargeForAnIntegerAnswerWithAnErrorBodyNotAServerError)
{
    signIn(content_ids::drummerEmail);
    const std::string huge = "99999999999999999999";
    struct Case {
        std::string path;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"/courses/" + huge, 404, "not-found"},
        {"/courses/1/chapters/" + huge, 404, "not-found"},
        {"/tracking/chapter/" + huge, 404, "not-found"},
        {"/courses/1/chapters/" + huge + "/vocals", 404, "not-found"},
        {"/tracking/days?start=" + huge + "&end=1&detailed=false&timezone=UTC&startOfWeekDay=0", 400, "form-missing-fields"},
        {"/courses/9223372036854775807", 404, "id-invalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(errorOf(awaitFailure(client().authClient().get(c.path))), std::make_pair(c.status, c.message));
    }
}

TEST_F(TestWebServiceBehaviourTest, SlowClientsDoNotHoldUpTheOthers)
{
    // Twelve clients that connect and send half a request line, and then nothing.
    std::vector<int> slowClients;
    for (int index = 0; index < 12; ++index) {
        const int socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(service.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const char partial[] = "GET /libr";
        ASSERT_EQ(::send(socketHandle, partial, sizeof partial - 1, 0), static_cast<ssize_t>(sizeof partial - 1));
        slowClients.push_back(socketHandle);
    }
    signIn(content_ids::drummerEmail);
    // Within the client's time-out, although the slow clients keep their connections.
    EXPECT_EQ(await(client().authClient().get("/users/self")).status, 200);
    for (const int socketHandle : slowClients)
        ::close(socketHandle);
}

TEST_F(TestWebServiceBehaviourTest, TheLogKeepsOnlyTheLatestBodiesAndASizeAndHashForTheRest)
{
    const std::size_t sent = TestWebService::keptBodies + 20;
    for (std::size_t index = 0; index < sent; ++index)
        (void)awaitFailure(client().client().post("/echo", Json{{"n", index}}));
    const auto log = service.requestsTo("POST", "/echo");
    ASSERT_EQ(log.size(), sent);
    for (std::size_t index = 0; index < sent; ++index) {
        const std::string body = Json{{"n", index}}.dump();
        EXPECT_EQ(log[index].bodySize, body.size());
        EXPECT_NE(log[index].bodyHash, 0u);
        EXPECT_EQ(log[index].body, index < sent - TestWebService::keptBodies ? std::string() : body) << index;
    }
    EXPECT_NE(log[0].bodyHash, log[1].bodyHash) << "different bodies, different hashes";
}

}  // namespace
}  // namespace kelvanto::testing
