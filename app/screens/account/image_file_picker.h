#pragma once
// Picks one picture file for the profile photo: the desktop's file chooser restricted to JPEG,
// PNG and GIF files. The app uses one picker; tests install one of their own.

#include "runtime/Task.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace kelvanto {

class ImageFilePicker {
public:
    static constexpr const char* patterns = "*.jpg;*.jpeg;*.png;*.gif";

    virtual ~ImageFilePicker() = default;
    // The chosen file, or none when the player cancels.
    virtual runtime::Task<std::optional<juce::File>> pickImage() = 0;

    // The installed picker: JUCE's file chooser unless a test installed another.
    static ImageFilePicker& current();
};

// Installs `picker` for its lifetime.
class ScopedImageFilePicker {
public:
    explicit ScopedImageFilePicker(ImageFilePicker& picker);
    ~ScopedImageFilePicker();

private:
    ImageFilePicker* previous_;
};

}  // namespace kelvanto
