#include "utils/platform/media_query_extension.h"

namespace kelvanto::MediaQueryExtension {

juce::String scaleFolder(double devicePixelRatio)
{
    if (devicePixelRatio > 2.5)
        return "3.0x/";
    if (devicePixelRatio > 1.5)
        return "2.0x/";
    return {};
}

float scaleOfFolder(const juce::String& folder)
{
    if (folder == "3.0x/")
        return 3.0f;
    if (folder == "2.0x/")
        return 2.0f;
    return 1.0f;
}

double devicePixelRatio(const juce::Component* context)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* display = nullptr;
    if (context != nullptr && context->isShowing())
        display = displays.getDisplayForRect(context->getScreenBounds());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    const auto globalScale = static_cast<double>(juce::Desktop::getInstance().getGlobalScaleFactor());
    return display != nullptr ? display->scale * globalScale : 1.0;
}

}  // namespace kelvanto::MediaQueryExtension
