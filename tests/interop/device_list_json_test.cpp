/*
 * Checks which device rows reach the app's list and what JSON they become. The filter cases pass
 * rows through a helper that keeps only the surviving names, so both removal and order show in one
 * comparison. The writing test parses the output back and checks keys, value kinds and member
 * order. Rows go straight to the writer there, so filtering plays no part in its result.
 */
#include "Interop/DeviceListJson.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> namesAfterFilter(std::vector<DeviceListRow> rows)
{
    std::vector<std::string> names;
    for (const auto& row : DeviceListJson::filter(std::move(rows)))
        names.push_back(row.name.toStdString());
    return names;
}

// Only name and hardware version vary, because the filter cases turn on these two: "ZQ1 A" is
// hidden with an empty version and stays with "2".
DeviceListRow row(const char* name, const char* hardware = "")
{
    return {name, "", 0, false, "", hardware};
}

TEST(DeviceListJson, FilterRemovesEveryHiddenDeviceAndKeepsTheOrder)
{
    struct Case {
        const char* what;
        std::vector<DeviceListRow> rows;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases{
        {"network session, then a sensor without hardware version", {row("Network Session 1"), row("ZQ1 A")}, {}},
        {"sensor without hardware version, then the network session", {row("ZQ2 B"), row("Network Session 1")}, {}},
        {"only the network session", {row("Network Session 1")}, {}},
        {"network session name differing in case is a device", {row("network session 1")}, {"network session 1"}},
        {"greeted sensors and kits stay, hidden ones go",
         {row("ZQ1 A", "2"), row("Network Session 1"), row("TD-17"), row("ZQ2 C")},
         {"ZQ1 A", "TD-17"}},
        {"a kit without versions is shown", {row("TD-17")}, {"TD-17"}},
        {"a name that only contains the prefix is not a sensor", {row("My ZQ1 thing")}, {"My ZQ1 thing"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesAfterFilter(c.rows), c.shown) << c.what;
}

TEST(DeviceListJson, RowsAreKeyedByPositionWithEveryField)
{
    const std::vector<DeviceListRow> rows{
        {"ZQ1 Left", "AA:BB:CC", 87, true, "1.4.2", "3"},
        {juce::String::fromUTF8("Kit \xc3\xa9"), "", 0, false, "", ""},
    };
    const auto json = juce::JSON::parse(DeviceListJson::write(rows));
    ASSERT_TRUE(json.isObject());
    EXPECT_EQ(json.getDynamicObject()->getProperties().size(), 2);

    const auto first = json["0"];
    EXPECT_EQ(first["name"].toString(), "ZQ1 Left");
    EXPECT_EQ(first["uuid"].toString(), "AA:BB:CC");
    // juce::var converts between kinds on request, so the cast below would also accept a quoted
    // "87"; isInt and isBool pin the JSON kind itself.
    EXPECT_TRUE(first["battery"].isInt());
    EXPECT_EQ(static_cast<int>(first["battery"]), 87);
    EXPECT_TRUE(first["placement"].isBool());
    EXPECT_TRUE(static_cast<bool>(first["placement"]));
    EXPECT_EQ(first["firmware"].toString(), "1.4.2");
    EXPECT_EQ(first["hardware"].toString(), "3");

    EXPECT_EQ(json["1"]["name"].toString(), juce::String::fromUTF8("Kit \xc3\xa9"));
    EXPECT_FALSE(static_cast<bool>(json["1"]["placement"]));

    // Members in the documented order.
    const auto& properties = first.getDynamicObject()->getProperties();
    // The property set keeps insertion order, so comparing by index catches a reordered member
    // that lookups by name would not notice.
    const char* order[] = {"name", "uuid", "battery", "placement", "firmware", "hardware"};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(properties.getName(k).toString(), order[k]);
}

}  // namespace
