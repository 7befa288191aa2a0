/*
 * Reads the screenshot options from the argument list and renders a component into a PNG file.
 * When parse() returns nothing, a text in `error` tells a refused command line from one with
 * neither option.
 */
#include "ScreenshotRequest.h"

std::optional<ScreenshotRequest> ScreenshotRequest::parse(const juce::StringArray& arguments, juce::String& error)
{
    const int screenshot = arguments.indexOf("--screenshot");
    const int after = arguments.indexOf("--after");
    if (screenshot < 0 && after < 0)
        return std::nullopt;
    ScreenshotRequest request;
    // "--after" on its own is refused here too, and a next word starting with "--" counts as a
    // missing file name.
    if (screenshot < 0 || screenshot + 1 >= arguments.size() || arguments[screenshot + 1].startsWith("--")) {
        error = "--screenshot needs the file to write";
        return std::nullopt;
    }
    request.file = juce::File::getCurrentWorkingDirectory().getChildFile(arguments[screenshot + 1]);
    if (after >= 0) {
        const auto text = after + 1 < arguments.size() ? arguments[after + 1] : juce::String();
        // Nine digits at most keep the largest value, 999999999, within an int. Signs and points
        // are refused, as in "-5" or "1.5".
        if (text.isEmpty() || !text.containsOnly("0123456789") || text.length() > 9) {
            error = "--after needs a delay in whole milliseconds";
            return std::nullopt;
        }
        request.afterMilliseconds = text.getIntValue();
    }
    return request;
}

bool ScreenshotRequest::write(juce::Component& component, const juce::File& file)
{
    const auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    file.getParentDirectory().createDirectory();
    // The output stream appends to an existing file, so an old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    if (!stream.openedOk())
        return false;
    juce::PNGImageFormat png;
    // Flushing before the status is read makes a failure to write the last buffered bytes count as
    // well.
    return png.writeImageToStream(image, stream) && (stream.flush(), stream.getStatus().wasOk());
}
