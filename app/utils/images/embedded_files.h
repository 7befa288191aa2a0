#pragma once
// Files of the repository compiled into the app library (see cmake/KelvantoAssets.cmake).

#include <cstddef>
#include <span>

namespace kelvanto::embedded {

struct EmbeddedFile {
    const char* path;  // relative to its table's folder, e.g. "tabs/free-play-tab.svg"
    const unsigned char* data;  // followed by one zero byte
    size_t size;  // without that zero byte
};

// The typefaces under assets/fonts/, by file name ("Montserrat-Bold.ttf").
std::span<const EmbeddedFile> fontFiles();
// The SVG pictures under assets/images/, as "<folder>/<name>.svg".
std::span<const EmbeddedFile> imageSourceFiles();

}  // namespace kelvanto::embedded
