#pragma once
// Picks one picture file for the profile photo, restricted to JPEG, PNG and GIF files: the
// desktop's own file chooser where one is installed (zenity or kdialog, through JUCE), else a
// chooser drawn by the app in its light look, over the app's window. Either opens in the folder of
// the last pick, else the pictures folder, else the home folder. One chooser at a time: a pick
// asked for while one is open ends at once with none. The app uses one picker; tests install one
// of their own.

#include "runtime/Task.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace kelvanto {

class ImageFilePicker {
public:
    static constexpr const char* patterns = "*.jpg;*.jpeg;*.png;*.gif";
    static constexpr const char* title = "Choose Photo";

    virtual ~ImageFilePicker() = default;
    // The chosen file, or none when the player cancels.
    virtual runtime::Task<std::optional<juce::File>> pickImage() = 0;

    // The installed picker: the chooser described above unless a test installed another.
    static ImageFilePicker& current();
    // The folder a chooser opens in.
    static juce::File startFolder();
    // Whether a chooser of the app's own picker is open.
    static bool isChooserOpen();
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
