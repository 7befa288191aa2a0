#pragma once
// What anyone who reads the disk finds of a SQLite database: the bytes of the file and of the
// log and index files SQLite keeps beside it, free pages and old page versions included.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kelvanto::testing {

inline std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Those of `texts` that can be read in the database file at `path` or beside it.
inline std::vector<std::string> textsLeftInDatabaseFiles(const std::string& path, const std::vector<std::string>& texts)
{
    std::string bytes;
    for (const auto* suffix : {"", "-wal", "-shm", "-journal"})
        bytes += fileBytes(path + suffix);
    std::vector<std::string> found;
    for (const auto& text : texts)
        if (bytes.find(text) != std::string::npos)
            found.push_back(text);
    return found;
}

}  // namespace kelvanto::testing
