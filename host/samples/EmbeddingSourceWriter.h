#pragma once
// Writes the sources that embed the rendered FLAC files in the program: an assembler file that
// includes each file's bytes as they are (no C array of numbers to compile), and a small C++ table
// of names, original file names, addresses and sizes behind the `BinaryData` lookup.

#include <cstddef>
#include <string>
#include <vector>

namespace kelvanto::samples {

struct EmbeddedFile {
    std::string resourceName;
    std::string originalFilename;
    std::string path;  // absolute path of the FLAC file
    std::size_t size = 0;
};

class EmbeddingSourceWriter {
public:
    // Writes EmbeddedSamples.S, EmbeddedSampleTable.cpp and BinaryDataResources.h into `folder`;
    // throws std::runtime_error when a file cannot be written.
    static void write(const std::string& folder, const std::vector<EmbeddedFile>& files);
};

}  // namespace kelvanto::samples
