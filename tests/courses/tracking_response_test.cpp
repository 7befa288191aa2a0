// The statistics records read from the web service's "/tracking" answers, and the query value
// encoding of the time-zone name.
#include "models/responses/tracking_response.h"
#include "services/api/uri_component.h"

#include <gtest/gtest.h>

using namespace kelvanto;

namespace {

// Builds JSON bodies in memory, hands them to the fromJson readers and checks the record, the
// lookup result or the error that comes back; the last test checks the query encoder by plain
// input and output pairs. This helper gives a valid tracking item and achievementJson a valid
// achievement, so a test changes just the field it is about and a failure points at that field.
// The tests share no state and can run in any order.
Json itemJson(std::int64_t freePlay = 120, std::int64_t courses = 60)
{
    return {{"freePlayTime", freePlay},
            {"coursesTime", courses},
            {"timingAccuracy", 1},
            {"dynamicConsistencyHands", 0.75},
            {"dynamicConsistencyFeet", 0.5}};
}

// Only the type varies; the other fields hold valid values, so reading succeeds even when the type
// is one that earnedType() does not know.
Json achievementJson(const std::string& type)
{
    return {{"courseId", 1},     {"courseTitle", "Rock Basics"}, {"chapterId", 11},
            {"chapterLevel", 2}, {"chapterTitle", "Two"},        {"difficulty", "Moderate"},
            {"type", type},      {"earnedTensionRods", 3},       {"earnedDrumKeys", 0}};
}

TEST(TrackingResponseTest, OptionalPartsMayBeMissingOrNullAndAnEmptyListStaysAList)
{
    const auto bare = TrackingResponse::fromJson({{"overall", itemJson()}});
    EXPECT_FALSE(bare.details);
    EXPECT_FALSE(bare.intervals);
    EXPECT_FALSE(bare.streakInfo);
    EXPECT_FALSE(bare.overall.achievements);
    EXPECT_DOUBLE_EQ(bare.overall.timingAccuracy, 1.0);  // any JSON number reads as a real

    const auto nulls = TrackingResponse::fromJson(
        {{"overall", itemJson()}, {"details", nullptr}, {"intervals", nullptr}, {"streakInfo", nullptr}});
    EXPECT_FALSE(nulls.intervals);

    // An empty list is an answer of its own: the optional is set and holds a vector of size zero,
    // unlike the missing and null cases above. The assertion comes first because the next check
    // dereferences the optional.
    const auto empty = TrackingResponse::fromJson({{"overall", itemJson()}, {"intervals", Json::array()}});
    ASSERT_TRUE(empty.intervals);
    EXPECT_TRUE(empty.intervals->empty());
}

TEST(TrackingResponseTest, AFullReportReadsAndConvertsBack)
{
    Json overall = itemJson(300, 0);
    overall["achievements"] = Json::array({achievementJson("EarnedDrumHead")});
    const Json body = {
        {"overall", overall},
        {"details",
         {{"streakNotes", 9},
          {"perfectNotes", 6},
          {"earlyNotes", 1},
          {"lateNotes", 2},
          {"missedNotes", 1},
          {"misplayedNotes", 5}}},
        {"intervals", Json::array({itemJson(1, 2), itemJson(3, 4)})},
        {"streakInfo", {{"currentStreak", 2}, {"longestStreak", 7}, {"weekStreak", {true, nullptr, false}}}},
    };
    const auto report = TrackingResponse::fromJson(body);
    ASSERT_TRUE(report.streakInfo);
    // A null day is kept as a third state, apart from false, and the order of the days is kept
    // too.
    EXPECT_EQ(report.streakInfo->weekStreak, (std::vector<std::optional<bool>>{true, std::nullopt, false}));
    EXPECT_EQ(report.details->misplayedNotes, 5);
    // The second interval was built by itemJson(3, 4), so its courses time is 4; a reader that
    // swapped the two times would give 3.
    EXPECT_EQ(report.intervals->at(1).coursesTime, 4);
    EXPECT_EQ(report.overall.achievements->at(0).earnedType(), EarnedType::drumHead);
    // Writing the record out and reading it again must give an equal record, which catches a
    // compared field that toJson drops or writes under another key.
    EXPECT_EQ(TrackingResponse::fromJson(report.toJson()), report);
}

TEST(TrackingResponseTest, WrongShapesFailNamingTheField)
{
    struct Case {
        const char* what;
        Json body;
        const char* mentions;
    };
    Json textTime = itemJson();
    textTime["freePlayTime"] = "120";
    Json realTime = itemJson();
    realTime["coursesTime"] = 1.5;
    const Case cases[] = {
        {"no overall", Json::object(), "overall"},
        {"a time as text", {{"overall", textTime}}, "freePlayTime"},
        {"a time as a fraction", {{"overall", realTime}}, "coursesTime"},
        {"a week day that is a number",
         {{"overall", itemJson()}, {"streakInfo", {{"currentStreak", 1}, {"longestStreak", 1}, {"weekStreak", {1}}}}},
         "weekStreak"},
        {"intervals that are not a list", {{"overall", itemJson()}, {"intervals", Json::object()}}, "intervals"},
    };
    for (const Case& c : cases) {
        try {
            // A correct reader throws here and skips the failure below. An exception of another
            // type is not caught by this handler, so it fails the test as well.
            TrackingResponse::fromJson(c.body);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const ResponseFormatError& error) {
            EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << c.what << ": " << error.what();
        }
    }
    EXPECT_THROW(TrackingChapterResponse::fromJson({{"latest", {{"overall", itemJson()}}}}), ResponseFormatError);
}

TEST(TrackingResponseTest, RewardKindsMatchTheirNamesExactly)
{
    struct Case {
        const char* type;
        std::optional<EarnedType> expected;
    };
    // The match is exact in case and in number: "EarnedDrumKey" is known, while the lower-case
    // first letter and the plural are not. An unknown name gives nullopt instead of an exception.
    const Case cases[] = {
        {"EarnedTensionRods", EarnedType::tensionRod},
        {"EarnedDrumHead", EarnedType::drumHead},
        {"EarnedDrumKey", EarnedType::drumKeys},
        {"earnedDrumKey", std::nullopt},
        {"EarnedDrumKeys", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrackingAchievementResponse::fromJson(achievementJson(c.type)).earnedType(), c.expected) << c.type;
}

TEST(UriComponentTest, EncodesEverythingButTheUnreservedCharacters)
{
    EXPECT_EQ(encodeUriComponent("America/Argentina/Buenos_Aires"), "America%2FArgentina%2FBuenos_Aires");
    // A bare plus sign in a query is commonly decoded as a space, which would turn this zone into
    // another name, so it must go out as %2B.
    EXPECT_EQ(encodeUriComponent("Etc/GMT+3"), "Etc%2FGMT%2B3");
    EXPECT_EQ(encodeUriComponent("a-_.!~*'()z09"), "a-_.!~*'()z09");
    EXPECT_EQ(encodeUriComponent("x y&z=1?#%"), "x%20y%26z%3D1%3F%23%25");
    // Encoding works on UTF-8 bytes, not characters: the one letter ü is the two bytes C3 and BC,
    // and each gets its own percent group.
    EXPECT_EQ(encodeUriComponent("Zürich"), "Z%C3%BCrich");
}

}  // namespace
