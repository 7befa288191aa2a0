// kelvanto_scenes: renders the named scenes to PNG files.
//   kelvanto_scenes --list
//   kelvanto_scenes --scene NAME --out FILE [--scale S]
//   kelvanto_scenes --all DIR [--scale S]
#include "scene_registry.h"

#include <cstdlib>
#include <iostream>

namespace {

// Returns the exit status for a bad command line, so that main() can return the call directly.
// Work that fails gives 1 instead.
int usage()
{
    std::cerr << "usage: kelvanto_scenes --list\n"
                 "       kelvanto_scenes --scene NAME --out FILE [--scale S]\n"
                 "       kelvanto_scenes --all DIR [--scale S]\n";
    return 2;
}

// Reports the outcome itself, the path and pixel size on success or an error on failure, so
// callers only turn the result into an exit status.
bool render(const kelvanto::scenes::Scene& scene, const juce::File& file, float scale)
{
    const auto picture = kelvanto::scenes::renderScene(scene, scale);
    if (!kelvanto::scenes::writePng(picture, file)) {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    std::cout << file.getFullPathName() << " (" << picture.getWidth() << " x " << picture.getHeight() << ")\n";
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Scenes render offscreen. With DISPLAY unset JUCE would connect to display :0, and a private
    // X server that a test happens to run there would end this program when it exits.
    if (std::getenv("DISPLAY") == nullptr)
        setenv("DISPLAY", kelvanto::scenes::offscreenDisplay, 1);
    // Comes after DISPLAY is settled, because JUCE reads it when it starts, and lives until main()
    // returns so that all rendering happens inside it.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::CharPointer_UTF8(argv[i]));

    // Gives the argument after the option, whatever it looks like, or an empty string when the
    // option is absent or comes last.
    const auto valueOf = [&](const char* option) {
        const auto index = args.indexOf(option);
        return index >= 0 && index + 1 < args.size() ? args[index + 1] : juce::String();
    };
    float scale = 1.0f;
    if (const auto scaleText = valueOf("--scale"); scaleText.isNotEmpty()) {
        scale = scaleText.getFloatValue();
        // Text without a number reads as 0, so "--scale abc" is turned down here too.
        if (scale <= 0.0f || scale > 8.0f) {
            std::cerr << "the scale must be above 0 and at most 8, not " << scaleText << "\n";
            return 2;
        }
    }
    // Relative output paths are resolved against this folder; absolute ones stand as given.
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    // The modes are tried in a fixed order: --list wins over --scene, and --scene over --all.
    if (args.contains("--list")) {
        for (const auto& scene : kelvanto::scenes::allScenes())
            std::cout << scene.name << "  " << scene.width << " x " << scene.height << "\n";
        return 0;
    }
    if (const auto name = valueOf("--scene"); name.isNotEmpty()) {
        const auto out = valueOf("--out");
        if (out.isEmpty())
            return usage();
        const auto* scene = kelvanto::scenes::findScene(name);
        if (scene == nullptr) {
            std::cerr << "no scene named \"" << name << "\" (see --list)\n";
            return 1;
        }
        return render(*scene, cwd.getChildFile(out), scale) ? 0 : 1;
    }
    if (const auto directory = valueOf("--all"); directory.isNotEmpty()) {
        const auto folder = cwd.getChildFile(directory);
        if (!folder.createDirectory()) {
            std::cerr << "cannot create " << folder.getFullPathName() << "\n";
            return 1;
        }
        // render() stands to the left of && below, so one file that cannot be written does not
        // stop the others; the flag just stays false and the exit status becomes 1.
        bool allWritten = true;
        for (const auto& scene : kelvanto::scenes::allScenes())
            allWritten = render(scene, folder.getChildFile(scene.name + ".png"), scale) && allWritten;
        return allWritten ? 0 : 1;
    }
    return usage();
}
