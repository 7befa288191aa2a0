#include "services/platform/time_zone_name.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace kelvanto::platform {

namespace {

namespace fs = std::filesystem;

// Zone names are made of letters, digits and "/_-+" in non-empty parts; nothing else (no "..",
// no white space) is taken from a file or the environment.
bool looksLikeZoneName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.back() == '/')
        return false;
    const bool charactersAllowed = std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' || c == '+';
    });
    return charactersAllowed && name.find("//") == std::string_view::npos;
}

// The zone name in a path into a zoneinfo folder, such as "../usr/share/zoneinfo/Europe/Berlin";
// the "posix/" and "right/" variants name the same zone.
std::optional<std::string> zoneFromPath(std::string_view path)
{
    constexpr std::string_view marker = "zoneinfo/";
    const auto at = path.rfind(marker);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view name = path.substr(at + marker.size());
    for (std::string_view variant : {"posix/", "right/"})
        if (name.starts_with(variant))
            name.remove_prefix(variant.size());
    if (!looksLikeZoneName(name))
        return std::nullopt;
    return std::string(name);
}

std::optional<std::string> zoneFromVariable(std::string_view value, const fs::path& zoneinfoFolder)
{
    if (value.empty())
        return "UTC";  // what the C library uses for a TZ that is set but empty
    if (value.starts_with(':'))
        value.remove_prefix(1);
    if (value.starts_with('/'))
        return zoneFromPath(value);
    if (!looksLikeZoneName(value))
        return std::nullopt;
    std::error_code error;
    if (!fs::is_regular_file(zoneinfoFolder / fs::path(value), error))
        return std::nullopt;
    return std::string(value);
}

std::optional<std::string> zoneFromLink(const fs::path& link)
{
    std::error_code error;
    const fs::path target = fs::read_symlink(link, error);
    if (error)
        return std::nullopt;
    return zoneFromPath(target.generic_string());
}

std::optional<std::string> zoneFromFile(const fs::path& file)
{
    std::ifstream stream(file);
    std::string line;
    if (!stream || !std::getline(stream, line))
        return std::nullopt;
    const auto first = line.find_first_not_of(" \t\r");
    const auto last = line.find_last_not_of(" \t\r");
    if (first == std::string::npos)
        return std::nullopt;
    line = line.substr(first, last - first + 1);
    if (!looksLikeZoneName(line))
        return std::nullopt;
    return line;
}

}  // namespace

TimeZoneSources TimeZoneSources::system()
{
    TimeZoneSources sources;
    if (const char* tz = std::getenv("TZ"))
        sources.tzVariable = tz;
    if (const char* folder = std::getenv("TZDIR"); folder != nullptr && *folder != '\0')
        sources.zoneinfoFolder = folder;
    return sources;
}

std::string localTimeZoneName(const TimeZoneSources& sources)
{
    if (sources.tzVariable)
        if (auto zone = zoneFromVariable(*sources.tzVariable, sources.zoneinfoFolder))
            return *zone;
    if (auto zone = zoneFromLink(sources.localtimeLink))
        return *zone;
    if (auto zone = zoneFromFile(sources.timezoneFile))
        return *zone;
    return "UTC";
}

}  // namespace kelvanto::platform
