#pragma once
// The name of the machine's time zone as the web service expects it, such as "Europe/Paris".

#include <filesystem>
#include <optional>
#include <string>

namespace kelvanto::platform {

// Where the name can come from; the system's places by default, other files in tests.
struct TimeZoneSources {
    std::optional<std::string> tzVariable;  // the TZ environment variable, when set
    std::filesystem::path localtimeLink = "/etc/localtime";
    std::filesystem::path timezoneFile = "/etc/timezone";
    std::filesystem::path zoneinfoFolder = "/usr/share/zoneinfo";

    // The running process's TZ variable and zone folder (TZDIR when set), with the system files.
    static TimeZoneSources system();
};

// The first of these that names a zone:
// 1. TZ, without a leading ':', when it is a zone name found in the zone folder or a path into a
//    zoneinfo folder (a rule such as "EST5EDT,M3.2.0,M11.1.0" is not a name); "UTC" when TZ is
//    set but empty, as the C library reads it;
// 2. the zone that the /etc/localtime link points to (the part after "zoneinfo/"); it comes before
//    /etc/timezone because it is the file the C library reads, so the name always matches the
//    calendar that the app computes with;
// 3. the first line of /etc/timezone;
// 4. "UTC".
std::string localTimeZoneName(const TimeZoneSources& sources = TimeZoneSources::system());

}  // namespace kelvanto::platform
