/*
 * Lets the player choose one picture file and answers it through a task, with no value when
 * nothing was picked. pickImage opens the platform's dialog if there is one and otherwise a JUCE
 * dialog box in the app's colours; either one completes the Completer whose task the coroutine
 * awaits. Function-local statics hold what outlasts a single pick: whether a chooser is open, the
 * folder of the last picture, and the picker that ScopedImageFilePicker has put in place of the
 * default.
 */
#include "screens/account/image_file_picker.h"

#include "utils/styles/kelvanto_look_and_feel.h"
#include "utils/styles/theme.h"

#include <memory>

namespace kelvanto {
namespace {

juce::File& lastFolder()
{
    static juce::File folder;
    return folder;
}

bool& chooserOpen()
{
    static bool open = false;
    return open;
}

// The app's fonts on JUCE's light scheme, with the app's accent, for the chooser it draws itself.
class LightChooserLook final : public KelvantoLookAndFeel {
public:
    LightChooserLook()
    {
        // Has to come first: applying a scheme sets JUCE's colours afresh and would overwrite the
        // ones below.
        setColourScheme(getLightColourScheme());
        setColour(juce::ResizableWindow::backgroundColourId, Theme::white);
        setColour(juce::DirectoryContentsDisplayComponent::highlightColourId, Theme::accentRed.withAlpha(0.18f));
        setColour(juce::DirectoryContentsDisplayComponent::highlightedTextColourId, Theme::titleGrey);
        setColour(juce::DirectoryContentsDisplayComponent::textColourId, Theme::titleGrey);
        setColour(juce::TextEditor::backgroundColourId, Theme::white);
        setColour(juce::TextEditor::textColourId, Theme::titleGrey);
        setColour(juce::TextEditor::outlineColourId, Theme::neutralGrey);
        setColour(juce::TextEditor::focusedOutlineColourId, Theme::accentRed);
        setColour(juce::TextEditor::highlightColourId, Theme::accentRed.withAlpha(0.25f));
        setColour(juce::CaretComponent::caretColourId, Theme::accentRed);
        setColour(juce::TextButton::buttonColourId, Theme::pageBackground);
        setColour(juce::TextButton::textColourOffId, Theme::titleGrey);
        setColour(juce::ComboBox::backgroundColourId, Theme::white);
        setColour(juce::ComboBox::textColourId, Theme::titleGrey);
        setColour(juce::ComboBox::outlineColourId, Theme::neutralGrey);
        setColour(juce::Label::textColourId, Theme::titleGrey);
        setColour(juce::FileChooserDialogBox::titleTextColourId, Theme::titleGrey);
    }
};

// The component the app-drawn chooser shows over: the content of the window that has the
// keyboard focus, else of the app's first window on screen, or none (the chooser is then a window
// of its own).
juce::Component* windowContent()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* top = focused != nullptr ? focused->getTopLevelComponent() : nullptr;
    // Runs only when no component has the focus, and stops at the first window that is showing.
    for (int i = 0; top == nullptr && i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* window = juce::Desktop::getInstance().getComponent(i); window->isShowing())
            top = window;
    // Prefers the window's content to the window itself. A top-level component that is no
    // ResizableWindow, or has no content, is returned as it is, and so is null.
    if (auto* window = dynamic_cast<juce::ResizableWindow*>(top); window != nullptr && window->getContentComponent() != nullptr)
        return window->getContentComponent();
    return top;
}

// The app-drawn chooser and what it needs while it is open.
struct DrawnChooser {
    // The order of these members matters: the browser points to the filter and the box refers to
    // the browser, and destruction runs in reverse, so the box goes first.
    juce::WildcardFileFilter filter{ImageFilePicker::patterns, "*", "Pictures"};
    juce::FileBrowserComponent browser{juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                       ImageFilePicker::startFolder(), &filter, nullptr};
    std::unique_ptr<juce::FileChooserDialogBox> box;
};

void pickWithDrawnChooser(runtime::Completer<std::optional<juce::File>> completer)
{
    // Static because setLookAndFeel takes no ownership, and the box outlives this function.
    static LightChooserLook look;
    auto chooser = std::make_shared<DrawnChooser>();
    auto* over = windowContent();
    chooser->box = std::make_unique<juce::FileChooserDialogBox>(ImageFilePicker::title, juce::String(), chooser->browser, false,
                                                                Theme::white, over);
    auto& box = *chooser->box;
    box.setLookAndFeel(&look);
    box.centreWithDefaultSize(over);
    box.setVisible(true);
    // Typing goes to the chooser's file box at once; Escape there still cancels the chooser.
    juce::TextEditor* fileBox = nullptr;
    // The file box is found by its type among the browser's children; if there is none, the Escape
    // and focus steps are skipped.
    for (auto* child : chooser->browser.getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*>(child))
            fileBox = editor;
    if (fileBox != nullptr)
        fileBox->onEscapeKey = [&box] { box.exitModalState(0); };
    // The callback's shared pointer keeps the chooser alive after this function returns. The final
    // false stops JUCE from deleting the box on dismissal, as the unique_ptr owns it.
    box.enterModalState(true, juce::ModalCallbackFunction::create([chooser, completer](int result) mutable {
                            std::optional<juce::File> picked;
                            // A result of 0 is a cancel, which is also what Escape sends; a
                            // confirmed box with no file selected counts as nothing picked too.
                            if (result != 0 && chooser->browser.getNumSelectedFiles() > 0)
                                picked = chooser->browser.getSelectedFile(0);
                            chooser->box->setVisible(false);
                            // The box goes once its own call back has returned.
                            juce::MessageManager::callAsync([chooser] {});
                            completer.complete(std::move(picked));
                        }),
                        false);
    // Comes after enterModalState, which takes the focus for the box itself and would undo an
    // earlier grab.
    if (fileBox != nullptr)
        fileBox->grabKeyboardFocus();
}

void pickWithDesktopChooser(runtime::Completer<std::optional<juce::File>> completer)
{
    // The chooser must live until it calls back; the callback holds it.
    auto chooser = std::make_shared<juce::FileChooser>(ImageFilePicker::title, ImageFilePicker::startFolder(),
                                                       ImageFilePicker::patterns, true);
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [chooser, completer](const juce::FileChooser& done) {
                             const auto file = done.getResult();
                             // JUCE reports a cancelled dialog as an empty File, which becomes no
                             // value here.
                             completer.complete(file == juce::File() ? std::nullopt : std::optional<juce::File>(file));
                         });
}

class FileChooserPicker final : public ImageFilePicker {
public:
    runtime::Task<std::optional<juce::File>> pickImage() override
    {
        // A second call while a chooser is open gets the same answer as a cancel, at once;
        // isChooserOpen tells the two apart beforehand.
        if (chooserOpen())
            co_return std::nullopt;
        // Set before the first suspension, so a call made while this one waits already sees it.
        chooserOpen() = true;
        runtime::Completer<std::optional<juce::File>> completer;
        auto result = completer.task();
        if (juce::FileChooser::isPlatformDialogAvailable())
            pickWithDesktopChooser(completer);
        else
            pickWithDrawnChooser(completer);
        std::optional<juce::File> picked;
        // A failure is treated as nothing picked. If it escaped, the flag would stay set and every
        // later call would return without opening a chooser.
        try {
            picked = co_await std::move(result);
        } catch (...) {
        }
        chooserOpen() = false;
        // A cancel keeps the earlier folder; picking a.png in a folder named Holiday makes the
        // next chooser start in Holiday.
        if (picked)
            lastFolder() = picked->getParentDirectory();
        co_return picked;
    }
};

// Returns a reference to the pointer so that ScopedImageFilePicker can replace it; null selects
// the default picker.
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

juce::File ImageFilePicker::startFolder()
{
    // Before the first pick the last folder is an empty File, which is no directory, so the
    // pictures folder is tried next. A remembered folder that has since been deleted is passed
    // over in the same way, and the home folder is the last resort.
    for (const auto& folder : {lastFolder(), juce::File::getSpecialLocation(juce::File::userPicturesDirectory)})
        if (folder.isDirectory())
            return folder;
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

bool ImageFilePicker::isChooserOpen()
{
    return chooserOpen();
}

ScopedImageFilePicker::ScopedImageFilePicker(ImageFilePicker& picker)
    : previous_(installed())
{
    // Only the address is kept, so the picker must outlive this scope. previous_ was saved before
    // this line, which lets scopes nest: with B opened inside A, ending B brings back A, and
    // ending A brings back what was there before. They must end in reverse order.
    installed() = &picker;
}

ScopedImageFilePicker::~ScopedImageFilePicker()
{
    installed() = previous_;
}

}  // namespace kelvanto
