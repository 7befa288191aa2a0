#include "screens/account/image_file_picker.h"

#include <memory>

namespace kelvanto {
namespace {

class FileChooserPicker final : public ImageFilePicker {
public:
    runtime::Task<std::optional<juce::File>> pickImage() override
    {
        runtime::Completer<std::optional<juce::File>> completer;
        auto result = completer.task();
        // The chooser must live until it calls back; the callback holds it.
        auto chooser = std::make_shared<juce::FileChooser>("Choose Photo", juce::File::getSpecialLocation(juce::File::userPicturesDirectory),
                                                           patterns);
        chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                             [chooser, completer](const juce::FileChooser& done) {
                                 const auto file = done.getResult();
                                 completer.complete(file == juce::File() ? std::nullopt : std::optional<juce::File>(file));
                             });
        return result;
    }
};

ImageFilePicker*& installed()
{
    static ImageFilePicker* picker = nullptr;
    return picker;
}

}  // namespace

ImageFilePicker& ImageFilePicker::current()
{
    static FileChooserPicker chooser;
    return installed() != nullptr ? *installed() : chooser;
}

ScopedImageFilePicker::ScopedImageFilePicker(ImageFilePicker& picker) : previous_(installed()) { installed() = &picker; }

ScopedImageFilePicker::~ScopedImageFilePicker() { installed() = previous_; }

}  // namespace kelvanto
