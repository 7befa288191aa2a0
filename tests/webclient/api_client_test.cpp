// The web client over real HTTP to the test web service: headers, bodies, byte answers, multipart
// uploads, the conversion of failures into ErrorResponse, and the addresses it refuses.
#include "services/api/error_response.h"
#include "services/api/handle_api_error.h"
#include "support/web_service_test.h"
#include "web_service/song_files.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

class ApiClientTest : public WebServiceTest {};

TEST_F(ApiClientTest, DefaultHeadersGoEverywhereAndTheAccessTokenOnlyOnTheSignedInAuthenticatedClient)
{
    struct Case {
        const char* name;
        bool authenticated;
        bool signedIn;
        const char* signedInAt;  // the address the token set belongs to; null: this service's
    };
    const Case cases[] = {
        {"plain client, signed in", false, true, nullptr},
        {"authenticated client, signed in", true, true, nullptr},
        {"authenticated client, signed out", true, false, nullptr},
        // The token set of another service never goes here, nor one of an older version (no address).
        {"authenticated client, signed in at another address", true, false, "http://127.0.0.1:9"},
        {"authenticated client, token set without an address", true, false, ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        service.clearLog();
        secureStore.erase(platform::tokenStringKey);
        std::string accessToken;
        if (testCase.signedIn)
            accessToken = signIn(content_ids::drummerEmail)["accessToken"];
        if (testCase.signedInAt != nullptr)
            secureStore.set(platform::tokenStringKey, testCase.signedInAt, signIn(content_ids::drummerEmail).dump());

        auto& http = testCase.authenticated ? client().authClient() : client().client();
        const auto call = http.get("/users/self");
        pumpMessagesUntil([&] { return call.isDone(); });
        (void)call.failure();

        const auto sent = service.requestsTo("GET", "/users/self");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].header("version"), "1.2.3");
        EXPECT_EQ(sent[0].header("build"), "45");
        const bool carriesToken = testCase.authenticated && testCase.signedIn;
        EXPECT_EQ(sent[0].hasHeader("Authentication"), carriesToken);
        if (carriesToken) {
            EXPECT_EQ(sent[0].header("Authentication"), accessToken) << "the bare token, no scheme word";
        }
    }
}

TEST_F(ApiClientTest, JsonBodiesGoOutWithEveryMethod)
{
    signIn(content_ids::drummerEmail);
    struct Case {
        const char* method;
        std::optional<Json> body;
    };
    const Case cases[] = {
        {"POST", Json{{"newName", "Dana"}, {"newUsername", nullptr}}},
        {"PUT", Json{{"id", 12}}},
        {"PATCH", Json::array({1, 2, 3})},
        {"DELETE", std::nullopt},
        {"POST", std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.method);
        service.clearLog();
        RequestOptions request;
        request.method = testCase.method;
        request.path = "/echo";
        request.body = testCase.body;
        const auto call = client().authClient().send(request);
        pumpMessagesUntil([&] { return call.isDone(); });
        EXPECT_EQ(failureMessage(call.failure()), "the server answered with status 404") << "no route: the error passes through";

        const auto sent = service.requestsTo(testCase.method, "/echo");
        ASSERT_EQ(sent.size(), 1u);
        if (testCase.body) {
            EXPECT_EQ(sent[0].json(), *testCase.body);
            EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
        } else {
            EXPECT_TRUE(sent[0].body.empty());
        }
    }
}

TEST_F(ApiClientTest, AnswersArriveAsJsonOrAsBytes)
{
    signIn(content_ids::drummerEmail);
    const auto user = await(client().authClient().get("/users/self"));
    EXPECT_EQ(user.status, 200);
    EXPECT_EQ(user.data["email"], content_ids::drummerEmail);

    const auto midi = await(client().authClient().get("/courses/1/chapters/11/moderate/midi", ResponseType::bytes));
    EXPECT_EQ(std::string(midi.bytes.begin(), midi.bytes.end()), songMidiFile(*findChapterSong(11), 1));
    EXPECT_TRUE(midi.data.is_null());

    const auto track = await(client().authClient().get("/courses/1/chapters/11/instrumentals", ResponseType::bytes));
    ASSERT_GT(track.bytes.size(), 1000u);
    EXPECT_TRUE(std::string(track.bytes.begin(), track.bytes.end()).rfind("ID3", 0) == 0 || track.bytes[0] == 0xFF)
        << "an MP3 stream";
}

TEST_F(ApiClientTest, MultipartUploadReachesTheServiceAsOnePartWithItsTypeAndNoFileName)
{
    signIn(content_ids::drummerEmail);
    const std::string jpeg("\xFF\xD8\xFF\xE0 not really a picture \xFF\xD9", 28);
    const auto answer =
        await(client().authClient().postMultipart("/users/self/profile", {MultipartPart{"picture", "image/jpeg", jpeg}}));
    EXPECT_TRUE(answer.data["profilePictureUrl"].is_string());

    const auto sent = service.requestsTo("POST", "/users/self/profile");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].parts.size(), 1u);
    EXPECT_EQ(sent[0].parts[0].name, "picture");
    EXPECT_EQ(sent[0].parts[0].contentType, "image/jpeg");
    EXPECT_EQ(sent[0].parts[0].fileName, "");
    EXPECT_EQ(sent[0].parts[0].data, jpeg);
}

TEST_F(ApiClientTest, ErrorAnswersBecomeTheirErrorResponse)
{
    struct Case {
        const char* name;
        ServiceAnswer answer;
        std::string expected;  // the ErrorResponse message, or part of the conversion failure
        bool convertible;
    };
    const Case cases[] = {
        {"a full error body", ServiceAnswer::error(400, "wrong-password"), "wrong-password", true},
        {"an id given", ServiceAnswer::json(Json{{"message", "email-exists"}, {"status", 409}, {"id", "abc"}}, 409),
         "email-exists", true},
        {"no id key", ServiceAnswer::json(Json{{"message", "name-too-long"}, {"status", 400}}, 400), "name-too-long", true},
        {"a 5xx with a body", ServiceAnswer::error(503, "invalid-app-version"), "invalid-app-version", true},
        {"no status", ServiceAnswer::json(Json{{"message", "wrong-password"}}, 400), "status", false},
        {"a status that is not an integer", ServiceAnswer::json(Json{{"message", "x"}, {"status", "400"}}, 400), "status", false},
        {"an id that is a number", ServiceAnswer::json(Json{{"message", "x"}, {"status", 400}, {"id", 7}}, 400), "id", false},
        {"not JSON at all", ServiceAnswer{502, "<html>Bad gateway</html>", "text/html"}, "not a JSON object", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        service.scriptAnswer("POST", "/security/signin", testCase.answer);
        const auto failure =
            awaitFailure(withApiErrors(client().client().post("/security/signin", Json{{"email", "a@b.c"}, {"password", "x"}})));
        if (testCase.convertible) {
            EXPECT_EQ(failureMessage(failure), testCase.expected);
        } else {
            try {
                std::rethrow_exception(failure);
            } catch (const ResponseFormatError& error) {
                EXPECT_NE(std::string(error.what()).find(testCase.expected), std::string::npos) << error.what();
            } catch (...) {
                ADD_FAILURE() << "expected a conversion failure, got " << failureMessage(failure);
            }
        }
    }
}

TEST_F(ApiClientTest, NoAnswerIsANetworkIssue)
{
    service.scriptDelay("GET", "/libraries", slowAnswer);
    signIn(content_ids::drummerEmail);
    EXPECT_EQ(failureMessage(awaitFailure(withApiErrors(client().authClient().get("/libraries")))), "network-issue")
        << "time-out";

    ScopedApiClient nobodyListening(clientConfig("http://127.0.0.1:" + std::to_string(TestWebService::unusedLoopbackPort())));
    EXPECT_EQ(failureMessage(awaitFailure(withApiErrors(nobodyListening.client().client().get("/libraries")))), "network-issue")
        << "connection refused";
}

TEST(ErrorResponseStateTest, EveryServiceMessageMapsToItsFormState)
{
    using State = FormValidationState;
    const std::pair<const char*, State> table[] = {
        {"form-missing-fields", State::formMissingFields},
        {"email-missing", State::emailMissing},
        {"password-invalid", State::passwordInvalid},
        {"email-invalid", State::wrongEmail},
        {"email-empty", State::emailEmpty},
        {"same-email", State::sameEmail},
        {"email-not-verified", State::emailNotVerified},
        {"wrong-password", State::wrongPassword},
        {"username-too-long", State::usernameTooLong},
        {"name-too-long", State::nameTooLong},
        {"name-invalid", State::nameInvalid},
        {"username-invalid", State::usernameInvalid},
        {"name-missing", State::nameMissing},
        {"id-invalid", State::idInvalid},
        {"rating-missing", State::ratingMissing},
        {"password-short", State::passwordShort},
        {"username-exists", State::usernameExists},
        {"code-invalid", State::codeInvalid},
        {"invalid-code", State::invalidCode},
        {"expired-code", State::expiredCode},
        {"missing-device", State::missingDevice},
        {"input-none", State::inputNone},
        {"email-exists", State::emailExists},
        {"accept-terms-missing", State::acceptTermsMissing},
        {"passwords-do-not-match", State::passwordsDoNotMatch},
        {"issuer-invalid", State::issuerInvalid},
        {"audience-invalid", State::audienceInvalid},
        {"token-expired", State::tokenExpired},
        {"code-hash-invalid", State::codeHashInvalid},
        {"not-logged-in", State::notLoggedIn},
        {"invalid-credentials", State::invalidCredentials},
        {"invalid-device", State::invalidDevice},
        {"invalid-device-model", State::invalidDeviceModel},
        {"invalid-feedback", State::invalidFeedback},
        {"invalid-app-version", State::invalidAppVersion},
        {"network-issue", State::networkIssue},
    };
    for (const auto& [message, state] : table)
        EXPECT_EQ(errorResponseState(ErrorResponse(message)), state) << message;

    for (const char* unknown : {"email_invalid", "Wrong-Password", "", "file-too-large", "emailInvalid"})
        EXPECT_EQ(errorResponseState(ErrorResponse(unknown)), std::nullopt) << unknown;
}

TEST(ServiceAddressTest, OnlyHttpsOrThisComputerIsAccepted)
{
    const std::pair<const char*, bool> table[] = {
        {"https://api.example.com", true},
        {"https://api.example.com:8443/v1/", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.5.0.1", true},
        {"http://localhost:3000", true},
        {"http://[::1]:9000", true},
        {"http://api.example.com", false},
        {"http://127.0.0.1.example.com", false},
        {"http://localhost.example.com", false},
        {"https://user:secret@api.example.com", false},
        {"ftp://127.0.0.1", false},
        {"api.example.com", false},
        {"", false},
    };
    for (const auto& [url, allowed] : table)
        EXPECT_EQ(isAllowedServiceUrl(url), allowed) << url;

    EXPECT_THROW(ApiClient(ApiClientConfig{"http://api.example.com", {}}), std::invalid_argument);
}

TEST_F(ApiClientTest, NoPathOrHeaderCanLeadARequestAwayFromTheServiceAddress)
{
    signIn(content_ids::drummerEmail);
    for (const char* path : {"//evil.example.com/steal", "http://evil.example.com/", "users/self", "@evil.example.com/x", "/a b",
                             "/x\r\nHost: evil"}) {
        SCOPED_TRACE(path);
        const auto failure = awaitFailure(client().authClient().get(path));
        EXPECT_THROW(std::rethrow_exception(failure), std::invalid_argument);
    }
    RequestOptions injected;
    injected.path = "/users/self";
    injected.headers["X-Note"] = "a\r\nAuthentication: stolen";
    EXPECT_THROW(std::rethrow_exception(awaitFailure(client().authClient().send(injected))), std::invalid_argument);
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(ApiClientTest, CoverPicturesGetTheTokenHeadersOnlyFromTheServiceItself)
{
    const auto tokens = signIn(content_ids::drummerEmail);
    EXPECT_TRUE(client().tokenHeadersFor(service.baseUrl() + "/courses/1/chapters/11/album-art").empty())
        << "before the first read";
    await(client().getTokenHeaders());
    ASSERT_TRUE(client().tokenHeaders().has_value());

    const HeaderMap expected{{"Authentication", tokens["accessToken"].get<std::string>()}};
    EXPECT_EQ(client().tokenHeadersFor(service.baseUrl() + "/courses/1/chapters/11/album-art"), expected);
    EXPECT_TRUE(client().tokenHeadersFor("https://pictures.example.com/cover.png").empty());
    EXPECT_TRUE(client().tokenHeadersFor("http://127.0.0.1:1/cover.png").empty()) << "another port is another origin";

    secureStore.erase(platform::tokenStringKey);
    await(client().getTokenHeaders());
    EXPECT_TRUE(client().tokenHeaders()->empty());
}

}  // namespace
}  // namespace kelvanto::testing
