// JSON from outside is parsed with a nesting limit, and values from outside are described by kind
// and size only.
#include "runtime/BoundedJson.h"

#include <gtest/gtest.h>

namespace kelvanto::runtime {
namespace {

// Generates nested JSON text around jsonNestingLimit and checks that parseBoundedJson gives the
// reason for a refusal and returns a discarded value with it. The plain and the order-keeping JSON
// types run through the same cases. The last test covers describeJsonValue, whose text must not
// reveal the content of a string, list or object.
std::string nestedLists(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

// A depth of 2 gives {"a":{"a":1}}. The innermost 1 is needed because a key without a value is a
// syntax error.
std::string nestedObjects(std::size_t depth)
{
    std::string text;
    for (std::size_t level = 0; level < depth; ++level)
        text += "{\"a\":";
    text += "1";
    text += std::string(depth, '}');
    return text;
}

TEST(BoundedJsonTest, DocumentsUpToTheLimitParseAndDeeperOnesAreRefusedWithoutBuildingThem)
{
    struct Case {
        const char* name;
        std::string text;
        JsonRefusal expected;
    };
    // The unclosed lists are also invalid JSON, yet tooDeep is expected: the limit has to stop the
    // parse before the missing end is noticed.
    const Case cases[] = {
        {"lists at the limit", nestedLists(jsonNestingLimit), JsonRefusal::none},
        {"objects at the limit", nestedObjects(jsonNestingLimit), JsonRefusal::none},
        {"lists one level deeper", nestedLists(jsonNestingLimit + 1), JsonRefusal::tooDeep},
        {"objects one level deeper", nestedObjects(jsonNestingLimit + 1), JsonRefusal::tooDeep},
        {"a hundred thousand lists (200 KB)", nestedLists(100000), JsonRefusal::tooDeep},
        {"a hundred thousand unclosed lists", std::string(100000, '['), JsonRefusal::tooDeep},
        {"deep inside a flat document", "{\"ok\": 1, \"deep\": " + nestedLists(5000) + "}", JsonRefusal::tooDeep},
        {"a syntax error", "{\"a\": tr", JsonRefusal::notJson},
        {"two documents", "{} {}", JsonRefusal::notJson},
        {"HTML", "<html><body>token-in-a-page</body></html>", JsonRefusal::notJson},
        {"empty", "", JsonRefusal::notJson},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a refusal, so a successful parse has to write none itself.
        JsonRefusal refusal = JsonRefusal::notJson;
        const auto plain = parseBoundedJson<nlohmann::json>(c.text, &refusal);
        EXPECT_EQ(refusal, c.expected);
        EXPECT_EQ(plain.is_discarded(), c.expected != JsonRefusal::none);
        if (c.expected == JsonRefusal::none) {
            // What passed the limit can be copied, dumped and compared.
            const nlohmann::json copy = plain;
            // The library's own parse serves as the reference and runs only on text that passed
            // the limit, so the very deep cases never reach it.
            EXPECT_EQ(copy, nlohmann::json::parse(c.text));
            EXPECT_EQ(copy.dump(), nlohmann::json::parse(c.text).dump());
        }
        const auto ordered = parseBoundedJson<nlohmann::ordered_json>(c.text, &refusal);
        EXPECT_EQ(refusal, c.expected) << "the ordered parse has the same limit";
        EXPECT_EQ(ordered.is_discarded(), c.expected != JsonRefusal::none);
    }
}

TEST(BoundedJsonTest, OrderedParseKeepsTheKeyOrderOfTheText)
{
    const auto parsed =
        parseBoundedJson<nlohmann::ordered_json>(R"({"useRideGesture": null, "leftHanded": true, "b": 1, "a": 2})");
    // The default nlohmann::json sorts its keys and would give a, b, leftHanded, useRideGesture.
    EXPECT_EQ(parsed.dump(), R"({"useRideGesture":null,"leftHanded":true,"b":1,"a":2})");
}

TEST(BoundedJsonTest, ValuesAreDescribedByKindAndSizeNeverByContent)
{
    const std::string secret = "secret-token-0123456789";
    struct Case {
        nlohmann::json value;
        std::string expected;
    };
    // A braced list whose elements are all pairs starting with a string becomes an object, as in
    // the second row. The list row calls array() to state its type explicitly. The 23 bytes are
    // the length of the secret: 13 up to the second hyphen plus 10 digits.
    const Case cases[] = {
        {nlohmann::json(secret), "a text of 23 bytes"},
        {nlohmann::json{{"token", secret}, {"x", 1}}, "an object of 2 members"},
        {nlohmann::json::array({secret, secret, secret}), "a list of 3 elements"},
        {nlohmann::json(42), "an integer"},
        {nlohmann::json(1.5), "a real number"},
        {nlohmann::json(true), "true"},
        {nlohmann::json(nullptr), "null"},
        {nlohmann::json(nlohmann::json::value_t::discarded), "nothing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describeJsonValue(c.value), c.expected);
        EXPECT_EQ(describeJsonValue(c.value).find(secret), std::string::npos);
    }
}

}  // namespace
}  // namespace kelvanto::runtime
