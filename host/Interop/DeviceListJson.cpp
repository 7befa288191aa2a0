/*
 * Prepares device rows for the app library in two separate steps: filter drops the rows that
 * isHidden picks out, and write turns whatever it is given into JSON without filtering again, so a
 * caller must filter first.
 */
#include "Interop/DeviceListJson.h"

#include <algorithm>

namespace DeviceListJson {
namespace {
const juce::String networkSessionName{"Network Session 1"};
}

bool isHidden(const DeviceListRow& row)
{
    if (row.name == networkSessionName)
        return true;
    // The space is part of the prefix: "ZQ1 A" counts as a sensor, "ZQ10 A" does not.
    const bool isSensor = row.name.startsWith("ZQ1 ") || row.name.startsWith("ZQ2 ");
    return isSensor && row.hardwareVersion.isEmpty();
}

std::vector<DeviceListRow> filter(std::vector<DeviceListRow> rows)
{
    std::erase_if(rows, isHidden);
    return rows;
}

juce::String write(const std::vector<DeviceListRow>& rows)
{
    auto* list = new juce::DynamicObject();
    // This counted reference keeps the object alive while rows are added and frees it on return.
    const juce::var listVar(list);
    for (size_t i = 0; i < rows.size(); ++i) {
        const DeviceListRow& row = rows[i];
        auto* device = new juce::DynamicObject();
        device->setProperty("name", row.name);
        device->setProperty("uuid", row.address);
        device->setProperty("battery", row.battery);
        device->setProperty("placement", row.isFootSensor);
        device->setProperty("firmware", row.firmwareVersion);
        device->setProperty("hardware", row.hardwareVersion);
        list->setProperty(juce::Identifier(juce::String(static_cast<int>(i))), juce::var(device));
    }
    return juce::JSON::toString(listVar);
}

}  // namespace DeviceListJson
